/*
 * Turns the messages of picture windows into events for the live tool handler, or into scrolling
 * when navigation keys are used without a stroke. A press is first offered as a hit test; if a
 * stroke is active after it, the tool gets the press, and if the stroke outlasts that, the mouse
 * is captured until the release. Moves, characters, focus changes and timers go to the tool only
 * during a stroke. One state, shared by all picture windows, links these steps, so the press and
 * release paths must keep it in step with the real capture.
 */
#include "document/picture_input.h"

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/picture_cursor.h"
#include "core/snap_grid.h"
#include "core/ui_draw.h"
#include "core/ui_window.h"
#include "document/marquee.h"
#include "document/picture_window.h"
#include "media/sound.h"
#include "toolkit/colors.h"
#include "toolkit/tool_hooks.h"
#include "toolkit/tool_state.h"
#include "win/win32.h"

namespace {

// captured is 1 from a press that left a stroke running until its release. activationClick is the
// window whose click is activating the program, null otherwise. buttons has the left and right
// button bits of the last move that the grid let through.
struct InputState {
    int captured = {};
    HWND activationClick = {};
    WPARAM buttons = {};
};

InputState& Input() {
    static InputState state;
    return state;
}

// Tool command ids read here.
constexpr int32_t kToolFill = 10107, kToolFillAlt = 10127;
constexpr int32_t kToolEffects = 10109, kToolEffectsAlt = 10129;
constexpr int32_t kToolEraser = 10105, kToolEraserAlt = 10125;
constexpr int32_t kToolText = 10110, kToolTextAlt = 10130;
// A tool's sound id is its command id plus this: fill 10107 plays 10207.
constexpr int kToolSoundBase = 100;

// The handler is looked up at each call, so one replaced during an event gets the next. Without a
// handler nothing happens and the result is 0.
int Send(HWND window, int32_t argument, int event) {
    CanvasToolProc handler = ToolGetState()->liveHandler;
    return handler ? handler(window, argument, event) : 0;
}

int StrokeActive() {
    return ToolGetState()->strokeActive != 0;
}

// All four edges count as inside; a window without a view has no inside.
int Inside(HWND window, LPARAM lParam) {
    const PictureView* view = PicWndViewOf(window);
    if (!view) return 0;
    POINT p = AppPointFromLParam(lParam);
    return p.x >= view->windowRect.left && p.x <= view->windowRect.right &&
           p.y >= view->windowRect.top && p.y <= view->windowRect.bottom;
}

// While the brush cursor shows, the brush outline follows the mouse: off at the old point, on at
// the new one when it is inside the view.
void RefreshBrushOutline(HWND window, LPARAM lParam, int inside) {
    const ToolHooks& tools = ToolGetHooks();
    if (!UiBrushCursorIsCurrent() || !tools.brushOutlineUpdate) return;
    tools.brushOutlineUpdate(window, 0, 0, 0, nullptr);
    const POINT p = AppPointFromLParam(lParam);
    if (inside) tools.brushOutlineUpdate(window, p.x, p.y, 1, nullptr);
}

// The special-effects tool and the exploding eraser keep their sounds after the button.
int KeepsSound() {
    const int32_t tool = ToolGetState()->currentTool;
    if (tool == kToolEffects || tool == kToolEffectsAlt) return 1;
    return (tool == kToolEraser || tool == kToolEraserAlt) && ToolGetState()->eraserExplosion;
}

void OnMove(HWND window, WPARAM wParam, LPARAM lParam) {
    // A move before the press drops the activation mark, so that press then acts as an ordinary
    // one.
    Input().activationClick = nullptr;
    int inside = Inside(window, lParam);
    if (!inside && StrokeActive()) {
        POINT p = AppPointFromLParam(lParam);
        if (UiAutoScroll(window, p.x, p.y) && ToolGetState()->liveFollowScroll) {
            int32_t x = p.x, y = p.y;
            // After the scroll the point goes to picture coordinates and back, and the cursor is
            // put on the result, so that the event and the visible cursor agree. inside has to be
            // worked out again for the new point.
            ViewWindowToPicture(&x, &y);
            ViewPictureToWindow(&x, &y);
            lParam = MAKELPARAM(x, y);
            inside = Inside(window, lParam);
            POINT screen{x, y};
            ClientToScreen(window, &screen);
            SetCursorPos(screen.x, screen.y);
        }
    }
    // A zero result drops the move entirely: the tool gets no event and the stored buttons stay as
    // they were. inside still describes the point before snapping.
    if (!GridSnapMouse(&lParam, Input().captured, WM_MOUSEMOVE, 0)) return;
    Input().buttons = wParam & (MK_LBUTTON | MK_RBUTTON);
    if (StrokeActive()) {
        if (wParam & MK_LBUTTON) SndPump();
        // With the mouse captured, moves outside the view reach the tool too, so a drag can leave
        // the picture and return.
        if (inside || Input().captured) Send(window, int32_t(lParam), kToolEventMove);
    } else if (PicWndCurrentWindow() == window) {
        RefreshBrushOutline(window, lParam, inside);
    }
}

void OnPress(HWND window, LPARAM lParam) {
    if (Input().captured) return;
    if (window == Input().activationClick) {
        Input().activationClick = nullptr; // the click that activated the program does not paint
        // Inside by the point's unsigned halves: a negative one lies far outside.
        const POINT p = AppPointFromLParam(lParam);
        RefreshBrushOutline(window, lParam, p.x >= 0 && p.y >= 0 && Inside(window, lParam));
        return;
    }
    ToolState* tools = ToolGetState();
    // The axis lock needs Control down without Shift, and a tool that allows it; 0x8000 is the bit
    // for a key held down.
    const int axis = (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_SHIFT) & 0x8000) &&
                     tools->liveAxisLock;
    GridSnapMouse(&lParam, 1, WM_LBUTTONDOWN, axis);
    const int32_t tool = tools->currentTool;
    const bool fill = tool == kToolFill || tool == kToolFillAlt;
    // The fill sound starts before the hit test, the other tools' only once a stroke is active. If
    // no stroke remains, the stop at the end silences either, except for tools that keep their
    // sound.
    if (fill) SndPlayId(tool + kToolSoundBase, kSndLoop);
    if (!StrokeActive()) Send(window, int32_t(lParam), kToolEventHitTest);
    // Asked again because the hit test may have started the stroke, and once more below because
    // the press may have ended it. Capture is taken only for a stroke still running.
    if (StrokeActive()) {
        if (!fill) SndPlayId(tool + kToolSoundBase, kSndLoop);
        Send(window, int32_t(lParam), kToolEventPress);
        if (StrokeActive()) {
            // The release undoes these three steps with MarqFreeze(1), ReleaseCapture and a
            // cleared flag; each must keep its counterpart.
            MarqFreeze(0);
            SetCapture(window);
            Input().captured = 1;
            return;
        }
    }
    if (!KeepsSound()) SndStopAll();
}

void OnRelease(HWND window, LPARAM lParam) {
    if (GetFocus() != window) SetFocus(window);
    // Focus and sound are dealt with even for a release whose press was not captured; the rest
    // needs the capture.
    if (!KeepsSound()) SndStopAll();
    if (!Input().captured) return;
    Input().activationClick = nullptr;
    GridSnapMouse(&lParam, 1, WM_LBUTTONUP, 0);
    ReleaseCapture();
    MarqFreeze(1);
    // Cleared before the tool hears of the release, so PicWndCaptured already gives 0 inside its
    // handler.
    Input().captured = 0;
    // The stroke may have ended during the drag, for example by Return; the capture is still
    // undone and the rainbow still stepped.
    if (StrokeActive()) Send(window, int32_t(lParam), kToolEventRelease);
    ColorsNextRainbow();
    GridSnapMouse(&lParam, 0, WM_LBUTTONUP, 0);
}

void PostScroll(HWND window, UINT message, int code) {
    // Posted, not sent, so the scrolling runs after the key message has been handled.
    PostMessage(window, message, WPARAM(code), 0);
}

void OnKeyDown(HWND window, WPARAM key) {
    if (StrokeActive()) {
        const ToolState* tools = ToolGetState();
        const int mode = App().paintingMode;
        // Return ends a stroke, except when the text tool belonging to the current painting mode
        // is in use: it gets Return as a key.
        const bool text = (tools->currentTool == kToolText && mode == 1) ||
                          (tools->currentTool == kToolTextAlt && mode == 2);
        if (key == VK_RETURN && !text)
            ToolEndStroke();
        else
            Send(window, int32_t(key), kToolEventKeyDown);
        return;
    }
    switch (key) {
    // These two reach the tool even without a stroke; the other keys listed scroll the window.
    case VK_BACK:
    case VK_DELETE: Send(window, int32_t(key), kToolEventKeyDown); break;
    case VK_PRIOR: PostScroll(window, WM_VSCROLL, SB_PAGEUP); break;
    case VK_NEXT: PostScroll(window, WM_VSCROLL, SB_PAGEDOWN); break;
    case VK_END: PostScroll(window, WM_HSCROLL, SB_PAGERIGHT); break;
    case VK_HOME: PostScroll(window, WM_HSCROLL, SB_PAGELEFT); break;
    case VK_LEFT: PostScroll(window, WM_HSCROLL, SB_LINELEFT); break;
    case VK_RIGHT: PostScroll(window, WM_HSCROLL, SB_LINERIGHT); break;
    case VK_UP: PostScroll(window, WM_VSCROLL, SB_LINEUP); break;
    case VK_DOWN: PostScroll(window, WM_VSCROLL, SB_LINEDOWN); break;
    default: break;
    }
}

void OnKeyUp(HWND window, WPARAM key) {
    if (StrokeActive()) {
        // Escape ends the stroke when it is let go; its key-down has already gone to the tool as
        // an ordinary key.
        if (key == VK_ESCAPE)
            Send(window, 1, kToolEventEndStroke);
        else
            Send(window, int32_t(key), kToolEventKeyUp);
        return;
    }
    // The key codes from VK_PRIOR to VK_DOWN are consecutive and are exactly the eight scrolling
    // keys of OnKeyDown. Each ends the scroll on the bar it moved.
    if (key < VK_PRIOR || key > VK_DOWN) return;
    const bool horizontal = key == VK_END || key == VK_HOME || key == VK_LEFT || key == VK_RIGHT;
    PostScroll(window, horizontal ? WM_HSCROLL : WM_VSCROLL, SB_ENDSCROLL);
}

} // namespace

LRESULT PicWndCursorEvent(HWND window, WPARAM wParam, LPARAM lParam) {
    if (auto hide = AppGetHooks().hintHide) hide();
    Send(window, int32_t(lParam), kToolEventSetCursor);
    return DefMDIChildProc(window, WM_SETCURSOR, wParam, lParam);
}

// A release doesn't update this: the value stays that of the last accepted move.
WPARAM PicWndMoveButtons() {
    return Input().buttons;
}

int PicWndCaptured() {
    return Input().captured;
}

// Returns 1 when the message was handled, with its answer in result, and 0 when the caller must
// still process it. result must not be null, since it is written before the message is looked at.
int PicWndHandleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 1;
    switch (message) {
    case WM_MOUSEACTIVATE:
        // This message comes before the click itself, so an inactive program here means that the
        // coming press only activates it.
        if (!App().active) Input().activationClick = window;
        *result = DefMDIChildProc(window, message, wParam, lParam);
        return 1;
    case WM_SETCURSOR: *result = PicWndCursorEvent(window, wParam, lParam); return 1;
    // The control colour messages are numbered consecutively from WM_CTLCOLORMSGBOX, so the
    // subtraction gives the control kind: 1 for an edit field, 4 for a dialog.
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
        *result = reinterpret_cast<LRESULT>(UiCtlColor(reinterpret_cast<HDC>(wParam), window,
                                                       reinterpret_cast<HWND>(lParam),
                                                       int(message - WM_CTLCOLORMSGBOX)));
        return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CHAR:
        if (StrokeActive())
            Send(window, int32_t(wParam),
                 message == WM_SETFOCUS    ? kToolEventSetFocus
                 : message == WM_KILLFOCUS ? kToolEventKillFocus
                                           : kToolEventChar);
        *result = 0;
        return 1;
    case WM_TIMER:
        // The timer id, so that a tool with two timers tells them apart.
        if (StrokeActive()) Send(window, int32_t(wParam), kToolEventTimer);
        return 1;
    case WM_MOUSEMOVE: OnMove(window, wParam, lParam); return 1;
    case WM_LBUTTONDOWN: OnPress(window, lParam); return 1;
    case WM_LBUTTONUP: OnRelease(window, lParam); return 1;
    // Windows sends this in place of the second press, so that press takes no capture and starts
    // no sound here.
    case WM_LBUTTONDBLCLK: Send(window, int32_t(lParam), kToolEventDoubleClick); return 1;
    case WM_KEYDOWN: OnKeyDown(window, wParam); return 1;
    case WM_KEYUP: OnKeyUp(window, wParam); return 1;
    default: return 0;
    }
}
