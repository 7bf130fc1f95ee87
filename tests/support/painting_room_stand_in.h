// A headless stand-in of the painting room for the picture-window and tool tests: the main window
// over the whole screen and the MDI client of the picture windows at 10,10 of 480 x 360, named in
// the application state as the shell names them, and a canvas handler that records every tool
// event it is sent. The real room comes with the shell; this one only hosts picture windows.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/app_state.h"
#include "win/headless.h"
#include "win/win32.h"

struct RecordedToolEvent {
    HWND window;
    int32_t argument;
    int event;
    bool operator==(const RecordedToolEvent&) const = default;
};

// The recording canvas handler. accept decides the stroke: when set, the hit test (event 1)
// sets *strokeActive, and the end event (2) and the release (514) clear it.
struct RecordingCanvas {
    static std::vector<RecordedToolEvent>& Events() {
        static std::vector<RecordedToolEvent> events;
        return events;
    }
    static int32_t*& StrokeActive() {
        static int32_t* flag = nullptr;
        return flag;
    }
    static bool& Accept() {
        static bool accept = true;
        return accept;
    }
    static std::function<void(const RecordedToolEvent&)>& OnEvent() {
        static std::function<void(const RecordedToolEvent&)> hook;
        return hook;
    }
    static int Handler(HWND window, int32_t argument, int event) {
        Events().push_back(RecordedToolEvent{window, argument, event});
        if (int32_t* active = StrokeActive()) {
            if (event == 1 && Accept()) *active = 1;
            if (event == 2 || event == 514) *active = 0;
        }
        if (OnEvent()) OnEvent()(Events().back());
        return 1;
    }
    // The recorded events with the given codes only.
    static std::vector<RecordedToolEvent> Only(std::vector<int> codes) {
        std::vector<RecordedToolEvent> out;
        for (const RecordedToolEvent& e : Events())
            for (int c : codes)
                if (e.event == c) out.push_back(e);
        return out;
    }
    static void Reset() {
        Events().clear();
        Accept() = true;
        OnEvent() = nullptr;
    }
};

inline int32_t PackPoint(int x, int y) {
    return int32_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16));
}

class PaintingRoomStandIn {
public:
    static constexpr int kClientX = 10, kClientY = 10, kClientWidth = 480, kClientHeight = 360;

    // Commands the main window receives (the picture window sends 20007 before opening one).
    std::function<void(WPARAM)> onCommand;

    // Makes the windows and names them in the application state; false when they cannot be made.
    bool Open(HINSTANCE instance) {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc{};
            wc.lpfnWndProc = MainProc;
            wc.hInstance = GetModuleHandle(nullptr);
            wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
            wc.lpszClassName = "StandInMain";
            registered = RegisterClass(&wc) != 0;
        }
        Current() = this;
        main_ = CreateWindowEx(0, "StandInMain", "room", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                               nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
        CLIENTCREATESTRUCT ccs{nullptr, 1000};
        client_ = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                 kClientX, kClientY, kClientWidth, kClientHeight, main_, nullptr,
                                 GetModuleHandle(nullptr), &ccs);
        if (!main_ || !client_) return false;
        AppState& app = App();
        app.instance = instance;
        app.mainWindow = main_;
        app.canvasHost = client_;
        app.active = 1;
        return true;
    }
    void Close() {
        if (main_) DestroyWindow(main_);
        main_ = client_ = nullptr;
        App().mainWindow = App().canvasHost = nullptr;
        App().active = 0;
        winlayer::HeadlessDispatchAll();
        Current() = nullptr;
    }
    HWND main() const { return main_; }
    HWND client() const { return client_; }

    // Screen coordinates of a point of the client area (the picture window sits at its origin).
    static POINT OnScreen(int x, int y) { return POINT{kClientX + x, kClientY + y}; }
    static void Move(int x, int y) { winlayer::HeadlessMouseMove(kClientX + x, kClientY + y); }
    static void Down(int x, int y) { winlayer::HeadlessMouseDown(kClientX + x, kClientY + y); }
    static void Up(int x, int y) { winlayer::HeadlessMouseUp(kClientX + x, kClientY + y); }
    // A drag through the points, the button down at the first and up at the last.
    static void Drag(const std::vector<POINT>& points) {
        for (size_t i = 0; i < points.size(); ++i) {
            const POINT& p = points[i];
            if (i == 0) {
                Move(p.x, p.y);
                winlayer::HeadlessDispatchAll();
                Down(p.x, p.y);
            } else if (i + 1 == points.size()) {
                Move(p.x, p.y);
                winlayer::HeadlessDispatchAll();
                Up(p.x, p.y);
            } else {
                Move(p.x, p.y);
            }
            winlayer::HeadlessDispatchAll();
        }
    }

private:
    HWND main_ = nullptr;
    HWND client_ = nullptr;

    static PaintingRoomStandIn*& Current() {
        static PaintingRoomStandIn* current = nullptr;
        return current;
    }
    static LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        PaintingRoomStandIn* self = Current();
        if (message == WM_COMMAND && self && self->onCommand) {
            self->onCommand(wParam);
            return 0;
        }
        return DefFrameProc(window, self ? self->client_ : nullptr, message, wParam, lParam);
    }
};
