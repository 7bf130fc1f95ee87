// The custom-control tests' stage: the program module as the instance, the control classes
// registered, the program's display context, and a parent window at the screen's origin (so
// that its client coordinates are screen coordinates) that records the commands and owner-draw
// requests its controls send. Sound requests are cleared for each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "document/view_render.h"
#include "image/display.h"
#include "media/sound.h"
#include "program_module.h"
#include "ui/control_classes.h"
#include "win/headless.h"
#include "win/win32.h"

struct ControlRecord {
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const ControlRecord&) const = default;
};

class ControlTest : public ::testing::Test {
public:
    static std::vector<ControlRecord>& Commands() {
        static std::vector<ControlRecord> commands;
        return commands;
    }
    static std::vector<DRAWITEMSTRUCT>& DrawItems() {
        static std::vector<DRAWITEMSTRUCT> items;
        return items;
    }
    // The colour the parent paints itself.
    static constexpr COLORREF kParentColor = RGB(0, 128, 0);

protected:
    HWND parent = nullptr;

    void SetUp() override {
        HINSTANCE program = UseProgramModule();
        App().instance = program;
        ASSERT_EQ(CtlRegisterClasses(program), 1);
        // The shared 50% pattern brush that start-up makes.
        static const WORD kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
        HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kChecker);
        App().patternBrush = CreatePatternBrush(pattern);
        DeleteObject(pattern);
        HDC screen = GetDC(nullptr);
        App().display = DispCreate(screen, nullptr, 1, 1);
        ReleaseDC(nullptr, screen);
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = program;
        wc.hbrBackground = CreateSolidBrush(kParentColor);
        wc.lpszClassName = "ControlParent";
        RegisterClass(&wc);
        winlayer::HeadlessSetApplicationActive(true);
        parent = CreateWindowEx(0, "ControlParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                nullptr, nullptr, program, nullptr);
        SetActiveWindow(parent);
        winlayer::HeadlessDispatchAll();
        Commands().clear();
        DrawItems().clear();
        SndClearRequests();
    }
    void TearDown() override {
        DestroyWindow(parent);
        winlayer::HeadlessDispatchAll();
        WNDCLASS wc{};
        if (GetClassInfo(App().instance, "ControlParent", &wc)) DeleteObject(wc.hbrBackground);
        UnregisterClass("ControlParent", App().instance);
        CtlUnregisterClasses(App().instance);
        DeleteObject(App().patternBrush);
        App().patternBrush = nullptr;
        DispDestroy(App().display);
        App().display = nullptr;
        ViewReleaseDisplayContext();
        ReleaseCapture();
    }
    HWND Make(const char* className, long style, int id, int x, int y, int w, int h,
              const char* text = "") {
        HWND control = CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h,
                                      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                      App().instance, nullptr);
        EXPECT_TRUE(control) << className;
        return control;
    }
    // Paints the control now, whatever was already valid.
    static void Repaint(HWND control) {
        InvalidateRect(control, nullptr, FALSE);
        UpdateWindow(control);
    }
    static std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const SndRequest& r : SndRequests()) names.push_back(r.name);
        return names;
    }
    // The screen pixel (the parent's client coordinates) as 0xRRGGBB.
    static uint32_t At(int x, int y) { return winlayer::HeadlessPixel(x, y); }

private:
    static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COMMAND) {
            Commands().push_back({wParam, lParam});
            return 0;
        }
        if (message == WM_DRAWITEM) {
            DrawItems().push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return DefWindowProc(window, message, wParam, lParam);
    }
};
