/*
 * Draws and measures the typed text, and shapes the caret that stands behind it. TextDraw sets up
 * the device context and, for the whole text, restarts pen, matrix and bounds from the origin;
 * TextDrawChar then puts each character at the pen, moves the pen on and widens the bounds. A
 * single character continues from the state the last whole pass left in the shared TextInput, so a
 * whole pass must come first. Pen and bounds stay in unrotated picture coordinates and go through
 * the matrix, and on screen also through the view, when they are used. TextOverlay repeats the
 * whole drawing when the window is repainted.
 */
#include "tools/text/text_draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/affine.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "image/frame.h"
#include "image/palette.h"
#include "image/pixel_types.h"
#include "resources/resource.h"
#include "tools/text/font_list.h"
#include "tools/text/text_engine.h"

namespace {

constexpr int32_t kLightGray = 204;

int32_t PageDpi() {
    PictureDoc* doc = PicWndCurrentDoc();
    ImageFrame* page = doc ? ObjImage(DocFirstObject(doc)) : nullptr;
    return page ? FrameGetDpi(page) : 75;
}

int32_t PageBytes() {
    PictureDoc* doc = PicWndCurrentDoc();
    ImageFrame* page = doc ? ObjImage(DocFirstObject(doc)) : nullptr;
    return page ? PixBytesPerPixel(FrameGetType(page)) : 3;
}

// The colour text shows in on the screen: white is drawn light gray to stay visible on paper.
COLORREF ScreenColour() {
    const ColorRecord& c = TextGetInput().colour;
    uint8_t r = c.red, g = c.green, b = c.blue;
    // On a page of at most one byte per pixel the gray value is shown. This comes before the test
    // for white, so a colour whose gray is 255 is also drawn light gray.
    if (PageBytes() <= 1) r = g = b = uint8_t(c.gray);
    if (r == 255 && g == 255 && b == 255) r = g = b = kLightGray;
    return PALETTERGB(r, g, b);
}

Fixed AngleFixed(int32_t degrees) {
    return Fixed(degrees) * kFixedOne;
}

// s(v): the side of a square whose diagonal is v.
int32_t Diagonal(int32_t v) {
    return FixSqrt(v * v / 2);
}

} // namespace

int32_t TextPixelHeight(int32_t size, int32_t dpi, Fixed scale) {
    if (dpi == 5) dpi = 50;
    // The division drops its fraction before the scale is applied: size 10 at 75 dpi gives 750 /
    // 72 = 10 pixels, and 20 at double scale.
    return std::clamp(FixMul(size * dpi / 72, scale), 0, 16384);
}

// An index outside the list is allowed and yields a font with default attributes. The caller owns
// the font and must delete it.
HFONT TextMakeFont(int32_t fontIndex, int32_t size, Fixed scale, int quick) {
    const FontList& list = TextFontList();
    const FontListEntry* entry = list.entries && fontIndex >= 0 && fontIndex < list.count
                                     ? &list.entries[fontIndex]
                                     : nullptr;
    const int32_t h = TextPixelHeight(size, PageDpi(), scale);
    // A negative height asks for the height of the characters without internal leading. GDI counts
    // angles counterclockwise in tenths of a degree, so an angle of 90 becomes -900.
    return CreateFont(-h, 0, -10 * TextAngle(fontIndex), 0, FW_NORMAL, 0, 0, 0,
                      entry ? entry->charSet : DEFAULT_CHARSET, OUT_CHARACTER_PRECIS,
                      CLIP_DEFAULT_PRECIS, quick ? DRAFT_QUALITY : PROOF_QUALITY,
                      entry ? entry->pitchAndFamily : 0, entry ? entry->faceName : "");
}

void TextDrawChar(HDC dc, int character, const TEXTMETRIC* tm, int measureOnly, int screen,
                  const InclusiveRect* clip) {
    TextInput& in = TextGetInput();
    if (character == 13) {
        POINT offset{0, tm->tmHeight + tm->tmExternalLeading};
        int32_t x = offset.x, y = offset.y;
        if (const int32_t angle = TextAngle(TextGetSettings().fontIndex)) {
            AffineMatrix turn;
            MatIdentity(&turn);
            MatRotate(&turn, AngleFixed(angle), AngleFixed(angle));
            MatMapPoint(&turn, &offset, &x, &y);
        }
        in.penX = in.originX + x;
        in.penY = in.originY + y;
        return;
    }
    // Characters the font doesn't have are both measured and drawn as its default character, so
    // the pen stays in step with the output.
    if (character < tm->tmFirstChar || character > tm->tmLastChar) character = tm->tmDefaultChar;
    const char glyph = char(character);
    int32_t a = 0, b = 0, c = 0;
    ABC abc{};
    // a and c are the spaces before and after the glyph and b is its body. A negative a or c means
    // that the glyph reaches over its neighbour.
    if (GetCharABCWidths(dc, UINT(uint8_t(glyph)), UINT(uint8_t(glyph)), &abc)) {
        a = abc.abcA;
        b = int32_t(abc.abcB);
        c = abc.abcC;
    } else {
        INT w = 0;
        GetCharWidth(dc, UINT(uint8_t(glyph)), UINT(uint8_t(glyph)), &w);
        // Without ABC widths, a margin p on both sides stands in for unknown overhang and cancels
        // out in the advance. With w = 8 and a height of 16, p is 8: b = 24 and a = c = -8, so the
        // pen moves 8 while the bounds reach 8 further on each side.
        const int32_t p = std::max<int32_t>(tm->tmOverhang, tm->tmHeight / 2);
        b = w + 2 * p;
        a = c = -p;
    }
    if (!measureOnly) {
        // The matrix turns only the position of the glyph; the glyph itself is turned by the font.
        const POINT pen{in.penX, in.penY};
        int32_t px = 0, py = 0;
        MatMapPoint(&in.matrix, &pen, &px, &py);
        if (screen) {
            ViewPictureToWindow(&px, &py);
            // Saving and restoring limits the clip to this one character, so clips don't pile up
            // on the device context. The + 1 turns the inclusive edges into GDI's exclusive ones.
            const int saved = SaveDC(dc);
            if (clip)
                IntersectClipRect(dc, clip->left, clip->top, clip->right + 1, clip->bottom + 1);
            TextOut(dc, px, py, &glyph, 1);
            RestoreDC(dc, saved);
        } else {
            TextOut(dc, px, py, &glyph, 1);
        }
    }
    InclusiveRect& r = in.bounds;
    in.penX += a;
    r.left = std::min(r.left, in.penX);
    in.penX += b;
    // The right edge is taken before and after c: a negative c would otherwise cut off the glyph's
    // overhang, and a positive one the space behind it.
    r.right = std::max(r.right, in.penX);
    in.penX += c;
    r.right = std::max(r.right, in.penX);
    r.top = std::min(r.top, in.penY - tm->tmAscent);
    int32_t e = in.penY + tm->tmDescent;
    // A glyph extent taller than the font's height lowers the bottom by the difference: 18 against
    // 16 adds 2.
    SIZE extent{};
    if (GetTextExtentPoint(dc, &glyph, 1, &extent) && extent.cy > tm->tmHeight)
        e += extent.cy - tm->tmHeight;
    r.bottom = std::max(r.bottom, e);
    // Measured characters count too. TextDraw takes 0 to mean that there is nothing to erase.
    ++in.drawn;
}

int TextDraw(HWND window, HDC dc, int draw, int character, int screen, int measureOnly, Fixed scale,
             int quick) {
    TextInput& in = TextGetInput();
    TextSettings& settings = TextGetSettings();
    // Drawing over a visible caret would leave traces of it, since the system draws it by
    // inverting pixels.
    if (screen && !measureOnly && in.caretShown) HideCaret(window);
    if (!draw) {
        if (in.drawn == 0) return 1;
        // The repaint must run without TextOverlay, which would draw the text straight back. It is
        // installed again once the window has been updated.
        PicWndSetOverlay(window, in.previousOverlay);
        InclusiveRect text = in.bounds;
        ++text.right;
        ++text.bottom;
        InclusiveRect mapped{}, shown{};
        MatMapRect(&in.matrix, &text, &mapped);
        ViewPictureRectToWindow(&mapped, &shown);
        const RECT area{shown.left, shown.top, shown.right + 1, shown.bottom + 1};
        InvalidateRect(window, &area, FALSE);
        PicWndUpdate(window);
        PicWndSetOverlay(window, TextOverlay);
        in.drawn = 0;
        return 1;
    }
    HDC use = dc ? dc : GetDC(window);
    if (!use) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return 0;
    }
    PictureView* view = PicWndViewOf(window);
    // A scale of 0 means the zoom of the view on screen, and full size elsewhere.
    if (!scale) scale = screen && view && view->scaleOut ? view->scaleOut : kFixedOne;
    HFONT font = TextMakeFont(settings.fontIndex, settings.size, scale, quick);
    if (!font) {
        if (!dc) ReleaseDC(window, use);
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return 0;
    }
    HPALETTE oldPalette = nullptr;
    COLORREF colour = RGB(255, 255, 255);
    if (screen) {
        if (HPALETTE palette = PalGetDisplayPalette()) {
            // TRUE selects it as a background palette, so the text doesn't claim system colours
            // from the picture.
            oldPalette = SelectPalette(use, palette, TRUE);
            RealizePalette(use);
        }
        if (character == kTextWhole && in.length > 0) TextRefreshColour();
        colour = ScreenColour();
    }
    // The old settings are kept because the device context may be the caller's, who gets it back
    // as it was.
    const COLORREF oldColour = SetTextColor(use, colour);
    // Makes the y of the pen the baseline, as the bounds assume when they add ascent and descent.
    const UINT oldAlign = SetTextAlign(use, TA_BASELINE);
    const int oldMode = SetBkMode(use, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(use, font);
    TEXTMETRIC tm{};
    GetTextMetrics(use, &tm);
    InclusiveRect clip{};
    if (screen && view) clip = view->windowRect;
    const InclusiveRect* clipping = screen && view ? &clip : nullptr;
    if (character != kTextWhole) {
        TextDrawChar(use, character, &tm, measureOnly, screen, clipping);
    } else {
        in.penX = in.originX;
        in.penY = in.originY;
        MatIdentity(&in.matrix);
        if (const int32_t angle = TextAngle(settings.fontIndex)) {
            // Turns about the origin: it is moved to 0,0, the rotation is applied, and it is moved
            // back, so the first pen position stays where it is.
            MatTranslate(&in.matrix, -in.originX, -in.originY);
            MatRotate(&in.matrix, AngleFixed(angle), AngleFixed(angle));
            MatTranslate(&in.matrix, in.originX, in.originY);
        }
        // Top and bottom start reversed, so the first character sets both.
        in.bounds = InclusiveRect{in.penX, 32767, in.penX, -32767};
        in.drawn = 0;
        for (int32_t i = 0; i < in.length; ++i)
            TextDrawChar(use, uint8_t(in.buffer[i]), &tm, measureOnly, screen, clipping);
    }
    if (screen && !measureOnly) TextCaret(window, use);
    SetTextColor(use, oldColour);
    SetTextAlign(use, oldAlign);
    SetBkMode(use, oldMode);
    // The font must leave the device context before it can be deleted.
    SelectObject(use, oldFont);
    DeleteObject(font);
    if (oldPalette) SelectPalette(use, oldPalette, TRUE);
    if (!dc) ReleaseDC(window, use);
    return 1;
}

// Called twice by TextCaret: without bits it only gives size and position, from which the caller
// sizes the buffer for the second call.
TextCaretShape TextCaretShapeFor(int32_t angle, const TEXTMETRIC* tm, int32_t x, int32_t y,
                                 uint8_t* bits) {
    // Brings the angle into 0 to 359, negative ones included: -90 becomes 270. The branches below
    // are sectors of about 45 degrees around the multiples of 45.
    angle = ((angle % 360) + 360) % 360;
    const int32_t ascent = tm->tmAscent, descent = tm->tmDescent, height = tm->tmHeight;
    const int32_t side = Diagonal(height);
    enum { kSolid, kFromTopLeft, kFromTopRight } line = kSolid;
    TextCaretShape s{x, y, 2, height, 0};
    if (angle >= 338 || angle <= 22) {
        // Upright text: with the pen at y = 100 and an ascent of 12 the caret's top is 89, so its
        // twelfth row is the baseline.
        s.y += 1 - ascent;
    } else if (angle <= 67) {
        s.y += 1 - side;
        s.width = s.height = side;
        line = kFromTopRight;
    } else if (angle <= 112) {
        // Here the line runs downwards, so the caret lies flat, with the descent left of the pen
        // and the ascent right of it: x = 50 and a descent of 4 start it at 47.
        s.x += 1 - descent;
        s.width = height;
        s.height = 2;
    } else if (angle <= 157) {
        s.x += 1 - descent;
        s.width = s.height = side;
        line = kFromTopLeft;
    } else if (angle <= 202) {
        s.x -= 1;
        s.y += 1 - descent;
    } else if (angle <= 247) {
        s.x -= 1;
        s.y += 1 - descent;
        s.width = s.height = side;
        line = kFromTopRight;
    } else if (angle <= 292) {
        s.y -= 1;
        s.x += 1 - ascent;
        s.width = height;
        s.height = 2;
    } else {
        s.x += 1 - Diagonal(ascent);
        s.y -= Diagonal(ascent) + 1;
        s.width = s.height = side;
        line = kFromTopLeft;
    }
    s.width = std::max(s.width, 1);
    s.height = std::max(s.height, 1);
    // CreateBitmap expects rows padded to 16 bits: a width of 17 takes 4 bytes.
    s.rowBytes = (s.width + 15) / 16 * 2;
    if (!bits) return s;
    std::memset(bits, 0, size_t(s.rowBytes) * size_t(s.height));
    for (int32_t row = 0; row < s.height; ++row) {
        uint8_t* out = bits + size_t(row) * size_t(s.rowBytes);
        int32_t first = 0, last = s.width - 1;
        // The slanted carets are three pixels thick in each row, and the loop below cuts off what
        // lies outside: row 0 from the top left would cover -1 to 1 and sets 0 and 1.
        if (line == kFromTopLeft) first = row - 1, last = first + 2;
        if (line == kFromTopRight) first = s.width - 2 - row, last = first + 2;
        for (int32_t col = std::max(first, 0); col <= std::min(last, s.width - 1); ++col)
            out[col / 8] |= uint8_t(0x80 >> (col % 8));
    }
    return s;
}

void TextCaret(HWND window, HDC dc) {
    TextInput& in = TextGetInput();
    // The caret has to go before its bitmap, which it uses as long as it exists. With a null
    // window the function ends after this removal.
    if (in.caretShown) {
        DestroyCaret();
        in.caretShown = 0;
    }
    if (in.caretBitmap) DeleteObject(in.caretBitmap);
    in.caretBitmap = nullptr;
    if (!window) return;
    const TextSettings& settings = TextGetSettings();
    PictureView* view = PicWndViewOf(window);
    // Made only for its metrics, at the zoom of the view, so that the caret matches the height of
    // the text on screen.
    HFONT font = TextMakeFont(settings.fontIndex, settings.size,
                              view && view->scaleOut ? view->scaleOut : kFixedOne, 1);
    HDC use = dc ? dc : GetDC(window);
    if (!font || !use) {
        if (font) DeleteObject(font);
        if (use && !dc) ReleaseDC(window, use);
        return;
    }
    HGDIOBJ old = SelectObject(use, font);
    TEXTMETRIC tm{};
    GetTextMetrics(use, &tm);
    SelectObject(use, old);
    DeleteObject(font);
    if (!dc) ReleaseDC(window, use);
    const POINT pen{in.penX, in.penY};
    int32_t x = 0, y = 0;
    MatMapPoint(&in.matrix, &pen, &x, &y);
    ViewPictureToWindow(&x, &y);
    const TextCaretShape shape =
        TextCaretShapeFor(TextAngle(settings.fontIndex), &tm, x, y, nullptr);
    std::vector<uint8_t> bits(size_t(shape.rowBytes) * size_t(shape.height));
    TextCaretShapeFor(TextAngle(settings.fontIndex), &tm, x, y, bits.data());
    in.caretBitmap = CreateBitmap(shape.width, shape.height, 1, 1, bits.data());
    // If this fails, caretShown stays 0 and a bitmap already made is deleted by the next call.
    if (!in.caretBitmap || !CreateCaret(window, in.caretBitmap, shape.width, shape.height)) return;
    SetCaretPos(shape.x, shape.y);
    ShowCaret(window);
    in.caretShown = 1;
}

void TextOverlay(HDC dc, const InclusiveRect* rect) {
    TextInput& in = TextGetInput();
    // The scale of 0 picks up the current zoom, and the last 0 asks for proof quality. The overlay
    // that was there before is called afterwards, also when no text is active.
    if (HWND window = PicWndCurrentWindow(); window && in.active)
        TextDraw(window, dc, 1, kTextWhole, 1, 0, 0, 0);
    if (in.previousOverlay) in.previousOverlay(dc, rect);
}
