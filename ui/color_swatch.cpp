/*
 * Draws one or two framed colour boxes, after adapting each stored colour to the pixel type of the
 * current document's page. Paint gets its colours by sending the control kSwatchQueryColor, which
 * reads the window long and passes it through CtlSwatchShownColor, so another sender of that
 * message learns the same colour that is drawn. The check state is held as decimal window text.
 */
#include "ui/color_swatch.h"

#include <cstdio>
#include <cstdlib>

#include "core/ui_draw.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "image/palette.h"
#include "image/pixel_types.h"
#include "image/pixels.h"
#include "ui/control_protocol.h"
#include "ui/face_drawing.h"
#include "win/win32.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF, kBlack = 0;

void FrameAndFill(HWND swatch, HDC dc, const RECT& r, int second) {
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const RECT inside{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    const COLORREF colour =
        static_cast<COLORREF>(SendMessage(swatch, kSwatchQueryColor, second ? 1 : 0, 0));
    CtlFillColor(dc, &inside, colour);
}

void Paint(HWND swatch) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(swatch, &ps);
    if (!dc) return;
    RECT c;
    GetClientRect(swatch, &c);
    const int w = c.right, h = c.bottom;
    const long style = GetWindowLong(swatch, GWL_STYLE);
    // The display palette is selected and realized before any filling so that colours map through
    // it on a palette device; the previous one goes back before EndPaint.
    HPALETTE previous = SelectPalette(dc, PalGetDisplayPalette(), FALSE);
    RealizePalette(dc);
    if (style & kSwatchTwo) {
        // The second box is drawn first so that the first overlaps it. With a 50 by 40 client the
        // steps are 51 / 5 = 10 and 41 / 5 = 8, giving (10, 0)-(50, 32) behind and (0, 8)-(40, 40)
        // in front.
        FrameAndFill(swatch, dc, RECT{(w + 1) / 5, 0, w, h - (h + 1) / 5}, 1);
        FrameAndFill(swatch, dc, RECT{0, (h + 1) / 5, w - (w + 1) / 5, h}, 0);
    } else {
        FrameAndFill(swatch, dc, c, 0);
    }
    SelectPalette(dc, previous, FALSE);
    UiDrawFocusFrame(dc, swatch, WS_DISABLED | kSwatchInactive);
    EndPaint(swatch, &ps);
}

// BM_SETCHECK: the check state is the window text, as an unsigned decimal.
void SetCheck(HWND swatch, WPARAM value) {
    char text[24]{};
    GetWindowText(swatch, text, sizeof text);
    // Text that does not start with a number reads as 0, so setting 0 on it changes nothing.
    const auto shown = static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
    const auto wanted = static_cast<uint32_t>(value);
    if (shown == wanted) return;
    char number[24];
    std::snprintf(number, sizeof number, "%u", wanted);
    SetWindowText(swatch, number);
    InvalidateRect(swatch, nullptr, FALSE);
    UpdateWindow(swatch);
}

} // namespace

COLORREF CtlSwatchShownColor(COLORREF colour, int second) {
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    if (!page) return colour;
    if (page->type == kPix1Bit) return second ? kBlack : kWhite;
    if (page->type == kPixGray) {
        const uint8_t rgb[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
        uint32_t gray = 0;
        PixFromRgb(page, rgb, &gray);
        // Keeps the low byte as the gray level, which is then repeated in all three channels.
        gray &= 0xFF;
        return RGB(gray, gray, gray);
    }
    return colour;
}

LRESULT CALLBACK CtlSwatchWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kSwatchQueryColor: {
        const int second = wParam != 0;
        const auto colour = static_cast<COLORREF>(
            GetWindowLong(window, second ? kSwatchSecondLong : kSwatchFirstLong));
        return static_cast<LRESULT>(CtlSwatchShownColor(colour, second));
    }
    case WM_PAINT: Paint(window); return 1;
    case BM_SETCHECK:
    case BM_SETSTATE: SetCheck(window, wParam); return 1;
    case WM_ENABLE:
    case WM_SETTEXT: return CtlDefaultThenRepaint(window, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ERASEBKGND:
    case WM_GETDLGCODE:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_DESTROY: return 1; // nothing ever takes the capture
    // The repaint selects and realizes the palette again.
    case WM_PALETTECHANGED: InvalidateRect(window, nullptr, FALSE); return 1;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}
