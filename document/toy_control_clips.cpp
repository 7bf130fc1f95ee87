/*
 * Finds the clip module behind a control and shows it either as a still picture or as an animation
 * over the control. The control's window text leads through ToolToyPath to a module, which is
 * loaded for one use and freed again. The click animation keeps its stage and sprite in one static
 * state shared by ToyClickStart, ToyClickPlay and ToyClickStop; a stage that was made blocks
 * further starts until ToyClickStop clears it. ToyClickPlay runs the whole cycle and returns only
 * when the play is over.
 */
#include "document/toy_control_clips.h"

#include "codecs/resource_images.h"
#include "core/strings.h"
#include "document/doc_services.h"
#include "document/toy_clip.h"
#include "image/dib_image.h"
#include "image/palette.h"
#include "media/anim_stage.h"
#include "media/sound.h"
#include "toolkit/toy_path.h"
#include "win/win32.h"

namespace {

// ShowCursor changes a counter and the cursor shows while it is 0 or more. Twenty steps down hide
// it even from a count of 19, and the same number up restores the count.
constexpr int kCursorSteps = 20;
constexpr int kTicksBeforeLoop = 6;

struct ClickState {
    AnimStage* stage;
    int spriteId;
};

ClickState& Click() {
    static ClickState state{};
    return state;
}

void ControlText(HWND control, char* text) {
    text[0] = 0;
    if (control) GetWindowText(control, text, kToyTextChars + 1);
}

bool LeftButtonDown() {
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
}

// The control's rectangle in its parent's client coordinates.
RECT RectInParent(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Paints the room background into the stage's memory DC over the rectangle.
void PaintRoomBackground(HDC dc, const RECT& r) {
    auto background = DocGetServices().roomBackground;
    const DibImage* dib = background ? background() : nullptr;
    if (!dib || !dc) return;
    HPALETTE old = SelectPalette(dc, PalGetDisplayPalette(), FALSE);
    RealizePalette(dc);
    const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    // Source and target use the same coordinates: the background is laid out in the parent's
    // client area, so the piece drawn is the one belonging behind the control.
    DibStretchDraw(dib, dc, r.left, r.top, w, h, r.left, r.top, w, h, DIB_RGB_COLORS, SRCCOPY);
    SelectPalette(dc, old, FALSE);
}

} // namespace

HMODULE ToyControlModule(HWND control) {
    char text[kToyTextChars + 1];
    ControlText(control, text);
    char path[MAX_PATH];
    if (!ToolToyPath(text, path) || !path[0]) return nullptr;
    return LoadLibraryEx(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

HBITMAP ToyGetStillBitmap(HWND control) {
    HMODULE module = ToyControlModule(control);
    if (!module) return nullptr;
    HBITMAP still = ResImgLoadBitmap(module, "TIF_1a");
    FreeLibrary(module);
    return still;
}

int ToyIsAnimated(HWND control) {
    char text[kToyTextChars + 1];
    ControlText(control, text);
    return StrToInt(text) > 0 ? 1 : 0;
}

void ToyFitToStill(HWND control) {
    RECT client{};
    if (!control || !GetClientRect(control, &client)) return;
    // Only a control that is collapsed in at least one direction goes on: 200 by 1 is resized, 2
    // by 2 is not.
    if (client.right > 1 && client.bottom > 1) return;
    HBITMAP still = ToyGetStillBitmap(control);
    BITMAP bm{};
    if (still && GetObject(still, sizeof bm, &bm))
        SetWindowPos(control, nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER);
    if (still) DeleteObject(still);
}

void ToyShowDecorations(HWND dialog, int show) {
    for (int id = kToyDecorationFirst; id <= kToyDecorationLast; ++id)
        if (HWND item = GetDlgItem(dialog, id)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

AnimStage* ToyClickStage() {
    return Click().stage;
}

void ToyClickStart(HWND control, int attach) {
    ClickState& s = Click();
    if (s.stage || !control) return;
    s.stage = AnimStageCreate();
    if (!s.stage) return;
    HWND parent = GetParent(control);
    if (attach && !AnimAttachWindow(s.stage, parent)) return;
    const RECT r = RectInParent(control);
    for (int i = 0; i < kCursorSteps; ++i) ShowCursor(FALSE);
    if (HMODULE module = ToyControlModule(control)) {
        s.spriteId = ToyClipBuild(s.stage, 0, 1, r.left, r.top, module, 0);
        AnimRestartScripts(s.stage, s.spriteId);
        // The module can go while the stage lives on, since ToyClipBuild has already read the
        // frames, offsets and script from it.
        FreeLibrary(module);
    }
    for (int i = 0; i < kCursorSteps; ++i) ShowCursor(TRUE);
}

void ToyClickStop() {
    ClickState& s = Click();
    if (!s.stage) return;
    SndStopAll();
    AnimRemoveAll(s.stage);
    AnimStageDestroy(s.stage);
    s = ClickState{};
}

void ToyClickPlay(HWND control) {
    if (!control) return;
    const int id = GetDlgCtrlID(control);
    // This must come before ToyClickStart, because building the clip already starts its sound.
    // Once soundSwitched is true, each way out has to switch the sound off again.
    const bool soundSwitched =
        id == kToyAlwaysSoundId && !SndIsEnabled() && SndEnable(1) == 0 && SndIsEnabled();
    ClickState& s = Click();
    ToyClickStart(control, 0);
    HWND parent = GetParent(control);
    const RECT r = RectInParent(control);
    if (!s.stage) {
        if (soundSwitched) SndEnable(0);
        return;
    }
    if (!AnimAttachWindow(s.stage, parent)) {
        ToyClickStop();
        if (soundSwitched) SndEnable(0);
        return;
    }
    HDC stageDC = nullptr;
    HBITMAP saved =
        AnimSaveRegion(s.stage, &stageDC, r.left, r.top, 0, 0, r.left, r.top, r.right, r.bottom, 1);
    // Covers the control's still picture on the stage, so that it does not show behind the moving
    // sprite.
    if (saved) PaintRoomBackground(stageDC, r);
    for (int i = 0; i < kTicksBeforeLoop; ++i) AnimTick(s.stage);
    // The click that began the play may still be held, so a press counts only after the button was
    // seen up: down, down, up, down ends at the fourth reading.
    bool seenUp = false;
    while (AnimIsBusy(s.stage, s.spriteId)) {
        const bool down = LeftButtonDown();
        if (down && seenUp) break;
        if (!down) seenUp = true;
        AnimTick(s.stage);
        SndPump();
    }
    if (saved) {
        // The restore needs the living stage and so comes before ToyClickStop; the saved bitmap is
        // deleted in either case.
        if (id != kToyKeepPixelsId)
            AnimRestoreRegion(s.stage, saved, 0, 0, 0, 0, r.left, r.top, r.right, r.bottom, 0);
        DeleteObject(saved);
    }
    ToyClickStop();
    if (id != kToyKeepPixelsId) {
        InvalidateRect(control, nullptr, TRUE);
        UpdateWindow(control);
    }
    if (soundSwitched) SndEnable(0);
}
