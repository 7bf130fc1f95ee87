/*
 * Draws the square coverage mask of a brush tip, using tables that TipTablesInit must have built
 * first. TipBuild clears or fills the mask, draws the shape into it and hands it to TipSoftenEdge,
 * which lowers the values near the rim of round and square tips. Custom tips take another path:
 * TipLoadCustom reads a gray picture and TipFromGrayFrame inverts it into the mask. Mask rows are
 * packed at the tip's own side, so the bytes can only be read with the size they were made for.
 */
#include "tools/brush/brush_tip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/extension_lists.h"
#include "core/fixed.h"
#include "core/memory.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "image/pixel_types.h"
#include "toolkit/painting_room_state.h"

namespace {

constexpr int kDistanceSide = 25;

// The transparency of a soft rim from its outer edge inward.
constexpr uint8_t kFallOff[52] = {254, 253, 251, 250, 248, 245, 243, 240, 237, 233, 229, 225, 220,
                                  214, 209, 202, 196, 189, 181, 174, 166, 157, 149, 140, 132, 123,
                                  114, 106, 97,  89,  81,  74,  66,  59,  53,  46,  41,  35,  30,
                                  26,  22,  18,  15,  12,  10,  7,   5,   4,   2,   1,   0,   0};

struct TipTables {
    uint8_t* circle = nullptr;   // kTipGrid x kTipGrid
    int32_t* distance = nullptr; // two tables of kDistanceSide x kDistanceSide
    int32_t softWidth = 0;       // the width the soft row was made for, 0 none
    uint8_t softRow[50] = {};
};

TipTables& Tables() {
    static TipTables tables;
    return tables;
}

// The outline of the circle of diameter d by the midpoint algorithm, then its inside, into grid
// (1 = set). Even diameters have their right and bottom halves moved one cell in.
void DrawCircle(uint8_t* grid, int d) {
    const int r = d / 2;
    auto plot = [&](int dx, int dy) {
        // For d = 4 the outline spans offsets -2..2, five cells; moving the positive ones in by
        // one leaves -2..1, four cells.
        if (d % 2 == 0) {
            if (dx > 0) --dx;
            if (dy > 0) --dy;
        }
        const int row = kTipCentre + dy, column = kTipCentre + dx;
        if (row >= 0 && row < kTipGrid && column >= 0 && column < kTipGrid)
            grid[row * kTipGrid + column] = 1;
    };
    // x walks from the axis to the diagonal, an eighth of the circle, and the eight plots mirror
    // it to the rest. The sign of p decides whether y must step in to stay on the circle.
    int x = 0, y = r, p = 1 - r;
    while (x <= y) {
        plot(x, y), plot(y, x), plot(-x, y), plot(-y, x);
        plot(x, -y), plot(y, -x), plot(-x, -y), plot(-y, -x);
        ++x;
        if (p < 0) {
            p += 2 * x + 1;
        } else {
            --y;
            p += 2 * (x - y) + 1;
        }
    }
    if (d <= 1) return;
    // Fills one row out from the centre column; false when the walk stops here.
    auto fillRow = [&](int row) {
        uint8_t* cells = grid + row * kTipGrid;
        // A set centre cell is the top or bottom of the outline, so the walk ends there. The
        // empty-row test matters for d = 2, where the row below the centre has no outline to stop
        // the fill.
        if (cells[kTipCentre]) return false;
        if (!std::any_of(cells, cells + kTipGrid, [](uint8_t c) { return c != 0; })) return false;
        for (int c = kTipCentre; c >= 0 && !cells[c]; --c) cells[c] = 1;
        for (int c = kTipCentre + 1; c < kTipGrid && !cells[c]; ++c) cells[c] = 1;
        return true;
    };
    for (int row = kTipCentre; row >= 0 && fillRow(row); --row) {
    }
    for (int row = kTipCentre + 1; row < kTipGrid && fillRow(row); ++row) {
    }
}

void BuildCircleTable(uint8_t* table) {
    std::memset(table, 0, kTipGrid * kTipGrid);
    uint8_t grid[kTipGrid * kTipGrid];
    // Diameters rise and a cell keeps the first one that reaches it, so testing for values 1..d
    // later recovers the disc of diameter d from this one table.
    for (int d = 1; d <= kTipGrid; ++d) {
        std::memset(grid, 0, sizeof grid);
        DrawCircle(grid, d);
        for (int i = 0; i < kTipGrid * kTipGrid; ++i)
            if (grid[i] && !table[i]) table[i] = uint8_t(d);
    }
}

void BuildDistanceTables(int32_t* distance) {
    for (int half = 0; half < 2; ++half)
        for (int i = 0; i < kDistanceSide; ++i)
            for (int j = 0; j < kDistanceSide; ++j) {
                const double a = i + 0.5 * half, b = j + 0.5 * half;
                distance[(half * kDistanceSide + i) * kDistanceSide + j] =
                    int32_t(std::sqrt(a * a + b * b) * 65536.0);
            }
}

void SetCell(uint8_t* mask, int s, int row, int column) {
    if (row >= 0 && row < s && column >= 0 && column < s) mask[row * s + column] = 255;
}

// The circle table's disc of diameter d with its top-left cell at (row, column) of the mask.
void PlaceDisc(uint8_t* mask, int s, int d, int row, int column, uint8_t value) {
    const uint8_t* circle = Tables().circle;
    if (!circle || d < 1) return;
    const int start = kTipCentre - d / 2;
    for (int r = 0; r < d; ++r)
        for (int c = 0; c < d; ++c) {
            const int v = circle[(start + r) * kTipGrid + start + c];
            const int y = row + r, x = column + c;
            if (v >= 1 && v <= d && y >= 0 && y < s && x >= 0 && x < s) mask[y * s + x] = value;
        }
}

// The disc of diameter s from its top-left quadrant, mirrored to the other three.
void DrawDisc(uint8_t* mask, int s) {
    const uint8_t* circle = Tables().circle;
    if (!circle) return;
    const int start = kTipCentre - s / 2;
    // The bound s / 2 takes in the middle row and column of an odd side. Working from one quadrant
    // makes the mask symmetric although even discs sit off centre in the table.
    for (int r = 0; r <= s / 2 && r < s; ++r)
        for (int c = 0; c <= s / 2 && c < s; ++c) {
            const int v = circle[(start + r) * kTipGrid + start + c];
            if (v < 1 || v > s) continue;
            SetCell(mask, s, r, c), SetCell(mask, s, r, s - 1 - c);
            SetCell(mask, s, s - 1 - r, c), SetCell(mask, s, s - 1 - r, s - 1 - c);
        }
}

// Dash runs along a line of n cells: visit(i) for the cells of the dashes, starting with one.
template <typename Visit> void Dashes(int first, int n, int dash, int gap, Visit visit) {
    for (int i = first; i < n;) {
        for (int k = 0; k < dash && i < n; ++k, ++i) visit(i);
        i += gap;
    }
}

// Six equal discs of even diameter d, their centres on a circle of radius e at steps of 60
// degrees, hence the factors 0.866 and 0.5. With s = 50 and StarPercent = 30, d goes from 15 down
// to 14 and e is 18, so the discs start at rows 2, 18 and 34.
void DrawStar(uint8_t* mask, int s) {
    const int p = std::clamp(StarPercent, 1, 100);
    int d = s * p / 100;
    if (d % 2) --d;
    if (d < 1) return;
    const int e = s / 2 - d / 2;
    const int r = int(s / 2 - 0.86602540378 * e - d / 2.0);
    const int c = int(s / 2 - 0.5 * e - d / 2.0);
    PlaceDisc(mask, s, d, e, 0, 255);
    PlaceDisc(mask, s, d, e, s - d, 255);
    PlaceDisc(mask, s, d, r, c, 255);
    PlaceDisc(mask, s, d, r, s - d - c, 255);
    PlaceDisc(mask, s, d, s - d - r, c, 255);
    PlaceDisc(mask, s, d, s - d - r, s - d - c, 255);
}

// Squares of side k on the diagonal, mirrored top to bottom; for s = 20, k and g are 4 and the
// squares start at 0, 8 and 16, the middle one falling on itself. Mirroring uses n, not s, since
// rounding can leave the pattern shorter than the mask: s = 21 also gives n = 20.
void DrawFiveSquares(uint8_t* mask, int s) {
    const int k = std::max((s + 2) / 5, 1);
    const int g = std::max((s - 3 * k) / 2, 1);
    const int n = s <= 5 ? s : 3 * k + 2 * g;
    for (int run = 0, r0 = 0; run < 3; ++run, r0 += k + g)
        for (int r = r0; r < r0 + k && r < n; ++r)
            for (int c = r0; c < r0 + k; ++c) {
                SetCell(mask, s, r, c);
                SetCell(mask, s, n - 1 - r, c);
            }
}

// The soft row for width w: rising from near 0 at the rim to 255 w pixels in.
const uint8_t* SoftRow(int w) {
    TipTables& t = Tables();
    if (t.softWidth == w) return t.softRow;
    const Fixed step = FixDiv(50, w);
    // Starting half a step in samples the curve at the middle of each rim pixel. For w = 10 the
    // step is 5.0 and the first position 2.5, which gives 255 - 251 = 4; entries from w on stay
    // 255.
    Fixed position = step / 2;
    std::memset(t.softRow, 255, sizeof t.softRow);
    for (int i = 0; i < w && i < 50; ++i, position += step) {
        const int at = std::min(position >> 16, 50);
        const int fraction = position & 0xFFFF;
        const int v = kFallOff[at];
        t.softRow[i] =
            uint8_t(at > 48 ? 255 - v : 255 - (v + (kFallOff[at + 1] - v) * fraction / 65536));
    }
    t.softWidth = w;
    return t.softRow;
}

uint8_t SoftValue(const uint8_t* row, Fixed d) {
    const int at = std::min(d >> 16, 49);
    if (at > 48) return row[at];
    return uint8_t(row[at] + (row[at + 1] - row[at]) * (d & 0xFFFF) / 65536);
}

} // namespace

int TipTablesInit(int on) {
    TipTables& t = Tables();
    // Freeing comes first, so a second call with on = 1 replaces the tables without leaking them.
    // Resetting the struct also drops the cached soft row.
    MemFree(t.circle);
    MemFree(t.distance);
    t = TipTables{};
    if (!on) return 1;
    t.circle = static_cast<uint8_t*>(MemAlloc(kTipGrid * kTipGrid));
    t.distance = static_cast<int32_t*>(MemAlloc(2 * kDistanceSide * kDistanceSide * 4));
    if (!t.circle || !t.distance) {
        // One of the two blocks may have been allocated; the recursive call frees it and resets
        // both pointers.
        TipTablesInit(0);
        return 0;
    }
    BuildCircleTable(t.circle);
    BuildDistanceTables(t.distance);
    return 1;
}

int TipCircleValue(int row, int column) {
    const uint8_t* circle = Tables().circle;
    if (!circle || row < 0 || row >= kTipGrid || column < 0 || column >= kTipGrid) return 0;
    return circle[row * kTipGrid + column];
}

int32_t TipDistance(int half, int i, int j) {
    const int32_t* distance = Tables().distance;
    if (!distance || i < 0 || j < 0 || i >= kDistanceSide || j >= kDistanceSide) return -1;
    return distance[((half ? 1 : 0) * kDistanceSide + i) * kDistanceSide + j];
}

void TipBuild(BrushSettings* brush) {
    if (!brush || brush->shape == kBrushShapeCustom) return;
    const int s = std::clamp(brush->size, 1, kTipMaxSide);
    const int shape = brush->shape;
    uint8_t* mask = brush->tipMask;
    const bool discLike = shape == kBrushShapeRound || shape == kBrushShapeRing ||
                          shape == kBrushShapeSparkle || shape == kBrushShapeSpeckle;
    const bool full = s == 1 || shape == kBrushShapeSquare || (discLike && s < 3) ||
                      (shape == kBrushShapeStar && s < 8);
    std::memset(mask, full ? 255 : 0, size_t(s) * s);
    const int mid = s / 2;
    switch (shape) {
    case kBrushShapeRound:
    case kBrushShapeSparkle:
    case kBrushShapeSpeckle: DrawDisc(mask, s); break;
    case kBrushShapeLineH: std::memset(mask + mid * s, 255, s); break;
    case kBrushShapeLineV:
        for (int r = 0; r < s; ++r) mask[r * s + mid] = 255;
        break;
    case kBrushShapeDashH:
    case kBrushShapeDashV: {
        // Three dashes and two gaps share the side: s = 20 gives a = 4 and g = 4, so the dashes
        // cover 0..3, 8..11 and 16..19.
        const int a = std::max((s + 2) / 5, 1);
        const int g = std::max((s - 3 * a) / 2, 1);
        const bool across = shape == kBrushShapeDashH;
        Dashes(0, s, a, g, [&](int i) { SetCell(mask, s, across ? mid : i, across ? i : mid); });
        break;
    }
    case kBrushShapeSlash:
    case kBrushShapeBackslash:
        // With two cells a row, neighbouring rows share a column and the line has no breaks. Such
        // pairs cross s columns in s - 1 rows, so row 0 stays empty: for s = 5 the slash runs from
        // columns 3 and 4 to 0 and 1.
        for (int r = 1; r < s; ++r) {
            const int c = shape == kBrushShapeSlash ? s - r - 1 : r - 1;
            SetCell(mask, s, r, c), SetCell(mask, s, r, c + 1);
        }
        break;
    case kBrushShapeDashSlash:
    case kBrushShapeDashBackslash: {
        const int a = std::max((s + 1) / 5, 1);
        const int g = std::max((s - 3 * a - 1) / 2, 1);
        Dashes(1, s, a, g, [&](int r) {
            const int c = shape == kBrushShapeDashSlash ? s - r - 1 : r - 1;
            SetCell(mask, s, r, c), SetCell(mask, s, r, c + 1);
        });
        break;
    }
    case kBrushShapeFiveSquares: DrawFiveSquares(mask, s); break;
    case kBrushShapeStar: DrawStar(mask, s); break;
    case kBrushShapeRing: {
        DrawDisc(mask, s);
        // The hole is cut after the disc is drawn, as both write the same cells. Size 20 with
        // RingPercent 50 clears a disc of diameter 10 starting at row and column 5.
        const int inner = s * std::clamp(RingPercent, 1, 100) / 100;
        PlaceDisc(mask, s, inner, (s - inner) / 2, (s - inner) / 2, 0);
        break;
    }
    default: break;
    }
    TipSoftenEdge(brush);
}

void TipSoftenEdge(BrushSettings* brush) {
    if (!brush) return;
    const int s = std::clamp(brush->size, 1, kTipMaxSide);
    // Size 40 with softEdge 50 gives a rim of 50 * 20 / 100 = 10 pixels.
    const int w = std::min(brush->softEdge * (s / 2) / 100, 50);
    if (w <= 0) return;
    if (PicWndCurrentDoc() && FrameGetType(FrameGetCurrent()) == kPix1Bit) return;
    uint8_t* mask = brush->tipMask;
    const int n = s * s;
    const bool round = brush->shape == kBrushShapeRound;
    if ((!round && brush->shape != kBrushShapeSquare) || !Tables().distance) {
        for (int i = 0; i < n; ++i)
            if (mask[i]) mask[i] = 255;
        return;
    }
    const uint8_t* row = SoftRow(w);
    // m is the middle of the tip in 16.16, 19.5 for a side of 40. Even sides have their middle
    // between cells, so they read the half table, where index 19 stands for 19.5.
    const Fixed m = (s - 1) * kFixedOne / 2;
    const int half = (s - 1) % 2;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j) {
            uint8_t& byte = mask[i * s + j];
            if (!byte) continue;
            const Fixed di = std::abs(m - i * kFixedOne), dj = std::abs(m - j * kFixedOne);
            // d is the distance inward from the rim: the radius less the distance from the middle
            // for round tips, the distance to the nearest side for square ones. Round cells can
            // lie slightly past the radius, so negative results count as 0. In a square of side 40
            // with w = 10, row 3 near the middle column has d = 3 and gets 70.
            Fixed d = round ? m - TipDistance(half, di >> 16, dj >> 16) : std::min(m - di, m - dj);
            byte = SoftValue(row, std::max(d, 0));
        }
}

int TipFromGrayFrame(BrushSettings* brush, ImageFrame* gray) {
    if (!brush || FrameGetType(gray) != kPixGray) return 0;
    const int width = FrameGetWidth(gray), height = FrameGetHeight(gray);
    if (width < 1 || height < 1) return 0;
    const int left = width > kTipMaxSide ? (width - kTipMaxSide) / 2 : 0;
    const int top = height > kTipMaxSide ? (height - kTipMaxSide) / 2 : 0;
    const int w = std::min(width, kTipMaxSide), h = std::min(height, kTipMaxSide);
    const int side = std::max(w, h);
    brush->size = side;
    std::memset(brush->tipMask, 0, sizeof brush->tipMask);
    // An 80 x 30 frame is read from column 15, gives side 50 and lands 10 rows down; the rows
    // above and below it keep the 0 from the memset and don't paint.
    const int x0 = (side - w) / 2, y0 = (side - h) / 2;
    for (int y = 0; y < h; ++y) {
        const uint8_t* source = FrameGetPixelPtr(gray, left, top + y, 0);
        if (!source) continue;
        uint8_t* out = brush->tipMask + (y0 + y) * side + x0;
        for (int x = 0; x < w; ++x) out[x] = uint8_t(255 - source[x]);
    }
    return 1;
}

int TipLoadCustom(BrushSettings* brush, const char* key) {
    if (!brush || !key || brush->shape != kBrushShapeCustom) return 0;
    char path[MAX_PATH] = "";
    if (!ExtFindFile(key, path, kExtCustom)) return 0;
    int32_t fileType = 0;
    ImageFrame* gray = PicReadImageFile(path, kPixGray, nullptr, &fileType);
    const int done = TipFromGrayFrame(brush, gray);
    FrameFree(gray);
    return done;
}
