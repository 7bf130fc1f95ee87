// Fonts and text: CreateFont, TextOut, ExtTextOut, DrawText, extents and metrics.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/gdi/raster.h"
#include "win/errors.h"

using namespace gdi;

namespace {

// Falls back to a default FontFace when the DC's font handle yields no font object, so callers
// need no null test.
FontFace faceOf(Dc& dc) {
    FontObject* f = FontOf(dc.state.font);
    return f ? f->face : FontFace{};
}

// Sums the plain advances. The cast keeps characters above 127 from turning into negative codes.
int textWidth(const FontFace& face, const char* text, int count) {
    int w = 0;
    for (int i = 0; i < count; ++i) w += FontCharWidth(face, static_cast<unsigned char>(text[i]));
    return w;
}

// A negative count means the text ends at its first zero byte; null text has length 0 whatever the
// count.
int lengthOf(LPCSTR text, int count) {
    if (!text) return 0;
    return count < 0 ? int(std::strlen(text)) : count;
}

// The text's coverage in text space: x from the pen's start along the baseline, y down from the
// top of the cell. Only the part inside [view) is kept.
struct TextMask {
    int x0 = 0, y0 = 0; // text-space position of coverage[0]
    int width = 0, height = 0;
    // One byte per pixel, 0 to 255, row after row with no padding. A mask with nothing to draw
    // keeps width 0, which drawText tests for.
    std::vector<uint8_t> coverage;
};

// Fills the line's rows from column from up to, but not including, to. Both ranges are cut to the
// mask first, so an empty mask or a line outside it writes nothing.
void maskLine(TextMask& m, FontLine line, int from, int to) {
    for (int y = std::max(line.first, m.y0); y < std::min(line.first + line.count, m.y0 + m.height);
         ++y)
        for (int x = std::max(from, m.x0); x < std::min(to, m.x0 + m.width); ++x)
            m.coverage[size_t(y - m.y0) * size_t(m.width) + size_t(x - m.x0)] = 255;
}

// Works in two passes over the text: the first finds the box around the visible ink, the second
// merges the glyphs into a mask of just that size. Both must move the pen alike, or glyphs would
// land outside the box measured for them.
TextMask buildMask(const FontFace& face, const char* text, int count, const INT* advances,
                   int total, const RECT& view) {
    int ascent = FontAscent(face);
    GlyphCoverage scratch;
    // The mask holds the glyphs' ink (and the lines drawn along the text): the rest of the cell
    // has no coverage. Text without ink keeps the cell.
    const RECT cell{0, 0, total, face.cellHeight};
    const bool lined = face.underline || face.strikeOut;
    // Underline and strike-out run the full advance width, so lined text starts from the whole
    // cell. Otherwise the box starts inside out, and the first glyph's min and max give it real
    // edges.
    RECT bounds = lined ? cell : RECT{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    // Glyphs reach at most about a cell beyond their advance; those farther from the view are
    // not looked at.
    const int64_t reach = int64_t(face.cellHeight) * 2 + 64;
    // Caller-supplied advances may be negative, so the two pen positions are put in order before
    // the test. With a cell height of 16 the margin is 16 * 2 + 64 = 96 pixels on either side.
    auto near = [&](int64_t from, int64_t to) {
        return std::max(from, to) + reach > view.left && std::min(from, to) - reach < view.right;
    };
    int64_t pen = 0;
    for (int i = 0; i < count; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int64_t start = pen;
        // The pen moves before the test below, so a skipped glyph still takes up its room and
        // later ones stay in place.
        pen += advances ? advances[i] : FontCharWidth(face, c);
        if (!near(start, pen)) continue;
        const GlyphCoverage& g = FontGlyph(face, c, scratch);
        // Only the horizontal position is tested here; rows outside the view are cut off when the
        // box is intersected with it.
        if (g.width > 0 && start + g.left < view.right && start + g.left + g.width > view.left) {
            bounds.left = std::min<LONG>(bounds.left, LONG(start + g.left));
            bounds.right = std::max<LONG>(bounds.right, LONG(start + g.left + g.width));
            bounds.top = std::min<LONG>(bounds.top, ascent - g.top);
            bounds.bottom = std::max<LONG>(bounds.bottom, ascent - g.top + g.height);
        }
    }
    // The box is still inside out when no glyph with ink met the view.
    if (bounds.right <= bounds.left) bounds = cell;
    TextMask m;
    RECT kept = RectIntersection(bounds, view);
    // The returned mask has width 0 and no coverage, which drawText takes as no ink.
    if (kept.right <= kept.left || kept.bottom <= kept.top) return m;
    m.x0 = kept.left;
    m.y0 = kept.top;
    m.width = kept.right - kept.left;
    m.height = kept.bottom - kept.top;
    m.coverage.assign(size_t(m.width) * size_t(m.height), 0);
    pen = 0;
    for (int i = 0; i < count; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int64_t gx = pen;
        pen += advances ? advances[i] : FontCharWidth(face, c);
        if (!near(gx, pen)) continue;
        const GlyphCoverage& g = FontGlyph(face, c, scratch);
        // The glyph's columns that land inside the mask.
        const int64_t shift = gx + g.left - m.x0;
        // A negative shift means the glyph starts left of the mask: at -3 its columns 0 to 2 are
        // skipped.
        const int64_t colFirst = std::max<int64_t>(0, -shift);
        // The right side is cut in the same way: a glyph 8 wide at shift 5 in a mask 10 wide ends
        // at column 5. If colEnd is not above colFirst, the row loop does not run.
        const int64_t colEnd = std::min<int64_t>(g.width, m.width - shift);
        for (int row = 0; row < g.height && colFirst < colEnd; ++row) {
            int y = ascent - g.top + row - m.y0;
            if (y < 0 || y >= m.height) continue;
            uint8_t* out = &m.coverage[size_t(y) * size_t(m.width) + size_t(shift + colFirst)];
            const uint8_t* in = &g.coverage[size_t(row) * size_t(g.width) + size_t(colFirst)];
            // Glyph boxes can overlap, so the larger coverage wins. A plain copy would let the
            // empty part of one glyph erase its neighbour, and a sum could pass 255.
            for (int64_t k = 0; k < colEnd - colFirst; ++k) out[k] = std::max(out[k], in[k]);
        }
    }
    // The lines are drawn last at full coverage, from the pen's start to the summed advance, and
    // replace whatever glyph coverage lies there.
    if (face.underline) maskLine(m, FontUnderline(face), 0, total);
    if (face.strikeOut) maskLine(m, FontStrikeOut(face), 0, total);
    return m;
}

// A turn by the escapement: text space to surface offsets and back. Right angles are exact.
struct Turn {
    double cosine = 1, sine = 0;
    // The angle is in tenths of a degree, so 1800 is half a turn. The right angles are listed
    // because cos and sin of a rounded pi would leave tiny remainders instead of 0.
    explicit Turn(int tenths) {
        switch (tenths) {
        case 0: break;
        case 900: cosine = 0, sine = 1; break;
        case 1800: cosine = -1, sine = 0; break;
        case 2700: cosine = 0, sine = -1; break;
        default: {
            double a = tenths * 3.14159265358979323846 / 1800;
            cosine = std::cos(a);
            sine = std::sin(a);
        }
        }
    }
    // Counter-clockwise on the screen, whose y grows downwards.
    void toSurface(double u, double v, double& x, double& y) const {
        // At 900 the cosine is 0 and the sine 1, so a step of (1, 0) along the baseline becomes
        // (0, -1), straight up the screen.
        x = u * cosine + v * sine;
        y = -u * sine + v * cosine;
    }
    // The inverse of toSurface: at 900 the surface offset (0, -1) comes back as (1, 0).
    void toText(double x, double y, double& u, double& v) const {
        u = x * cosine - y * sine;
        v = x * sine + y * cosine;
    }
};

// Narrows the steps [*from, *to) of a run to those (give or take one) where the 16.16 position
// start + k x step lies in [0, end).
void narrowSteps(int64_t start, int64_t step, int64_t end, int64_t* from, int64_t* to) {
    // The position does not move along the run, so either every step qualifies or none does; none
    // is reported by making the range empty.
    if (step == 0) {
        if (start < 0 || start >= end) *to = *from;
        return;
    }
    // k where start + k x step crosses 0 and end, rounded down.
    auto floorDiv = [](int64_t a, int64_t b) {
        // C++ division rounds towards zero, so one is taken off when the signs differ and a
        // remainder is left: -7 / 2 gives -3, corrected to -4.
        return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
    };
    // With start at -2.0, step 1.0 and end 3.0 the crossings are 2 and 5, and the range becomes 1
    // to 6, a little wider than the true 2 to 4. The sampling loop must therefore still test each
    // position. A negative step swaps the crossings.
    int64_t lo = floorDiv(-start, step), hi = floorDiv(end - start, step);
    if (lo > hi) std::swap(lo, hi);
    *from = std::max(*from, lo - 1);
    *to = std::min(*to, hi + 2);
}

// Draws text whose reference point (text space ref) lies at surface point (px, py): an opaque
// background box first, then the glyphs in the text colour, blended by their coverage on
// true-colour surfaces and at half coverage or more elsewhere. Text ignores the DC's mix mode.
void drawText(Dc& dc, Surface& s, const Region& clip, int px, int py, double refX, double refY,
              const char* text, int count, const INT* advances, int total, bool opaque) {
    // The clip box is taken back into text space first, so that the mask is built just for what
    // can be seen. The area to draw is then turned forward to find the surface rows and columns to
    // visit, and one of three loops fills them.
    FontFace face = faceOf(dc);
    Turn turn(face.escapement);
    RECT clipBox = RegionBox(clip);
    if (clipBox.right <= clipBox.left || clipBox.bottom <= clipBox.top) return;
    // The clip box in text space, widened by a pixel for the sampling.
    double lo[2] = {1e18, 1e18}, hi[2] = {-1e18, -1e18};
    // Bit 0 of corner picks left or right and bit 1 top or bottom. All four corners are needed,
    // since after a turn any of them can be the outermost.
    for (int corner = 0; corner < 4; ++corner) {
        double x = double(corner & 1 ? clipBox.right : clipBox.left) - px;
        double y = double(corner & 2 ? clipBox.bottom : clipBox.top) - py;
        double u, v;
        turn.toText(x, y, u, v);
        u += refX;
        v += refY;
        lo[0] = std::min(lo[0], u), hi[0] = std::max(hi[0], u);
        lo[1] = std::min(lo[1], v), hi[1] = std::max(hi[1], v);
    }
    // Converting a double outside the range of int is undefined, so values are limited first. The
    // limit of 1e9 also leaves room for the extra pixel added below.
    auto clampInt = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
    RECT view{clampInt(std::floor(lo[0])) - 1, clampInt(std::floor(lo[1])) - 1,
              clampInt(std::ceil(hi[0])) + 1, clampInt(std::ceil(hi[1])) + 1};
    TextMask mask = buildMask(face, text, count, advances, total, view);
    // The background covers the full cell, not just the ink, and stays an empty rectangle for
    // transparent text.
    RECT box = opaque ? RectIntersection(RECT{0, 0, total, face.cellHeight}, view) : RECT{};
    RECT area = mask.width > 0 ? RECT{mask.x0, mask.y0, mask.x0 + mask.width, mask.y0 + mask.height}
                               : RECT{};
    // The area is the union of ink and background. The two cases are kept apart because an empty
    // rectangle at the origin would otherwise stretch the union to (0, 0).
    if (box.right > box.left && box.bottom > box.top)
        area = area.right > area.left
                   ? RECT{std::min(area.left, box.left), std::min(area.top, box.top),
                          std::max(area.right, box.right), std::max(area.bottom, box.bottom)}
                   : box;
    if (area.right <= area.left || area.bottom <= area.top) return;
    // The area's bounding box on the surface.
    double sl = 1e18, st = 1e18, sr = -1e18, sb = -1e18;
    for (int corner = 0; corner < 4; ++corner) {
        double x, y;
        turn.toSurface(double(corner & 1 ? area.right : area.left) - refX,
                       double(corner & 2 ? area.bottom : area.top) - refY, x, y);
        sl = std::min(sl, x + px), sr = std::max(sr, x + px);
        st = std::min(st, y + py), sb = std::max(sb, y + py);
    }
    // Rounding outwards keeps pixels that the turned area touches only in part.
    RECT target = RectIntersection(RECT{clampInt(std::floor(sl)), clampInt(std::floor(st)),
                                        clampInt(std::ceil(sr)), clampInt(std::ceil(sb))},
                                   clipBox);
    if (target.right <= target.left || target.bottom <= target.top) return;

    const bool trueColour = s.bitsPerPixel >= 16;
    const uint32_t textValue = DcColorValue(dc, s, dc.state.textColor);
    const uint32_t backValue = DcColorValue(dc, s, dc.state.bkColor);
    // The colours are read back from their device values, so blending starts from what the surface
    // can really show rather than from the requested colour.
    const uint32_t textRgb = SurfaceRgbOfValue(s, textValue);
    const uint32_t backRgb = SurfaceRgbOfValue(s, backValue);
    // Positions outside the mask count as uncovered. The sampling of turned text relies on this,
    // as it reads neighbours one pixel beyond the edge.
    auto coverageAt = [&](int x, int y) -> int {
        x -= mask.x0;
        y -= mask.y0;
        if (x < 0 || y < 0 || x >= mask.width || y >= mask.height) return 0;
        return mask.coverage[size_t(y) * size_t(mask.width) + size_t(x)];
    };
    // The whole-pixel loops cast refX to int, so a fractional reference point has to take the
    // sampled route.
    const bool level = face.escapement == 0 && refX == std::floor(refX);
    std::vector<uint32_t> row;
    // The text colour over an RGB colour by the coverage (0..255).
    auto mix = [textRgb](uint32_t base, int cover) {
        uint32_t mixed = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            int from = int((base >> shift) & 0xFF), to = int((textRgb >> shift) & 0xFF);
            // The 127 rounds the division: a channel going from 0 to 255 at coverage 128 gives
            // (255 * 128 + 127) / 255 = 128.
            mixed |= uint32_t(from + ((to - from) * cover + 127) / 255) << shift;
        }
        return mixed;
    };
    // The text over a true-colour pixel by the coverage (1..255).
    auto blend = [&](uint32_t& out, int cover) {
        // Full coverage stores the text's device value directly, which skips reading back and
        // converting the pixel.
        out =
            cover >= 255 ? textValue : SurfaceValueOfRgb(s, mix(SurfaceRgbOfValue(s, out), cover));
    };
    if (level && !opaque && trueColour) {
        // Level text without a background box: each row of the mask meets the surface one for
        // one; only the stretch between its first and last covered pixel is read and written.
        const int toColumn = int(refX) - px - mask.x0, toLine = int(refY) - py - mask.y0;
        for (int sy = target.top; sy < target.bottom; ++sy) {
            const int line = sy + toLine;
            if (line < 0 || line >= mask.height) continue;
            const uint8_t* cover = &mask.coverage[size_t(line) * size_t(mask.width)];
            ForClippedSpans(clip, sy, target.left, target.right, [&](int a, int b) {
                // These limits keep a + toColumn and b + toColumn within the mask's row, which the
                // trimming loops and the blend index without a further test.
                a = std::max(a, -toColumn);
                b = std::min(b, mask.width - toColumn);
                while (a < b && !cover[a + toColumn]) ++a;
                while (b > a && !cover[b - 1 + toColumn]) --b;
                if (a >= b) return;
                row.resize(size_t(b - a));
                SurfaceReadRow(s, a, sy, b - a, row.data());
                for (int sx = a; sx < b; ++sx) {
                    const int c = cover[sx + toColumn];
                    // Gaps between letters are passed over, and the final write puts their pixels
                    // back as they were read.
                    if (c == 0) continue;
                    blend(row[size_t(sx - a)], c);
                }
                SurfaceWriteRow(s, a, sy, b - a, row.data());
            });
        }
        // Called once after the last row, not per span.
        SurfaceTouched(s);
        return;
    }
    if (!level && !opaque && trueColour) {
        // Turned text without a background box: the mask, with a border of one empty pixel so
        // that the four samples around a point need no test, is stepped through in 16.16 along
        // each row of the surface.
        const int pw = mask.width + 2, ph = mask.height + 2;
        std::vector<uint8_t> padded(size_t(pw) * size_t(ph), 0);
        for (int y = 0; y < mask.height; ++y)
            std::memcpy(&padded[size_t(y + 1) * size_t(pw) + 1],
                        &mask.coverage[size_t(y) * size_t(mask.width)], size_t(mask.width));
        // Turn::toText shows that one pixel to the right on the surface moves cosine along u and
        // sine along v, so these are the steps per pixel.
        const int64_t du = std::llround(turn.cosine * 65536), dv = std::llround(turn.sine * 65536);
        // Sampling reads the pixel to the right and the row below, so the whole part of a position
        // must stay below pw - 1 and ph - 1.
        const int64_t uEnd = int64_t(pw - 1) << 16, vEnd = int64_t(ph - 1) << 16;
        std::vector<uint8_t> covers;
        for (int sy = target.top; sy < target.bottom; ++sy) {
            ForClippedSpans(clip, sy, target.left, target.right, [&](int a, int b) {
                double u, v;
                turn.toText(a + 0.5 - px, sy + 0.5 - py, u, v);
                // The first half in toText aims at the pixel's centre. The half taken off here is
                // there because a mask value belongs to the centre of its pixel, and the 1 added
                // skips the empty border.
                const int64_t fu = std::llround((u + refX - 0.5 - mask.x0 + 1) * 65536);
                const int64_t fv = std::llround((v + refY - 0.5 - mask.y0 + 1) * 65536);
                // Only the stretch of the span that meets the mask is sampled, and only the part of
                // that from its first to its last covered pixel is read and written.
                int64_t from = 0, to = b - a;
                // Both axes must lie inside the mask, so the second call narrows what the first
                // one left.
                narrowSteps(fu, du, uEnd, &from, &to);
                narrowSteps(fv, dv, vEnd, &from, &to);
                if (from >= to) return;
                covers.resize(size_t(to - from));
                // These start values mean that nothing is covered yet: last stays below first
                // until a sample has ink.
                int64_t first = to, last = from - 1;
                for (int64_t k = from; k < to; ++k) {
                    covers[size_t(k - from)] = 0;
                    // Each position comes from the span's start by multiplication, so the rounding
                    // of a step is not added up by repeated sums.
                    const int64_t su = fu + du * k, sv = fv + dv * k;
                    const int64_t iu = su >> 16, iv = sv >> 16;
                    // As unsigned numbers, negative positions become huge, so a single comparison
                    // rejects both ends of the range.
                    if (uint64_t(iu) >= uint64_t(pw - 1) || uint64_t(iv) >= uint64_t(ph - 1))
                        continue;
                    const uint8_t* t = &padded[size_t(iv) * size_t(pw) + size_t(iu)];
                    if ((t[0] | t[1] | t[pw] | t[pw + 1]) == 0) continue; // no ink near
                    const int64_t wu = su & 0xFFFF, wv = sv & 0xFFFF;
                    // The upper and lower pairs are weighted across first, then joined by the
                    // vertical weight. The weights are 16-bit fractions in 64-bit arithmetic, as
                    // the final product needs about 40 bits.
                    const int64_t upper = t[0] * (65536 - wu) + t[1] * wu;
                    const int64_t lower = t[pw] * (65536 - wu) + t[pw + 1] * wu;
                    // The two weights together scale by 2^32, and adding 2^31 rounds to the
                    // nearest. A point halfway between columns of 255 and 0 gives 127.5, which
                    // becomes 128.
                    const int c =
                        int((upper * (65536 - wv) + lower * wv + (int64_t(1) << 31)) >> 32);
                    if (c <= 0) continue;
                    covers[size_t(k - from)] = uint8_t(c);
                    first = std::min(first, k);
                    last = k;
                }
                if (last < first) return;
                // first and last count from a, whereas covers starts at from, hence the different
                // offsets here and below.
                const int n = int(last - first + 1), left = a + int(first);
                row.resize(size_t(n));
                SurfaceReadRow(s, left, sy, n, row.data());
                const uint8_t* cover = &covers[size_t(first - from)];
                for (int k = 0; k < n; ++k)
                    if (cover[k]) blend(row[size_t(k)], cover[k]);
                SurfaceWriteRow(s, left, sy, n, row.data());
            });
        }
        SurfaceTouched(s);
        return;
    }
    // This loop serves text with an opaque background, and surfaces below 16 bits per pixel in
    // either mode. It decides box and coverage together for each pixel, so the background and the
    // glyphs go down in one write.
    for (int sy = target.top; sy < target.bottom; ++sy) {
        ForClippedSpans(clip, sy, target.left, target.right, [&](int a, int b) {
            row.resize(size_t(b - a));
            SurfaceReadRow(s, a, sy, b - a, row.data());
            bool changed = false;
            for (int sx = a; sx < b; ++sx) {
                int cover;
                bool inBox;
                if (level) { // pixels of the mask, one for one
                    // The surface offset from the reference point plus the reference point gives
                    // text space: with px 100 and refX 20, column 85 is u = 5.
                    int u = sx - px + int(refX), v = sy - py + int(refY);
                    inBox =
                        opaque && u >= box.left && u < box.right && v >= box.top && v < box.bottom;
                    cover = coverageAt(u, v);
                } else { // the pixel's centre in text space, and the mask sampled there
                    double u, v;
                    turn.toText(sx + 0.5 - px, sy + 0.5 - py, u, v);
                    u += refX;
                    v += refY;
                    inBox =
                        opaque && u >= box.left && u < box.right && v >= box.top && v < box.bottom;
                    double fu = u - 0.5, fv = v - 0.5;
                    // floor is needed left of and above the origin: a plain cast would turn -0.5
                    // into 0 instead of -1 and make the weights negative.
                    int iu = int(std::floor(fu)), iv = int(std::floor(fv));
                    double wu = fu - iu, wv = fv - iv;
                    double c =
                        (1 - wv) * ((1 - wu) * coverageAt(iu, iv) + wu * coverageAt(iu + 1, iv)) +
                        wv * ((1 - wu) * coverageAt(iu, iv + 1) + wu * coverageAt(iu + 1, iv + 1));
                    cover = int(std::lround(c));
                }
                // A pixel with neither ink nor background keeps its old value, and a span made up
                // of such pixels is not written back.
                if (cover <= 0 && !inBox) continue;
                uint32_t& out = row[size_t(sx - a)];
                changed = true;
                if (!trueColour || cover >= 255 || cover <= 0) {
                    // On indexed surfaces coverage 128 or more becomes text and 127 or less
                    // becomes background, or stays as it is outside the box. True-colour pixels
                    // get here only when fully covered or not covered.
                    out = cover >= 128 ? textValue : inBox ? backValue : out;
                    continue;
                }
                // Inside the box the edge of a glyph is mixed with the background colour, not the
                // old pixel, which the background is meant to hide.
                out = SurfaceValueOfRgb(s, mix(inBox ? backRgb : SurfaceRgbOfValue(s, out), cover));
            }
            if (changed) SurfaceWriteRow(s, a, sy, b - a, row.data());
        });
    }
    SurfaceTouched(s);
}

} // namespace

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return nullptr;
    auto* f = new FontObject;
    f->type = OBJ_FONT;
    f->logFont = *font;
    // The caller's name may fill the whole array. The terminator goes in before the face is looked
    // up, and GetTextFace later relies on it for strlen.
    f->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
    f->face = FontFaceFor(f->logFont);
    return static_cast<HFONT>(ObjectRegister(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    // The struct starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
    // stays terminated. A null face leaves it empty.
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Fills the opaque rectangle first and draws the text over it. With a count of 0 the text may be
// null, which leaves just the rectangle.
BOOL ExtTextOut(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const INT* dx) {
    Dc* dc = DcOf(handle);
    if (!dc || (count > 0 && !text) || count > 0x7FFFFFF) return FALSE;
    Surface* s = DcSurface(*dc);
    // A DC with nothing to draw on counts as success. This return comes before the current
    // position is moved.
    if (!s || !DcPrepare(*dc)) return TRUE;
    FontFace face = faceOf(*dc);
    int n = int(count);
    // Summed in 64 bits because the caller's dx values can be of any size; ClampCoordinate then
    // brings the sum to an int.
    int64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += dx ? dx[i] : FontCharWidth(face, static_cast<unsigned char>(text[i]));
    int width = ClampCoordinate(sum);
    UINT align = dc->state.textAlign;
    // The x and y passed in are ignored in this mode.
    if (align & TA_UPDATECP) {
        x = dc->state.position.x;
        y = dc->state.position.y;
    }
    // The reference point in text space: along the baseline from the pen's start, down from the
    // top of the cell.
    double refX = 0;
    // TA_CENTER contains the TA_RIGHT bit, so the full pattern is tested first; the other way
    // round, centred text would be taken for right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        refX = width / 2;
    else if (align & TA_RIGHT)
        refX = width;
    double refY = 0;
    // The same overlap exists here: TA_BASELINE includes the TA_BOTTOM bit and must be tested
    // first.
    if ((align & TA_BASELINE) == TA_BASELINE)
        refY = FontAscent(face);
    else if (align & TA_BOTTOM)
        refY = face.cellHeight;
    // The current position moves past the text (back over it when right-aligned), along the
    // baseline.
    if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER) {
        double dx, dy;
        // At an escapement of 900 and a width of 50 the offset is (0, -50), so text that follows
        // carries on upwards. Centred text leaves the position where it was.
        Turn(face.escapement).toSurface((align & TA_RIGHT) ? -width : width, 0, dx, dy);
        dc->state.position.x = ClampCoordinate(x + std::llround(dx));
        dc->state.position.y = ClampCoordinate(y + std::llround(dy));
    }
    // A copy, so that narrowing it for ETO_CLIPPED leaves the DC's own clip region alone.
    Region clip = dc->effectiveClip;
    if (rect) {
        POINT a = DcToSurface(*dc, rect->left, rect->top),
              b = DcToSurface(*dc, rect->right, rect->bottom);
        Region box = RegionFromRect(RECT{a.x, a.y, b.x, b.y});
        if (options & ETO_OPAQUE) {
            Ink ink;
            ink.table = 0xF0;
            ink.solid = DcColorValue(*dc, *s, dc->state.bkColor);
            // The fill goes through the DC's clip before the rectangle is combined into it, and
            // does not depend on the background mode.
            for (const RECT& r : box.rects)
                for (LONG row = r.top; row < r.bottom; ++row)
                    InkSpan(*s, clip, ink, row, r.left, r.right);
        }
        if (options & ETO_CLIPPED) clip = RegionCombine(clip, box, RGN_AND);
    }
    // Uses the x and y of this call, not the current position that may just have moved.
    POINT p = DcToSurface(*dc, x, y);
    drawText(*dc, *s, clip, p.x, p.y, refX, refY, text, n, dx, width, dc->state.bkMode == OPAQUE);
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    // Refused here because the cast to UINT would turn a negative count into a huge one.
    if (count < 0) return FALSE;
    return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

// Measures along the baseline, so the font's escapement does not affect the result. An empty
// string has width 0 but still the height of a cell.
BOOL GetTextExtentPoint32(HDC handle, LPCSTR text, int count, LPSIZE size) {
    Dc* dc = DcOf(handle);
    if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
    FontFace face = faceOf(*dc);
    size->cx = textWidth(face, text, count);
    size->cy = face.cellHeight;
    return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, LPSIZE size) {
    return GetTextExtentPoint32(dc, text, count, size);
}

BOOL GetTextMetrics(HDC handle, LPTEXTMETRIC metrics) {
    Dc* dc = DcOf(handle);
    if (!dc || !metrics) return FALSE;
    FontMetrics(faceOf(*dc), *metrics);
    return TRUE;
}

// widths must have room for last - first + 1 values, with the width of first at index 0. Codes
// above 0xFF are refused.
BOOL GetCharWidth(HDC handle, UINT first, UINT last, LPINT widths) {
    Dc* dc = DcOf(handle);
    if (!dc || !widths || last < first || last > 0xFF) return FALSE;
    FontFace face = faceOf(*dc);
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = FontCharWidth(face, static_cast<unsigned char>(c));
    return TRUE;
}

// Splits each advance into the space before the ink, the ink and the space after it. For an
// advance of 8 and a glyph at left 1 with ink in columns 1 to 4, A is 2, B is 4 and C is 2.
BOOL GetCharABCWidths(HDC handle, UINT first, UINT last, LPABC widths) {
    Dc* dc = DcOf(handle);
    if (!dc || !widths || last < first || last > 0xFF) return FALSE;
    FontFace face = faceOf(*dc);
    GlyphCoverage scratch;
    for (UINT c = first; c <= last; ++c) {
        unsigned char code = static_cast<unsigned char>(c);
        int advance = FontCharWidth(face, code);
        ABC& abc = widths[c - first];
        const GlyphCoverage& g = FontGlyph(face, code, scratch);
        // The inked columns; a glyph without ink is all advance.
        int from = g.width, to = 0;
        for (int row = 0; row < g.height; ++row) {
            const uint8_t* r = &g.coverage[size_t(row) * size_t(g.width)];
            // This first is the row's own column and hides the parameter. Both scans stop at the
            // limits found so far, so later rows can only widen the inked range.
            int first = 0, end = g.width;
            while (first < from && !r[first]) ++first;
            from = std::min(from, first);
            while (end > to && !r[end - 1]) --end;
            to = std::max(to, end);
        }
        // Still crossed over when no row had ink.
        if (from >= to) {
            abc = ABC{0, 0, advance};
            continue;
        }
        abc.abcA = g.left + from;
        abc.abcB = UINT(to - from);
        // C is what remains, so that the three add up to the advance. It turns negative when the
        // ink reaches past the advance.
        abc.abcC = advance - abc.abcA - int(abc.abcB);
    }
    return TRUE;
}

// Without a buffer the result counts the terminator; with one it does not. A name of 10 characters
// with a count of 8 is cut to 7 and returns 7.
int GetTextFace(HDC handle, int count, LPSTR face) {
    Dc* dc = DcOf(handle);
    FontObject* f = dc ? FontOf(dc->state.font) : nullptr;
    if (!f) return 0;
    int length = int(std::strlen(f->logFont.lfFaceName));
    if (!face) return length + 1;
    if (count <= 0) return 0;
    int n = std::min(length, count - 1);
    std::memcpy(face, f->logFont.lfFaceName, size_t(n));
    face[n] = 0;
    return n;
}

namespace {

struct Line {
    std::string text;
    // An index into text once the '&' marks are gone; -1 when nothing is underlined.
    int prefixAt = -1; // character drawn underlined (after a '&')
};

// Removes '&' prefixes: "&&" is a literal '&', "&x" underlines x.
Line stripPrefix(const std::string& raw, bool prefixes) {
    Line line;
    for (size_t i = 0; i < raw.size(); ++i) {
        // A '&' at the very end has nothing to mark and stays as a character. "&File" becomes
        // "File" with prefixAt 0, and if several marks occur the last one wins.
        if (prefixes && raw[i] == '&' && i + 1 < raw.size()) {
            ++i;
            if (raw[i] != '&') line.prefixAt = int(line.text.size());
        }
        line.text += raw[i];
    }
    return line;
}

// Splits at line ends and, with word breaks, at the last space that fits the width.
std::vector<std::string> layoutLines(const FontFace& face, const std::string& text, UINT format,
                                     int width) {
    std::vector<std::string> paragraphs;
    // Line ends are dropped without a space in their place, so the text becomes one line.
    if (format & DT_SINGLELINE) {
        std::string one;
        for (char c : text)
            if (c != '\r' && c != '\n') one += c;
        paragraphs.push_back(one);
    } else {
        std::string current;
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\r' || c == '\n') {
                paragraphs.push_back(current);
                current.clear();
                // A CR LF pair counts as one line end; CR or LF alone counts as well.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                current += c;
            }
        }
        // Added even when empty, so text that ends in a line end has a blank last line and empty
        // text still has one line.
        paragraphs.push_back(current);
    }
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return paragraphs;
    std::vector<std::string> lines;
    for (const std::string& p : paragraphs) {
        size_t start = 0;
        // The loop below adds nothing for an empty paragraph, so its blank line is added here.
        if (p.empty()) lines.push_back("");
        while (start < p.size()) {
            size_t end = start, lastBreak = std::string::npos;
            int w = 0;
            while (end < p.size()) {
                int cw = FontCharWidth(face, static_cast<unsigned char>(p[end]));
                // The first character is accepted even if it is wider than the line; without that,
                // a very narrow rectangle would never move start forward.
                if (w + cw > width && end > start) break;
                if (p[end] == ' ') lastBreak = end;
                w += cw;
                ++end;
            }
            // With characters 10 wide and a width of 40, "ab cd" is filled up to "ab c", then goes
            // back to the space and gives "ab" and "cd". A word with no earlier space to go back
            // to is cut where the width runs out.
            if (end < p.size() && lastBreak != std::string::npos && lastBreak > start)
                end = lastBreak;
            std::string line = p.substr(start, end - start);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
            // The spaces at the break are skipped, so the next line starts with a character that
            // is not a space.
            start = end;
            while (start < p.size() && p[start] == ' ') ++start;
        }
    }
    return lines;
}

} // namespace

// Returns the height of the laid-out lines, or 0 for a missing DC, rectangle or text. The lines
// are placed one by one and drawn through ExtTextOut.
int DrawText(HDC handle, LPCSTR text, int count, LPRECT rect, UINT format) {
    Dc* dc = DcOf(handle);
    if (!dc || !rect || !text) return 0;
    FontFace face = faceOf(*dc);
    std::string all(text, size_t(lengthOf(text, count)));
    bool prefixes = !(format & DT_NOPREFIX);
    // Laid out with the prefixes in place, so that each line keeps its own underline mark.
    std::vector<std::string> raw = layoutLines(face, all, format, rect->right - rect->left);
    std::vector<Line> lines;
    for (const std::string& r : raw) lines.push_back(stripPrefix(r, prefixes));
    int lineHeight = face.cellHeight;
    int height = lineHeight * int(lines.size());
    // Measuring draws nothing: left and top stay, right and bottom move to fit the widest line and
    // the full height.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, textWidth(face, l.text.data(), int(l.text.size())));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int y = rect->top;
    // Vertical placement applies to single-line text; several lines start at the top. A box 30
    // high with a line of 16 starts (30 - 16) / 2 = 7 below the top.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - height) / 2;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        y = rect->bottom - height;
    UINT savedAlign = dc->state.textAlign;
    // The positions below are top-left corners, so the DC's own alignment has to be put aside.
    // This also switches off TA_UPDATECP, which would make ExtTextOut ignore x and y.
    dc->state.textAlign = TA_LEFT | TA_TOP;
    for (const Line& l : lines) {
        int w = textWidth(face, l.text.data(), int(l.text.size()));
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (rect->right - rect->left - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
        ExtTextOut(handle, x, y, options, rect, l.text.data(), UINT(l.text.size()), nullptr);
        if (l.prefixAt >= 0) {
            // The mark starts after the advances of the characters before it and is as wide as the
            // marked character.
            int ux = x + textWidth(face, l.text.data(), l.prefixAt);
            int uw = FontCharWidth(face, static_cast<unsigned char>(l.text[size_t(l.prefixAt)]));
            RECT underline{ux, y + FontAscent(face), ux + uw, y + FontAscent(face) + 1};
            // ETO_CLIPPED limits only the text call, so the underline has to be cut to the
            // rectangle separately.
            if (!(format & DT_NOCLIP)) underline = RectIntersection(underline, *rect);
            HBRUSH ink = CreateSolidBrush(dc->state.textColor);
            FillRect(handle, &underline, ink);
            DeleteObject(ink);
        }
        y += lineHeight;
    }
    // No return lies between the change and this line, so the caller's alignment comes back on
    // every path.
    dc->state.textAlign = savedAlign;
    return height;
}
