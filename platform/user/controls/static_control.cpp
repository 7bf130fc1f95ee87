// The "STATIC" control: text, frames and rectangles, icons and bitmaps.
#include <cstdlib>

#include "control_common.h"
#include "internal/cursor.h"
#include "platform/user/dialog_internal.h"
#include "win/module.h"

namespace winlayer {
namespace {

// Draws the STATIC control and answers its messages. staticProc fetches the window's StaticData
// through ControlData, loads a named image on WM_CREATE and WM_SETTEXT, and passes WM_PAINT to
// paint, which chooses the drawing by the type bits of the style. An image comes either from a
// resource name or from a caller through STM_SETIMAGE and STM_SETICON, and ownsImage tells
// dropImage whether to delete it. WM_NCDESTROY must drop the image before it forgets the record,
// since the record holds the handle.
struct StaticData {
    HFONT font = nullptr;
    HANDLE image = nullptr;
    UINT imageType = IMAGE_BITMAP;
    bool ownsImage = false; // a bitmap it loaded itself, deleted with it
};

// Leaves the record with no image and no ownership, so a second call does nothing. An icon or a
// caller's image is forgotten without being deleted.
void dropImage(StaticData& d) {
    if (d.ownsImage) DeleteObject(d.image);
    d.image = nullptr;
    d.ownsImage = false;
}

// An image static takes its image's size, unless it centres the image in its own.
void fitToImage(HWND w, const StaticData& d) {
    if (GetWindowLong(w, GWL_STYLE) & SS_CENTERIMAGE) return;
    int width = 0, height = 0;
    if (d.imageType == IMAGE_ICON) {
        const CursorImage* icon = CursorGetImage(static_cast<HICON>(d.image));
        if (icon) width = icon->width, height = icon->height;
    } else {
        BITMAP info;
        if (d.image && GetObject(d.image, sizeof info, &info))
            width = info.bmWidth, height = info.bmHeight;
    }
    // An image that cannot be measured leaves both sides at 0, and the window then keeps its size.
    if (width > 0 && height > 0)
        SetWindowPos(w, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// SS_ICON and SS_BITMAP statics show the resource their text names ("#id" for an id): from
// their instance, or for icons the system's.
void loadNamedImage(HWND w, StaticData& d, DWORD type, LPCSTR name) {
    // Text statics come through here on each text change too and leave at this test. Empty text
    // keeps the image already shown.
    if (!name || !*name || (type != SS_ICON && type != SS_BITMAP)) return;
    auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(w, GWLP_HINSTANCE));
    HANDLE image = nullptr;
    if (type == SS_ICON) {
        image = LoadIcon(instance, name);
        // The name is still a string here, and load finds system images by number only. "#32514"
        // therefore becomes the id 32514 before the second try.
        if (!image && name[0] == '#')
            image = LoadIcon(nullptr, MAKEINTRESOURCE(std::atoi(name + 1)));
    } else {
        image = LoadBitmap(instance, name);
    }
    // A failed load keeps the old image, because dropImage runs only once the new one is in hand.
    if (!image) return;
    dropImage(d);
    d.image = image;
    d.imageType = type == SS_ICON ? IMAGE_ICON : IMAGE_BITMAP;
    // LoadIcon gives out shared handles that other code may hold, so only a bitmap is marked for
    // deletion.
    d.ownsImage = type == SS_BITMAP;
    fitToImage(w, d);
}

void paintBitmap(HDC dc, HBITMAP bitmap) {
    BITMAP info;
    if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return;
    HDC memory = CreateCompatibleDC(dc);
    // The bitmap is selected out again before DeleteDC, so that it is free for the next paint or
    // for DeleteObject.
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

// Works in stages, each returning when it has drawn: plain rectangles and frames, then images,
// then owner-drawn items, and text for whatever type is left.
void paint(HWND w, HDC dc) {
    StaticData& d = ControlData<StaticData>(w);
    DWORD style = static_cast<DWORD>(GetWindowLong(w, GWL_STYLE));
    RECT r;
    GetClientRect(w, &r);
    DWORD type = style & SS_TYPEMASK;
    switch (type) {
    case SS_BLACKRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW)); return;
    case SS_WHITERECT: FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW)); return;
    case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOW)); return;
    default: break;
    }
    // Asked for only now, because the six types above use fixed system brushes. A null brush
    // leaves the background as it is.
    HBRUSH brush = ControlColour(w, dc, WM_CTLCOLORSTATIC);
    if (type == SS_ICON || type == SS_BITMAP) {
        if (brush) FillRect(dc, &r, brush);
        if (type == SS_ICON)
            DrawIcon(dc, 0, 0, static_cast<HICON>(d.image));
        else
            paintBitmap(dc, static_cast<HBITMAP>(d.image));
        return;
    }
    if (type == SS_OWNERDRAW) {
        // The parent draws the whole item, background included. The structure lives on this stack
        // frame, which is enough because SendMessage returns only after the parent has handled it.
        DRAWITEMSTRUCT item{ODT_STATIC,
                            static_cast<UINT>(GetDlgCtrlID(w)),
                            0,
                            ODA_DRAWENTIRE,
                            IsWindowEnabled(w) ? 0u : static_cast<UINT>(ODS_DISABLED),
                            w,
                            dc,
                            r,
                            0};
        SendMessage(GetParent(w), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        return;
    }
    if (brush) FillRect(dc, &r, brush);
    // At most 1023 characters are drawn, as the last byte holds the terminator.
    char text[1024];
    int length = GetWindowText(w, text, sizeof text);
    if (length <= 0) return;
    UINT format = DT_EXPANDTABS;
    switch (type) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    // Assigned rather than added, so a simple static also loses DT_EXPANDTABS.
    case SS_SIMPLE: format = DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: break;
    default: format |= DT_WORDBREAK; break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DT_VCENTER has an effect only together with DT_SINGLELINE.
    if (style & SS_CENTERIMAGE) format |= DT_SINGLELINE | DT_VCENTER;
    // Must follow ControlColour, whose message lets the handler set a text colour in the same DC;
    // grey has to win for a disabled control.
    if (!IsWindowEnabled(w)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    HGDIOBJ oldFont = d.font ? SelectObject(dc, d.font) : nullptr;
    DrawText(dc, text, length, &r, format);
    if (oldFont) SelectObject(dc, oldFont);
}

LRESULT CALLBACK staticProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    StaticData& d = ControlData<StaticData>(w);
    DWORD style = static_cast<DWORD>(GetWindowLong(w, GWL_STYLE));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // A DC in wParam belongs to the sender and is drawn on as it is. BeginPaint and EndPaint
        // are used as a pair only when there is none.
        HDC dc = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(w, &ps);
        paint(w, dc);
        if (!wParam) EndPaint(w, &ps);
        return 0;
    }
    // Reports the background as erased, since paint does the filling itself.
    case WM_ERASEBKGND: return 1;
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        loadNamedImage(w, d, style & SS_TYPEMASK, cs ? cs->lpszName : nullptr);
        return 0;
    }
    case WM_SETTEXT: {
        // The default stores the text first, because paint reads it back with GetWindowText.
        LRESULT r = DefWindowProc(w, message, wParam, lParam);
        loadNamedImage(w, d, style & SS_TYPEMASK, reinterpret_cast<LPCSTR>(lParam));
        InvalidateRect(w, nullptr, TRUE);
        return r;
    }
    case WM_SETFONT:
        // The font is borrowed: it is selected while painting and is not deleted with the control.
        d.font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d.font);
    case STM_SETIMAGE:
    case STM_SETICON: {
        HANDLE old = d.image;
        d.ownsImage = false; // the old image is the caller's now, the new one too
        // STM_SETICON carries the icon in wParam, while STM_SETIMAGE carries the image type there
        // and the handle in lParam.
        d.image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wParam : lParam);
        d.imageType = message == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wParam);
        fitToImage(w, d);
        InvalidateRect(w, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON: return reinterpret_cast<LRESULT>(d.image);
    // HTTRANSPARENT passes the mouse to the window beneath, so a static without SS_NOTIFY does not
    // take clicks.
    case WM_NCHITTEST: return (style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (style & SS_NOTIFY) ControlNotify(w, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (style & SS_NOTIFY) ControlNotify(w, STN_DBLCLK);
        return 0;
    case WM_ENABLE:
        if (style & SS_NOTIFY) ControlNotify(w, wParam ? STN_ENABLE : STN_DISABLE);
        InvalidateRect(w, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCDESTROY:
        dropImage(d);
        // d must not be used after this call; the default handling below works from the window
        // alone.
        ControlForget<StaticData>(w);
        break;
    default: break;
    }
    return DefWindowProc(w, message, wParam, lParam);
}

} // namespace

void RegisterStaticClass() {
    ControlRegisterClass("STATIC", staticProc, 6, IDC_ARROW);
}

} // namespace winlayer
