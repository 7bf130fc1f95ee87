/*
 * Paints and runs a picture button whose state lives in the window itself: style bits, a check
 * word, a picture word and longs for font and module. CtlIconWndProc sends WM_PAINT to Paint,
 * which has CtlIconDrawFace compose the face in a memory bitmap and then copies it to the screen
 * in one step. The face is built in layers, background, picture, label, then frame, so later ones
 * lie on top. DrawPicture reports whether an icon resource was drawn, and the label colour and
 * disabled marking depend on that answer.
 */
#include "ui/icon.h"

#include "codecs/resource_images.h"
#include "core/app_state.h"
#include "core/settings.h"
#include "core/ui_draw.h"
#include "image/palette.h"
#include "media/sound.h"
#include "ui/control_classes.h"
#include "ui/control_protocol.h"
#include "ui/face_drawing.h"
#include "ui/image.h"
#include "win/handles.h"
#include "win/win32.h"

namespace {

constexpr int kLabelMax = 80;
constexpr int kPressOffset = 2;
constexpr int kLabelX = 6;
constexpr int kSystemIcons = 31999; // ids above are the system's icons
constexpr COLORREF kGrayLabel = 0x808080;

// The stock font of labels without a font of their own, read once from "LabelSet".
struct IconClass {
    // Negative means not read yet; LabelFont fills it in for the first label without a font of its
    // own.
    int labelStockFont = -1;
};

IconClass& Icons() {
    static IconClass state;
    return state;
}

HFONT LabelFont(HWND icon) {
    if (HFONT own = winlayer::HandleFromValue<HFONT>(
            static_cast<uint32_t>(GetWindowLong(icon, kIconFontLong))))
        return own;
    IconClass& c = Icons();
    if (c.labelStockFont < 0) c.labelStockFont = CfgGetInt("LabelSet", ANSI_VAR_FONT);
    return static_cast<HFONT>(GetStockObject(c.labelStockFont));
}

// Windows withholds the mouse from a WS_DISABLED window but knows nothing of kIconInactive, so the
// press handler has to ask here as well.
bool Enabled(long style) {
    return !(style & (WS_DISABLED | kIconInactive));
}

// Draws the resource picture centred on (cx, cy); true when an icon resource was drawn.
bool DrawPicture(HWND icon, HDC dc, long style, bool checked, int cx, int cy) {
    int id = GetWindowWord(icon, kIconPictureWord);
    if (!id) id = GetDlgCtrlID(icon);
    // The checked picture of a toggle has the next id: 200 unchecked means 201 checked.
    if ((style & kIconToggle) && checked) ++id;
    HMODULE module = winlayer::HandleFromValue<HMODULE>(
        static_cast<uint32_t>(GetWindowLong(icon, kIconModuleLong)));
    if (!module) module = App().instance;
    if (style & kIconBitmap) {
        HBITMAP bitmap = ResImgLoadBitmapById(module, id);
        BITMAP info{};
        if (!bitmap || !GetObject(bitmap, sizeof info, &info)) {
            if (bitmap) DeleteObject(bitmap);
            return false;
        }
        const int w = info.bmWidth, h = info.bmHeight;
        // Centred, but held at 0 when the bitmap is larger than twice the centre: with cx 20 a
        // width of 60 gives 30 - 30 = 0, with cx 50 it gives 20.
        const int x = (cx > w / 2 ? cx : w / 2) - w / 2, y = (cy > h / 2 ? cy : h / 2) - h / 2;
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, x, y, w, h, memory, 0, 0, SRCCOPY);
        // The bitmap must leave the DC before DeleteObject, which fails on a selected bitmap.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
        // False although a bitmap was drawn, so a disabled bitmap button gets the gray label and
        // no disabled frame.
        return false;
    }
    HICON picture = id > kSystemIcons ? LoadIcon(nullptr, MAKEINTRESOURCE(id))
                                      : LoadIcon(module, MAKEINTRESOURCE(id));
    if (!picture) return false;
    DrawIcon(dc, cx - 16, cy - 16, picture);
    return true;
}

void Paint(HWND icon) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(icon, &ps);
    RECT client;
    GetClientRect(icon, &client);
    const int w = client.right, h = client.bottom;
    HDC memory = dc ? CreateCompatibleDC(dc) : nullptr;
    HBITMAP face = memory && w > 0 && h > 0 ? CreateCompatibleBitmap(dc, w, h) : nullptr;
    if (face) {
        HGDIOBJ oldBitmap = SelectObject(memory, face);
        HPALETTE oldPalette = SelectPalette(memory, PalGetDisplayPalette(), FALSE);
        RealizePalette(memory);
        FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        CtlIconDrawFace(icon, memory, w, h);
        // One pixel less each way, matching the face rectangle that CtlIconDrawFace fills and
        // frames.
        BitBlt(dc, 0, 0, w - 1, h - 1, memory, 0, 0, SRCCOPY);
        SelectPalette(memory, oldPalette, FALSE);
        SelectObject(memory, oldBitmap);
    }
    if (face) DeleteObject(face);
    if (memory) DeleteDC(memory);
    EndPaint(icon, &ps);
}

} // namespace

void CtlIconDrawFace(HWND icon, HDC dc, int width, int height) {
    const long style = GetWindowLong(icon, GWL_STYLE);
    const bool checked = GetWindowWord(icon, kIconCheckWord) != 0;
    const bool enabled = Enabled(style), pressed = checked && enabled;
    const bool framed = !(style & kIconFrameless);
    const RECT faceRect{0, 0, width - 1, height - 1};
    if (!(style & kIconToggle) && framed) {
        if (pressed && !(style & kIconFlat))
            UiFillRect(dc, &faceRect, App().patternBrush);
        else
            FillRect(dc, &faceRect, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    }
    TEXTMETRIC tm{};
    int label = 0;
    HGDIOBJ oldFont = nullptr;
    if (style & kIconLabel) {
        oldFont = SelectObject(dc, LabelFont(icon));
        GetTextMetrics(dc, &tm);
        // The strip kept for the label: height 16 and leading 3 give 22, so in a control 80 high
        // the picture's centre rises from 40 to 18 and a bitmap button's label starts at 58.
        label = tm.tmHeight + tm.tmInternalLeading + 3;
    }
    int cx = width / 2, cy = height / 2 - label;
    if (pressed && !(style & (kIconFlat | kIconToggle))) cx += kPressOffset, cy += kPressOffset;
    bool iconDrawn = false;
    if (style & kIconImage) {
        const int offset = pressed ? kPressOffset : 0;
        CtlImageDrawFrame(dc, icon, nullptr, nullptr, offset, offset, framed ? 1 : 0);
    } else {
        iconDrawn = DrawPicture(icon, dc, style, checked, cx, cy);
    }
    if (style & kIconLabel) {
        char text[kLabelMax]{};
        const int length = GetWindowText(icon, text, kLabelMax);
        int x = kLabelX, y = (style & kIconBitmap) ? height - label : (height - tm.tmHeight) / 2;
        if (checked) x += kPressOffset, y += kPressOffset;
        // A disabled button is marked once: by gray text, or, when an icon was drawn, by the frame
        // at the end, with the text left black.
        UiTextOut(dc, x, y, text, length, enabled || iconDrawn ? 0 : kGrayLabel);
        SelectObject(dc, oldFont);
    }
    if (style & kIconFlat) {
        CtlDrawBlackFrame(dc, &faceRect);
        if (checked) {
            const RECT inside{1, 1, faceRect.right - 1, faceRect.bottom - 1};
            InvertRect(dc, &inside);
        }
    } else if (framed) {
        CtlDrawButtonBevel(dc, &faceRect, 0, pressed, 1);
    }
    if (iconDrawn && !enabled && framed) UiDrawFocusFrame(dc, icon, WS_DISABLED | kIconInactive);
}

LRESULT CALLBACK CtlIconWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT: return CtlDefaultThenRepaint(window, message, wParam, lParam);
    case WM_PAINT: Paint(window); return 1;
    case WM_SETFONT:
        // Only the handle is kept, so the sender still owns the font and must keep it alive while
        // the control uses it.
        SetWindowLong(window, kIconFontLong,
                      static_cast<LONG>(winlayer::HandleValue(reinterpret_cast<HFONT>(wParam))));
        if (lParam) InvalidateRect(window, nullptr, TRUE);
        return 1;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(winlayer::HandleFromValue<HFONT>(
            static_cast<uint32_t>(GetWindowLong(window, kIconFontLong))));
    case WM_ERASEBKGND:
    case WM_GETDLGCODE: return 1;
    case BM_SETCHECK:
    // Both messages just store the word; nothing is invalidated, so the new look appears with the
    // next paint.
    case BM_SETSTATE: SetWindowWord(window, kIconCheckWord, static_cast<WORD>(wParam)); return 1;
    case WM_LBUTTONDOWN:
        if (!Enabled(GetWindowLong(window, GWL_STYLE))) return 1;
        SndPlayNamed("icons", 0);
        // The owner's handler runs inside this call and may destroy the control, so the window is
        // not used afterwards.
        SendMessage(GetParent(window), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(window)), 0);
        return 1;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}
