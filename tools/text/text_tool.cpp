/*
 * Connects the option panel and the picture canvas to the text engine. Panel commands change the
 * shared TextSettings and redraw the running text; characters from either side go to TextKey, and
 * Enter adds TextNewLine and the next rainbow colour. Both handlers share TextToolState, whose
 * input flag tells whether the engine has a text running, and both restart an input when it is
 * missing. The canvas handler first offers a press to the move handler and, when that takes it,
 * forwards the following events until the move ends.
 */
#include "tools/text/text_tool.h"

#include <algorithm>

#include "core/app_state.h"
#include "core/picture_cursor.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "media/sound.h"
#include "resources/resource.h"
#include "toolkit/colors.h"
#include "tools/move_tool.h"
#include "tools/panel_common.h"
#include "tools/swatch_file.h"
#include "tools/text/font_list.h"
#include "tools/text/text_draw.h"
#include "tools/text/text_engine.h"
#include "ui/control_classes.h"
#include "ui/slider.h"
#include "win/strings.h"
#include "win/win32.h"

namespace {

// The first baseline starts here, in picture coordinates.
constexpr int32_t kStartX = 10, kStartY = 50;
constexpr int32_t kOpeningSize = 36;
constexpr int32_t kSliderSizeLow = 24, kSliderSizeHigh = 100;
constexpr int32_t kFontButtonHeight = 45;
constexpr UINT kPanelQuiet = 1030;

// Decides the dialog template, whether the size and angle sliders are set up, and the last letter
// of the sound names in CanvasChar.
bool DaubelSide() {
    return App().paintingMode == 2;
}

// Null when no document is open; a document without a window of its own falls back to the current
// picture window.
HWND DocWindow() {
    PictureDoc* doc = PicWndCurrentDoc();
    if (!doc) return nullptr;
    return doc->window ? doc->window : PicWndCurrentWindow();
}

void StartInput() {
    TextToolState& s = TextToolGetState();
    HWND window = DocWindow();
    if (!window) {
        s.input = 0;
        return;
    }
    // The flag is set before SetFocus, so a focus event arriving during that call finds the input
    // running and doesn't start a second one.
    s.input = TextBegin(window, kStartX, kStartY);
    ToolGetState()->strokeActive = 1;
    SetFocus(window);
}

void Show(HWND panel, int id, bool shown) {
    if (HWND control = GetDlgItem(panel, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

// Shows each font button in its own typeface. Buttons past the end of the list, and those whose
// font can't be created, are hidden. WM_SETFONT doesn't hand over ownership, so the fonts must
// live as long as the buttons use them and are deleted in DeleteButtonFonts.
void SetButtonFonts(HWND panel) {
    const FontList& list = TextFontList();
    for (int i = 0; i < kFontListMax; ++i) {
        HWND button = GetDlgItem(panel, IDC_TEXT_FONT_FIRST + i);
        if (!button) continue;
        HFONT font = nullptr;
        if (i < list.count) {
            const FontListEntry& e = list.entries[i];
            font = CreateFont(kFontButtonHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, e.charSet,
                              OUT_CHARACTER_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                              e.pitchAndFamily, e.faceName);
        }
        if (font)
            SendMessage(button, WM_SETFONT, WPARAM(font), FALSE);
        else
            ShowWindow(button, SW_HIDE);
    }
}

void DeleteButtonFonts(HWND panel) {
    for (int id = IDC_TEXT_FONT_FIRST; id <= IDC_TEXT_FONT_LAST; ++id) {
        HWND button = GetDlgItem(panel, id);
        if (!button) continue;
        auto font = reinterpret_cast<HFONT>(SendMessage(button, WM_GETFONT, 0, 0));
        if (!font) continue;
        // The button lets go of the font before it is deleted, so it never refers to a dead
        // handle.
        SendMessage(button, WM_SETFONT, 0, FALSE);
        DeleteObject(font);
    }
}

void InitPanel(HWND panel) {
    TextToolState& s = TextToolGetState();
    TextSettings& settings = TextGetSettings();
    SwatchShowCurrent(panel);
    s.colourIndex = 0;
    if (TextToolGetHooks().listFonts) TextToolGetHooks().listFonts(panel);
    // The list has to be built before this clamp. An empty list gives the range 0..0, so the index
    // becomes 0. Unlike angle and size, which are reset below, the chosen font carries over from
    // one opening of the panel to the next.
    settings.fontIndex = std::clamp(settings.fontIndex, 0, std::max(0, TextFontList().count - 1));
    CtlIconCheckRadio(panel, IDC_TEXT_FONT_FIRST, IDC_TEXT_FONT_LAST,
                      IDC_TEXT_FONT_FIRST + settings.fontIndex);
    settings.angle = 0;
    settings.size = kOpeningSize;
    if (DaubelSide()) {
        CtlSliderSetup(panel, IDC_TEXT_SIZE, kOpeningSize, kSliderSizeLow, kSliderSizeHigh);
        CtlSliderSetup(panel, IDC_TEXT_ANGLE, TextPositionOfAngle(0), 2, 6);
    }
    TextShowAngleSlider(panel, TextAngleUsable(panel, settings.fontIndex));
    SetButtonFonts(panel);
    // Comes last because TextBegin draws at once and needs the font, size and angle settled above.
    if (PicWndCurrentDoc())
        StartInput();
    else
        s.input = 0;
}

void EndInput() {
    TextToolState& s = TextToolGetState();
    if (s.input) {
        HWND window = DocWindow();
        // Commits what is left of the line, since keepText is 0.
        TextEnd(window, 0);
        ToolGetState()->strokeActive = 0;
        if (window) PicWndUpdate(window);
    }
    s.input = 0;
}

void FocusOnceReleased() {
    // While a slider is being dragged the button is down and the focus stays put; the picture gets
    // it with the first command that arrives after the release.
    if (!(GetKeyState(VK_LBUTTON) & 0x8000)) TextFocusView();
}

// The cell of the text colour grid where the click was, remembered for the first letter typed.
void RememberCell(HWND panel, int id) {
    const DWORD pos = GetMessagePos();
    // The position is packed as two signed 16-bit screen coordinates. The casts keep the sign on a
    // monitor left of or above the main one: 65526 becomes -10.
    const POINT at{int16_t(LOWORD(pos)), int16_t(HIWORD(pos))};
    const int index = SwatchHitTestAt(GetDlgItem(panel, id), id, at);
    if (index >= 0) TextToolGetState().colourIndex = index;
}

INT_PTR Command(HWND panel, int id, LPARAM lParam) {
    TextSettings& settings = TextGetSettings();
    if (id == IDC_TEXT_COLORS_1 || id == IDC_TEXT_COLORS_2) {
        RememberCell(panel, id);
        SwatchClick(panel, id, int(lParam));
        TextFocusView();
    } else if (id == IDC_TEXT_ACTIVE_COLOR_1 || id == IDC_TEXT_ACTIVE_COLOR_2) {
        SwatchClick(panel, id, int(lParam));
        TextFocusView();
    } else if (id == IDC_TEXT_SIZE) {
        settings.size =
            std::clamp(int32_t(CtlSliderGetPos(panel, IDC_TEXT_SIZE)), kTextSizeLow, kTextSizeHigh);
        FocusOnceReleased();
    } else if (id == IDC_TEXT_ANGLE) {
        // Reading the angle and writing its position back snaps the slider: position 3 gives 45 x
        // 3 - 180 = -45, stored as 315, which maps back to 3.
        settings.angle = TextAngleOfPosition(CtlSliderGetPos(panel, IDC_TEXT_ANGLE));
        CtlSliderSetPos(panel, IDC_TEXT_ANGLE, TextPositionOfAngle(settings.angle));
        FocusOnceReleased();
    } else if (id >= IDC_TEXT_FONT_FIRST && id <= IDC_TEXT_FONT_LAST) {
        CtlIconCheckRadio(panel, IDC_TEXT_FONT_FIRST, IDC_TEXT_FONT_LAST, id);
        settings.fontIndex = id - IDC_TEXT_FONT_FIRST;
        TextShowAngleSlider(panel, TextAngleUsable(panel, settings.fontIndex));
        TextFocusView();
    } else {
        return FALSE;
    }
    // Reached by every handled command, so a new font, size, angle or colour shows in the running
    // text at once; unknown ids have returned above.
    if (TextToolGetState().input) TextRedraw(DocWindow());
    return TRUE;
}

void PanelChar(int character) {
    HWND window = DocWindow();
    if (!window || !TextToolGetState().input) return;
    TextFocusView();
    // A carriage return is typed like any other character first, because TextNewLine starts the
    // next line where that leaves the pen.
    TextKey(window, character);
    if (character == 13) {
        TextNewLine(window);
        ColorsNextRainbow();
        return;
    }
    // The sound name is an underscore and the letter in lower case: K plays "_k".
    char name[3] = {'_', char(character), 0};
    if (name[1] >= 'A' && name[1] <= 'Z') name[1] = char(name[1] - 'A' + 'a');
    SndPlayNamed(name, 0);
}

void Nudge(HWND window, int key) {
    switch (key) {
    case VK_LEFT: TextNudge(window, -1, 0); break;
    case VK_UP: TextNudge(window, 0, -1); break;
    case VK_RIGHT: TextNudge(window, 1, 0); break;
    case VK_DOWN: TextNudge(window, 0, 1); break;
    default: break;
    }
}

void SetCanvasCursor(HWND canvas) {
    PictureDoc* doc = PicWndDocOf(canvas);
    if (!doc) doc = PicWndCurrentDoc();
    int id = IDCUR_TEXT;
    POINT p{};
    if (doc && GetCursorPos(&p) && ScreenToClient(canvas, &p)) {
        int32_t x = p.x, y = p.y;
        ViewWindowToPicture(&x, &y);
        // An object under the pointer changes the cursor, since a press there may move that object
        // instead of the text.
        if (PictureObject* o = DocObjectAt(doc, x, y, 0, 1, 0))
            id = o->kind == kObjectToy ? IDCUR_OVER_TOY : IDCUR_MOVE_OBJECT;
    }
    UiSetPictureCursor(id);
}

void CanvasChar(HWND canvas, int character) {
    TextToolState& s = TextToolGetState();
    // With no input running, the focus message gives the canvas handler the chance to start one
    // before the character is typed.
    if (!s.input) SendMessage(canvas, WM_SETFOCUS, 0, 0);
    TextKey(canvas, character);
    // A count of 1 means this character is the first drawn since the last full draw or erase. The
    // colour cell clicked earlier is then picked, with 1 passed when Shift is down, and the text
    // is redrawn. Index 0 means no cell, so nothing is picked.
    if (TextDrawnCount() == 1 && s.colourIndex) {
        SwatchPickColor(s.colourIndex, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0);
        TextRedraw(canvas);
    }
    if (character == 13) {
        TextNewLine(canvas);
        ColorsNextRainbow();
    } else if (IsCharAlphaNumeric(CHAR(character))) {
        // Here the name also carries the side: K plays "_k_S" on the Daubel side and "_k_A"
        // otherwise. CharLower needs a terminated string, hence the two-byte copy.
        char name[5] = {'_', char(character), '_', DaubelSide() ? 'S' : 'A', 0};
        char lowered[2] = {name[1], 0};
        CharLower(lowered);
        name[1] = lowered[0];
        SndPlayNamed(name, 0);
    }
}

} // namespace

TextToolState& TextToolGetState() {
    static TextToolState state{};
    return state;
}

TextToolHooks& TextToolGetHooks() {
    static TextToolHooks hooks{ToolMoveCanvasProc, TextListFonts};
    return hooks;
}

int32_t TextAngleOfPosition(int32_t position) {
    // Positions 2, 3, 4, 5 and 6 give 270, 315, 0, 45 and 90; others are clamped to the nearer end
    // first.
    const int32_t angle = 45 * std::clamp(position, 2, 6) - 180;
    return angle < 0 ? angle + 360 : angle;
}

int32_t TextPositionOfAngle(int32_t angle) {
    // Adding 22 before dividing rounds to the nearest multiple of 45. Steps 0..2 become positions
    // 4..6, and 6 and 7 become 2 and 3: for 270, 292 / 45 = 6, so position 2. The angle should be
    // one that TextAngleOfPosition returns; 135 would give step 3 and position -1.
    const int32_t step = (angle + 22) / 45;
    return step <= 2 ? step + 4 : step - 4;
}

void TextShowAngleSlider(HWND panel, int show) {
    if (!DaubelSide()) return;
    HWND slider = GetDlgItem(panel, IDC_TEXT_ANGLE);
    const bool shown = (GetWindowLong(slider, GWL_STYLE) & WS_VISIBLE) != 0;
    // Nothing happens when the slider is already in the wanted state, so switching between two
    // fonts that both rotate doesn't repaint the room.
    if (!slider || shown == (show != 0)) return;
    Show(panel, IDC_TEXT_ANGLE, show);
    Show(panel, IDC_TEXT_ANGLE_PICTURE, show);
    // The room's background shows again where the slider and its picture were.
    HWND room = GetParent(panel);
    HWND picture = GetDlgItem(panel, IDC_TEXT_ANGLE_PICTURE);
    if (!room || !picture) return;
    RECT r{}, s{};
    GetWindowRect(picture, &r);
    GetWindowRect(slider, &s);
    UnionRect(&r, &r, &s);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(room, &corners[0]);
    ScreenToClient(room, &corners[1]);
    const RECT area{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    InvalidateRect(room, &area, TRUE);
}

void TextFocusView() {
    HWND window = DocWindow();
    if (window && GetFocus() != window) SetFocus(window);
}

INT_PTR CALLBACK ToolTextPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    const int dialog = DaubelSide() ? IDD_TEXT_PANEL_2 : IDD_TEXT_PANEL_1;
    INT_PTR shared = FALSE;
    switch (message) {
    case WM_INITDIALOG:
        ToolPanelDefaultProc(panel, message, wParam, lParam, dialog, &shared);
        InitPanel(panel);
        return TRUE;
    case WM_PAINT:
        ToolPanelDefaultProc(panel, message, wParam, lParam, dialog, &shared);
        // Covers a picture opened after the panel: InitPanel could not start an input then, so the
        // next paint does.
        if (PicWndCurrentDoc() && !TextToolGetState().input) StartInput();
        return TRUE;
    case WM_DESTROY:
        // The child buttons still exist during the parent's WM_DESTROY, so their fonts can still
        // be fetched and deleted.
        EndInput();
        DeleteButtonFonts(panel);
        return TRUE;
    case WM_ERASEBKGND:
    case kPanelActivation:
    case kPanelQuiet: return TRUE;
    case WM_KEYDOWN:
        if (DocWindow() && TextToolGetState().input) Nudge(DocWindow(), int(wParam));
        return TRUE;
    case WM_CHAR: PanelChar(int(uint8_t(wParam))); return TRUE;
    case WM_COMMAND: return Command(panel, LOWORD(wParam), lParam);
    default:
        return ToolPanelDefaultProc(panel, message, wParam, lParam, dialog, &shared) ? shared
                                                                                     : FALSE;
    }
}

int ToolTextCanvasProc(HWND canvas, int32_t argument, int event) {
    TextToolState& s = TextToolGetState();
    ToolState* tools = ToolGetState();
    const CanvasToolProc move = TextToolGetHooks().moveObject;
    // strokeActive is the move handler's answer: nonzero keeps the forwarding going, 0 ends it. It
    // is read before being set to 1 again for this tool.
    if (s.forwarding && move) {
        move(canvas, argument, event);
        s.forwarding = tools->strokeActive;
        tools->strokeActive = 1;
        return 1;
    }
    // Meaningful for mouse events only; for keys and characters the argument is a code, and x and
    // y go unused. The casts keep positions left of or above the window negative.
    int32_t x = int16_t(LOWORD(argument)), y = int16_t(HIWORD(argument));
    ViewWindowToPicture(&x, &y);
    switch (event) {
    case kToolEventHitTest: tools->strokeActive = 1; break;
    case kToolEventPress:
        // Cleared before the hit test, so a 1 left by the text input can't be taken for an object
        // under the press.
        tools->strokeActive = 0;
        if (move) {
            move(canvas, argument, kToolEventHitTest);
            s.forwarding = tools->strokeActive;
            if (s.forwarding) {
                move(canvas, argument, kToolEventPress);
                break;
            }
        }
        // Sets the flag cleared above again, so that the moves that follow drag the text.
        if (s.input) tools->strokeActive = 1;
        s.lastX = x;
        s.lastY = y;
        break;
    case kToolEventMove:
        // strokeActive is also 1 while text is merely being typed, so the button has to be checked
        // as well.
        if (tools->strokeActive && (GetKeyState(VK_LBUTTON) & 0x8000)) {
            TextMoveBy(canvas, x - s.lastX, y - s.lastY);
            // Each move becomes the base of the next: a press at (40, 60) and a move to (43, 58)
            // shift the text by (3, -2), and the next shift counts from (43, 58).
            s.lastX = x;
            s.lastY = y;
        }
        break;
    case kToolEventEndStroke:
        // Argument 1 empties the line and leaves the input running; any other value commits the
        // line and ends the input.
        if (argument == 1) {
            TextKey(canvas, 27);
        } else if (PicWndCurrentDoc() && s.input) {
            TextKey(canvas, 13);
            TextNewLine(canvas);
            ColorsNextRainbow();
            TextCaret(nullptr, nullptr);
            PicWndUpdate(canvas);
            // TextNewLine has already committed and emptied the line, so this call finds no text
            // to render and just takes the input down.
            TextEnd(canvas, 0);
            s.input = 0;
        }
        break;
    case kToolEventActivate:
        if (!s.input) StartInput();
        break;
    case kToolEventSetFocus:
        if (!s.input) StartInput();
        // The caret is made on gaining focus, and only if an input is running, which may have
        // failed to start just above.
        if (s.input) TextCaret(canvas, nullptr);
        break;
    case kToolEventSetCursor: SetCanvasCursor(canvas); break;
    case kToolEventKeyDown:
        if (s.input) Nudge(canvas, argument);
        break;
    case kToolEventChar: CanvasChar(canvas, int(uint8_t(argument))); break;
    default: break;
    }
    return 1;
}
