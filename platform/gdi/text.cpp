// Fonts and text: CreateFont, TextOut, ExtTextOut, DrawText, extents and metrics.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/gdi/raster.h"
#include "win/errors.h"

using namespace gdi;

namespace {

FontFace faceOf(Dc& dc) {
    FontObject* f = FontOf(dc.state.font);
    return f ? f->face : FontFace{};
}

int textWidth(const FontFace& face, const char* text, int count) {
    int w = 0;
    for (int i = 0; i < count; ++i) w += FontCharWidth(face, static_cast<unsigned char>(text[i]));
    return w;
}

int lengthOf(LPCSTR text, int count) {
    if (!text) return 0;
    return count < 0 ? int(std::strlen(text)) : count;
}

// Draws text with its cell's top-left at surface (x, y): an opaque background box first, then
// the glyphs in the text colour. Text ignores the DC's mix mode.
void drawText(Dc& dc, Surface& s, const Region& clip, int x, int y, const char* text, int count,
              const INT* advances, bool opaque) {
    FontFace face = faceOf(dc);
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += advances ? advances[i] : FontCharWidth(face, static_cast<unsigned char>(text[i]));
    Ink ink;
    ink.table = 0xF0;
    if (opaque) {
        ink.solid = DcColorValue(dc, s, dc.state.bkColor);
        for (int row = 0; row < face.cellHeight; ++row)
            InkSpan(s, clip, ink, y + row, x, x + total);
    }
    ink.solid = DcColorValue(dc, s, dc.state.textColor);
    std::vector<uint8_t> bits;
    int penX = x;
    for (int i = 0; i < count; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int w = FontCharWidth(face, c);
        bits.resize(size_t(w));
        for (int row = 0; row < face.cellHeight; ++row) {
            FontGlyphRow(face, c, row, bits.data());
            int k = 0;
            while (k < w) {
                if (!bits[size_t(k)]) {
                    ++k;
                    continue;
                }
                int e = k;
                while (e < w && bits[size_t(e)]) ++e;
                InkSpan(s, clip, ink, y + row, penX + k, penX + e);
                k = e;
            }
        }
        penX += advances ? advances[i] : w;
    }
    SurfaceTouched(s);
}

} // namespace

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return nullptr;
    auto* f = new FontObject;
    f->type = OBJ_FONT;
    f->logFont = *font;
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
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL ExtTextOut(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const INT* dx) {
    Dc* dc = DcOf(handle);
    if (!dc || (count > 0 && !text) || count > 0x7FFFFFF) return FALSE;
    Surface* s = DcSurface(*dc);
    if (!s || !DcPrepare(*dc)) return TRUE;
    FontFace face = faceOf(*dc);
    int n = int(count);
    int64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += dx ? dx[i] : FontCharWidth(face, static_cast<unsigned char>(text[i]));
    int width = ClampCoordinate(sum);
    UINT align = dc->state.textAlign;
    if (align & TA_UPDATECP) {
        x = dc->state.position.x;
        y = dc->state.position.y;
    }
    int left = x;
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (align & TA_RIGHT)
        left = x - width;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top = y - FontAscent(face);
    else if (align & TA_BOTTOM)
        top = y - face.cellHeight;
    // The current position moves past the text (back over it when right-aligned).
    if ((align & TA_UPDATECP) && (align & TA_CENTER) != TA_CENTER)
        dc->state.position.x = (align & TA_RIGHT) ? left : left + width;
    Region clip = dc->effectiveClip;
    if (rect) {
        POINT a = DcToSurface(*dc, rect->left, rect->top),
              b = DcToSurface(*dc, rect->right, rect->bottom);
        Region box = RegionFromRect(RECT{a.x, a.y, b.x, b.y});
        if (options & ETO_OPAQUE) {
            Ink ink;
            ink.table = 0xF0;
            ink.solid = DcColorValue(*dc, *s, dc->state.bkColor);
            for (const RECT& r : box.rects)
                for (LONG row = r.top; row < r.bottom; ++row)
                    InkSpan(*s, clip, ink, row, r.left, r.right);
        }
        if (options & ETO_CLIPPED) clip = RegionCombine(clip, box, RGN_AND);
    }
    POINT p = DcToSurface(*dc, left, top);
    drawText(*dc, *s, clip, p.x, p.y, text, n, dx, dc->state.bkMode == OPAQUE);
    return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    if (count < 0) return FALSE;
    return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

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

BOOL GetCharWidth(HDC handle, UINT first, UINT last, LPINT widths) {
    Dc* dc = DcOf(handle);
    if (!dc || !widths || last < first || last > 0xFF) return FALSE;
    FontFace face = faceOf(*dc);
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = FontCharWidth(face, static_cast<unsigned char>(c));
    return TRUE;
}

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
    int prefixAt = -1; // character drawn underlined (after a '&')
};

// Removes '&' prefixes: "&&" is a literal '&', "&x" underlines x.
Line stripPrefix(const std::string& raw, bool prefixes) {
    Line line;
    for (size_t i = 0; i < raw.size(); ++i) {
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
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                current += c;
            }
        }
        paragraphs.push_back(current);
    }
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return paragraphs;
    std::vector<std::string> lines;
    for (const std::string& p : paragraphs) {
        size_t start = 0;
        if (p.empty()) lines.push_back("");
        while (start < p.size()) {
            size_t end = start, lastBreak = std::string::npos;
            int w = 0;
            while (end < p.size()) {
                int cw = FontCharWidth(face, static_cast<unsigned char>(p[end]));
                if (w + cw > width && end > start) break;
                if (p[end] == ' ') lastBreak = end;
                w += cw;
                ++end;
            }
            if (end < p.size() && lastBreak != std::string::npos && lastBreak > start)
                end = lastBreak;
            std::string line = p.substr(start, end - start);
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
            start = end;
            while (start < p.size() && p[start] == ' ') ++start;
        }
    }
    return lines;
}

} // namespace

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
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, textWidth(face, l.text.data(), int(l.text.size())));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int y = rect->top;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        y = rect->top + (rect->bottom - rect->top - height) / 2;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        y = rect->bottom - height;
    UINT savedAlign = dc->state.textAlign;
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
            int ux = x + textWidth(face, l.text.data(), l.prefixAt);
            int uw = FontCharWidth(face, static_cast<unsigned char>(l.text[size_t(l.prefixAt)]));
            RECT underline{ux, y + FontAscent(face), ux + uw, y + FontAscent(face) + 1};
            if (!(format & DT_NOCLIP)) underline = RectIntersection(underline, *rect);
            HBRUSH ink = CreateSolidBrush(dc->state.textColor);
            FillRect(handle, &underline, ink);
            DeleteObject(ink);
        }
        y += lineHeight;
    }
    dc->state.textAlign = savedAlign;
    return height;
}
