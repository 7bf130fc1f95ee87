// The slider's picture: groove, ticks and thumb, drawn into the shared back buffer; owner-drawn
// sliders leave it to their parent.
#include "ui/slider.h"

#include "image/palette.h"
#include "ui/control_protocol.h"
#include "ui/face_drawing.h"
#include "win/win32.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlack = 0;
constexpr int kFocusedFace = 8, kPlainFace = 12, kRaised = 1;

bool Horizontal(const SliderState* s) {
    return (s->style & kSliderHorizontal) != 0;
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Lets the parent draw. The item rectangle runs along the track and spans the whole client across
// it, and itemData holds the thumb centre, x in the low word and y in the high word. CtlType is 0,
// so the parent has to recognise the slider by its id or window. The structure can live on the
// stack because SendMessage waits for the parent to finish.
void OwnerDraw(HWND slider, const SliderState* s, HDC dc, int width, int height) {
    DRAWITEMSTRUCT item{};
    item.CtlType = 0;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(slider));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = s->focus ? ODS_FOCUS : 0;
    item.hwndItem = slider;
    item.hDC = dc;
    item.rcItem = Horizontal(s) ? RECT{s->trackStartX, 0, s->trackEndX, height}
                                : RECT{0, s->trackStartY, width, s->trackEndY};
    // Going through uint32_t keeps the upper half of a 64-bit itemData zero even when the high
    // word has its top bit set.
    item.itemData = static_cast<ULONG_PTR>(static_cast<uint32_t>(
        MAKELONG(static_cast<WORD>(s->thumbX), static_cast<WORD>(s->thumbY))));
    SendMessage(GetParent(slider), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

// The groove, 2 pixels on the client's middle line, in a sunken ring; red from the minimum's
// end to the thumb, black beyond.
void DrawGroove(const SliderState* s, HDC dc, int width, int height) {
    const bool across = Horizontal(s);
    const RECT groove = across ? RECT{s->trackStartX, height / 2 - 1, s->trackEndX, height / 2 + 1}
                               : RECT{width / 2 - 1, s->trackStartY, width / 2 + 1, s->trackEndY};
    const RECT ring{groove.left - 1, groove.top - 1, groove.right + 1, groove.bottom + 1};
    CtlDrawRings(dc, CtlShadowColor, CtlHighlightColor, &ring, 1, 0);
    const bool reversed = (s->style & kSliderReversed) != 0;
    // The whole groove gets the first colour and the part past the thumb is painted over: with a
    // track from 4 to 96 and the thumb at 50, 4 to 50 is red and 50 to 96 black. Reversing swaps
    // the colours because the minimum is then at the far end.
    Fill(dc, groove, reversed ? kBlack : kRed);
    RECT beyond = groove;
    if (across)
        beyond.left = s->thumbX;
    else
        beyond.top = s->thumbY;
    if (beyond.left < beyond.right && beyond.top < beyond.bottom)
        Fill(dc, beyond, reversed ? kRed : kBlack);
}

void DrawTicks(const SliderState* s, HDC dc, COLORREF colour) {
    if (s->step <= 0) return;
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const bool across = Horizontal(s), below = (s->style & kSliderTicksBelow) != 0;
    const int offset = s->groove / 2 + 3;
    const int length = across ? s->thumbHeight / 2 : s->thumbWidth / 2;
    const int direction = below ? 1 : -1;
    for (int pass = 0; pass < 2; ++pass) {
        const int32_t spacing = pass == 0 ? s->majorTick : s->minorTick;
        const int tickLength = pass == 0 ? length : length / 2;
        if (spacing <= 0) continue;
        // Ticks are placed by moving the thumb of a copy, so they line up with real thumb
        // positions and the slider's own state is untouched. A tick between two steps falls on the
        // lower one: with minimum 0 and step 10, value 5 is drawn where 0 is.
        SliderState at = *s;
        // The counter is 64-bit so that adding the spacing near the largest int32_t ends the loop
        // instead of wrapping.
        for (int64_t v = s->minimum; v <= s->maximum; v += spacing) {
            at.value = static_cast<int32_t>(v);
            CtlSliderValueToPoint(&at);
            if (across) {
                const int y = at.trackStartY + direction * offset;
                MoveToEx(dc, at.thumbX, y, nullptr);
                LineTo(dc, at.thumbX, y + direction * tickLength);
            } else {
                const int x = at.trackStartX + direction * offset;
                MoveToEx(dc, x, at.thumbY, nullptr);
                LineTo(dc, x + direction * tickLength, at.thumbY);
            }
        }
    }
    // The pen must be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

// Paints from back to front: background, groove, ticks, then the thumb over them. The palette is
// selected before any colour is used and put back at the end. The owner-drawn path leaves before
// all this, so the parent gets the DC with no palette or background prepared.
void CtlSliderDraw(HWND slider, const SliderState* s, HDC dc, int width, int height) {
    if (!s || !dc) return;
    // Compared with the full mask, so that a style sharing only some of its bits does not count as
    // owner-drawn.
    if ((s->style & kSliderOwnerDrawn) == kSliderOwnerDrawn) {
        OwnerDraw(slider, s, dc, width, height);
        return;
    }
    HPALETTE previous = SelectPalette(dc, PalGetDisplayPalette(), FALSE);
    RealizePalette(dc);
    const RECT client{0, 0, width, height};
    const LONG track = GetWindowLong(slider, kSliderTrackColorLong);
    if (track == -1)
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    else
        Fill(dc, client, static_cast<COLORREF>(track));
    DrawGroove(s, dc, width, height);
    const LONG tick = GetWindowLong(slider, kSliderTickColorLong);
    DrawTicks(s, dc, tick == -1 ? CtlShadowColor : static_cast<COLORREF>(tick));
    // The far edges are the near ones plus the full size, so odd sizes lose no pixel: width 9 at
    // 50 covers 46 to 55.
    const RECT thumb{s->thumbX - s->thumbWidth / 2, s->thumbY - s->thumbHeight / 2,
                     s->thumbX - s->thumbWidth / 2 + s->thumbWidth,
                     s->thumbY - s->thumbHeight / 2 + s->thumbHeight};
    CtlDrawButtonFace(slider, dc, &thumb, s->focus ? kFocusedFace : kPlainFace, kRaised);
    SelectPalette(dc, previous, FALSE);
}
