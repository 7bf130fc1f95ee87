// The SDL2 back end: a window of the screen's size scaled by an integer factor (DAUBEL_SCALE,
// default the largest that fits the display), full screen with DAUBEL_FULLSCREEN=1. Events
// become raw input; the screen surface is presented at most about 60 times a second, and only
// when it changed.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "internal/backend.h"
#include "internal/cursor.h"
#include "internal/screen.h"
#include "sdl_keys.h"
#include "win/layer.h"
#include "win/user_input.h"

namespace winlayer {
namespace {

// Shows the layer's screen in an SDL window and offers this to the rest of the program as a table
// of functions. start must succeed before the others draw, since it makes the window, renderer,
// texture and pixel buffer kept in the single SdlState. pump drains SDL's queue through handle,
// which turns events into Input calls, and then lets present copy the screen out if its serial has
// moved on. wait sleeps until an event comes or a frame is due, and wake ends that sleep.
// showCursor caches scaled cursors and records the last one shown.
constexpr Uint32 kFrameMs = 16;

// A layer's cursor as SDL shows it: its colour image and the SDL cursor made of it.
struct ColourCursor {
    SdlCursorRecord image;
    // Stays null if SDL could not make the cursor; showCursor then falls back to SDL's default.
    SDL_Cursor* cursor = nullptr;
};

struct SdlState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int scale = 1;
    uint32_t presentedSerial = 0;
    Uint32 presentedAt = 0;
    // True at first and again after an expose or resize: present then draws even if the serial is
    // unchanged and the frame time has not passed.
    bool mustPresent = true;
    std::vector<uint32_t> pixels;
    std::map<HCURSOR, ColourCursor> cursors; // made once per cursor handle
    SdlCursorRecord shown;
    std::vector<std::string> dropped; // files of the drop being made
};

// Made on the first call and not deleted, so it outlives static destruction at exit.
SdlState& state() {
    static auto* s = new SdlState;
    return *s;
}

// A DAUBEL_SCALE outside 1 to 16, or text that atoi reads as 0, is ignored and the display
// decides. A 640 by 480 screen in a usable area of 1920 by 1040 gives min(3, 2) = 2; a screen
// larger than the area still gets 1.
int chooseScale(int width, int height) {
    if (const char* v = std::getenv("DAUBEL_SCALE")) {
        int n = std::atoi(v);
        if (n >= 1 && n <= 16) return n;
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || width <= 0 || height <= 0) return 1;
    int scale = std::min(usable.w / width, usable.h / height);
    return scale < 1 ? 1 : scale;
}

bool start() {
    SdlState& s = state();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const ScreenFormat& f = ScreenGetFormat();
    s.width = f.width;
    s.height = f.height;
    int scale = s.scale = chooseScale(f.width, f.height);
    const char* full = std::getenv("DAUBEL_FULLSCREEN");
    Uint32 flags = (full && std::strcmp(full, "1") == 0) ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    s.window = SDL_CreateWindow("Daubel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                f.width * scale, f.height * scale, flags);
    if (s.window) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    // The first try leaves the choice of renderer to SDL; the software renderer is the fallback
    // when that gives none.
    if (!s.renderer && s.window)
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    if (s.renderer) {
        // With a logical size set, SDL reports motion and button events in screen pixels, so
        // handle passes them on without scaling.
        SDL_RenderSetLogicalSize(s.renderer, f.width, f.height);
        SDL_RenderSetIntegerScale(s.renderer, SDL_TRUE);
        s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, f.width, f.height);
    }
    // The texture is made last, so a null one stands for a failure at any step since the window.
    // The renderer goes before the window it draws to.
    if (!s.texture) {
        if (s.renderer) SDL_DestroyRenderer(s.renderer);
        if (s.window) SDL_DestroyWindow(s.window);
        s.renderer = nullptr;
        s.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    s.pixels.assign(static_cast<size_t>(f.width) * static_cast<size_t>(f.height), 0);
    SDL_StartTextInput();
    return true;
}

void present() {
    SdlState& s = state();
    // Read before the pixels are, so a change that comes later leaves a different serial and is
    // drawn next time.
    uint32_t serial = ScreenSerial();
    Uint32 now = SDL_GetTicks();
    if (!s.mustPresent && serial == s.presentedSerial) return;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF8 to 8 is 16 ms.
    if (!s.mustPresent && now - s.presentedAt < kFrameMs) return;
    ScreenReadRgb(RECT{0, 0, s.width, s.height}, s.pixels.data(), s.width);
    SDL_UpdateTexture(s.texture, nullptr, s.pixels.data(), s.width * 4);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
    s.presentedSerial = serial;
    s.presentedAt = now;
    s.mustPresent = false;
}

MouseButton buttonOf(Uint8 button) {
    return button == SDL_BUTTON_RIGHT    ? MouseButton::Right
           : button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                         : MouseButton::Left;
}

// Text follows the key press that typed it, so the user's layout decides the character.
void typed(const char* utf8) {
    for (char c : AnsiFromUtf8(utf8)) InputKeyText(static_cast<BYTE>(c));
}

void handle(const SDL_Event& e) {
    SdlState& s = state();
    switch (e.type) {
    case SDL_QUIT: InputCloseRequested(); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            InputSetApplicationActive(true);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            InputSetApplicationActive(false);
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            s.mustPresent = true;
        break;
    case SDL_MOUSEMOTION: InputMouseMove(e.motion.x, e.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // buttonOf turns any other button into the left one, so extra buttons are stopped here.
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT ||
            e.button.button == SDL_BUTTON_MIDDLE)
            InputMouseButton(buttonOf(e.button.button), e.type == SDL_MOUSEBUTTONDOWN, e.button.x,
                             e.button.y);
        break;
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        // SDL_GetMouseState gives window coordinates, unlike the motion and button events, so they
        // are converted to screen pixels here.
        SDL_GetMouseState(&x, &y);
        float lx = 0, ly = 0;
        SDL_RenderWindowToLogical(s.renderer, x, y, &lx, &ly);
        InputMouseWheel(e.wheel.y * 120, static_cast<int>(lx), static_cast<int>(ly));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (UINT key = SdlKeyToVirtualKey(e.key.keysym)) InputKey(key, e.type == SDL_KEYDOWN);
        break;
    case SDL_TEXTINPUT: typed(e.text.text); break;
    case SDL_DROPBEGIN: s.dropped.clear(); break;
    case SDL_DROPFILE:
        // The name is copied before SDL_free, since SDL2 leaves the string to the receiver to
        // free.
        if (e.drop.file) s.dropped.push_back(e.drop.file);
        SDL_free(e.drop.file);
        break;
    case SDL_DROPCOMPLETE: {
        // One drop of many files is one WM_DROPFILES, at the pointer.
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        float lx = 0, ly = 0;
        SDL_RenderWindowToLogical(s.renderer, x, y, &lx, &ly);
        InputDropFiles(s.dropped, static_cast<int>(lx), static_cast<int>(ly));
        s.dropped.clear();
        break;
    }
    default: break;
    }
}

void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    present();
}

void wait(DWORD ms) {
    // A frame held back by the present rate is shown when its time comes.
    SdlState& s = state();
    if (s.mustPresent || ScreenSerial() != s.presentedSerial) ms = std::min<DWORD>(ms, kFrameMs);
    // The cap keeps an infinite wait of 0xFFFFFFFF from becoming a negative int. With a null event
    // SDL leaves what arrived in the queue for pump.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<DWORD>(ms, 0x7FFFFFFF)));
}

// Posts from other threads end the wait with an event of no meaning.
void wake() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

// A cursor every pixel of which keeps the screen shows nothing: the pointer is hidden instead.
bool isBlank(const CursorImage& image) {
    // colour is read at andMask's index, so both must have the same size; showCursor checks that
    // first.
    for (size_t i = 0; i < image.andMask.size(); ++i)
        if (!image.andMask[i] || image.colour[i]) return false;
    return true;
}

// Scaled as the window is; pixels that would invert the screen show black, as SDL's colour
// cursors cannot invert.
ColourCursor makeCursor(HCURSOR handle, const CursorImage& image, int scale) {
    ColourCursor made;
    SdlCursorRecord& r = made.image;
    r.cursor = handle;
    r.width = image.width * scale;
    r.height = image.height * scale;
    r.hotspot = POINT{image.hotspot.x * scale, image.hotspot.y * scale};
    r.argb.resize(size_t(r.width) * size_t(r.height));
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            // Each source pixel fills a block of scale by scale. At scale 2 and width 32, the
            // enlarged pixel (5, 3) reads index 1 * 32 + 2 = 34.
            size_t i = size_t(y / scale) * size_t(image.width) + size_t(x / scale);
            uint32_t colour = image.colour[i] & 0xFFFFFF;
            // A clear mask gives the opaque colour, a set mask with a colour gives black, and a
            // set mask without one stays transparent.
            r.argb[size_t(y) * size_t(r.width) + size_t(x)] = !image.andMask[i]
                                                                  ? (0xFF000000u | colour)
                                                              : colour ? 0xFF000000u
                                                                       : 0;
        }
    // The surface borrows r.argb instead of copying it, while the SDL cursor holds its own copy,
    // so the surface can go at once.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        r.argb.data(), r.width, r.height, 32, r.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface) {
        made.cursor = SDL_CreateColorCursor(surface, r.hotspot.x, r.hotspot.y);
        SDL_FreeSurface(surface);
    }
    return made;
}

void showCursor(HCURSOR cursor, bool visible) {
    SdlState& s = state();
    const CursorImage* image = cursor ? CursorGetImage(cursor) : nullptr;
    // A null handle, an empty image or arrays that do not match the size lead to SDL's default
    // cursor.
    bool usable = image && image->width > 0 && image->height > 0 &&
                  image->colour.size() == size_t(image->width) * size_t(image->height) &&
                  image->andMask.size() == image->colour.size();
    bool blank = usable && isBlank(*image);
    const ColourCursor* made = nullptr;
    if (usable && !blank) {
        auto it = s.cursors.find(cursor);
        // A failed conversion is cached too, so it is not tried again for this handle.
        if (it == s.cursors.end())
            it = s.cursors.emplace(cursor, makeCursor(cursor, *image, s.scale)).first;
        made = &it->second;
    }
    SDL_SetCursor(made && made->cursor ? made->cursor : SDL_GetDefaultCursor());
    bool pointer = visible && !blank;
    SDL_ShowCursor(pointer ? SDL_ENABLE : SDL_DISABLE);
    s.shown = made ? made->image : SdlCursorRecord{};
    s.shown.cursor = cursor;
    s.shown.pointerVisible = pointer;
}

void warpPointer(int x, int y) {
    SdlState& s = state();
    int wx = 0, wy = 0;
    // The half aims at the middle of the enlarged pixel: at scale 3 without a border, x = 10 gives
    // 31.5, within the window pixels 30 to 32 that map back to 10.
    SDL_RenderLogicalToWindow(s.renderer, static_cast<float>(x) + 0.5f,
                              static_cast<float>(y) + 0.5f, &wx, &wy);
    SDL_WarpMouseInWindow(s.window, wx, wy);
}

bool noScript(DWORD&) {
    return false;
}

// The functions are matched by position, so their order must follow Backend's.
const Backend kSdl{"sdl", start, pump, wait, showCursor, warpPointer, noScript, wake};

} // namespace

const Backend& SdlBackend() {
    return kSdl;
}

SdlCursorRecord SdlShownCursor() {
    return state().shown;
}

} // namespace winlayer
