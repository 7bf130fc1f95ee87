#include "games/mazes.h"

#include <cstring>

#include "core/app_state.h"
#include "core/snap_grid.h"
#include "core/ui_draw.h"
#include "document/doc_objects.h"
#include "document/toy_click.h"
#include "document/view_render.h"
#include "games/book.h"
#include "media/sound.h"
#include "rooms/book_pages.h"
#include "tools/toys_tool.h"
#include "win/win32.h"

namespace {

struct MazePoint {
    int32_t x, y;
    bool operator==(const MazePoint&) const = default;
};

struct MazeState {
    HPEN pen; // the path pen, null outside the rooms
    int drawing;
    MazePoint last;
    MazePoint path[kMazePathPoints];
    int count;
    int rubberShown;
    MazePoint rubberStart, rubberEnd;
    int complete, solutionShown;
};

MazeState& State() {
    static MazeState state{};
    return state;
}

enum class Cell { kFree, kStart, kGoal, kWall };

// What the page shows at (x, y); points off the page, and pages that are not RGB, are walls.
Cell CellAt(ImageFrame* page, int32_t x, int32_t y) {
    if (!page || page->type != kPixRgb || x < 0 || y < 0 || x >= page->width || y >= page->height)
        return Cell::kWall;
    const uint8_t* p = FrameGetPixelPtr(page, x, y, 0);
    if (!p) return Cell::kWall;
    const uint8_t r = p[0], g = p[1], b = p[2];
    if (b) return Cell::kFree;
    if (!r) return g ? Cell::kStart : Cell::kWall;
    return g ? Cell::kFree : Cell::kGoal;
}

ImageFrame* PageImage() {
    return DocPageImage(BookCurrentPage());
}

MazePoint PointOf(LPARAM value) {
    return MazePoint{static_cast<int16_t>(LOWORD(value)), static_cast<int16_t>(HIWORD(value))};
}

HPEN Pen() {
    HPEN pen = State().pen;
    return pen ? pen : static_cast<HPEN>(GetStockObject(BLACK_PEN));
}

void ShowItem(HWND room, int id, int command) {
    if (HWND item = GetDlgItem(room, id)) ShowWindow(item, command);
}

int InstructionPicture() {
    return App().currentRoom == kRoomMailMaze ? 7401 : 8501;
}

// Repaints the page control at once; what was drawn over it (path, rubber line) is gone.
void Repaint(HWND control) {
    if (!control) return;
    InvalidateRect(control, nullptr, FALSE);
    UpdateWindow(control);
    State().rubberShown = 0;
}

// The answer: the solution shows and the toys play.
void ShowAnswer(HWND room) {
    MazeState& s = State();
    HWND control = GetDlgItem(room, kBookPageImage);
    s.drawing = 0;
    s.solutionShown = 1;
    ToolStopToys();
    Repaint(control);
    if (control) ToolStartToys(control);
    ShowItem(room, BookSide(App().paintingMode).answer, SW_HIDE);
    ShowItem(room, InstructionPicture(), SW_HIDE);
}

void StartOver(HWND room) {
    MazeState& s = State();
    s.drawing = 0;
    s.solutionShown = 0;
    ToolStopToys();
    Repaint(GetDlgItem(room, kBookPageImage));
    ShowItem(room, BookSide(App().paintingMode).answer, SW_SHOW);
    ShowItem(room, InstructionPicture(), SW_SHOW);
}

void Press(HWND control, LPARAM value) {
    MazeState& s = State();
    if (s.drawing) return;
    const MazePoint at = PointOf(value);
    if (CellAt(PageImage(), at.x, at.y) != Cell::kStart) {
        if (!DocHandleToyClick(control, value, WM_LBUTTONDOWN)) SndPlayNamed("WRONGANSWER1", 0);
        return;
    }
    SndPlayNamed("icons", 0);
    s.last = at;
    s.path[0] = at;
    s.count = 1;
    s.rubberShown = 0;
    if (s.complete || s.solutionShown) {
        s.complete = s.solutionShown = 0;
        InvalidateRect(control, nullptr, FALSE);
        ToolStopToys();
        UpdateWindow(control);
    }
    s.drawing = 1;
}

void Commit(HWND control, MazePoint to) {
    MazeState& s = State();
    if (!MazeSegmentIsFree(s.last.x, s.last.y, to.x, to.y)) {
        SndPlayNamed("WRONGANSWER1", 0);
        return;
    }
    if (CellAt(PageImage(), to.x, to.y) == Cell::kGoal) {
        SndPlayNamed("GOODANSWER1", 0);
        s.complete = 1;
        ShowAnswer(GetParent(control));
        return;
    }
    if (HDC dc = GetDC(control)) {
        UiPenLine(dc, s.last.x, s.last.y, to.x, to.y, Pen(), 0);
        ReleaseDC(control, dc);
    }
    s.last = to;
    if (s.count < kMazePathPoints) s.path[s.count++] = to;
}

void Move(HWND control, MazePoint to) {
    MazeState& s = State();
    if (!App().active || GetUpdateRect(control, nullptr, FALSE)) {
        MazeRubberLine(control, s.last.x, s.last.y, s.last.x, s.last.y);
        return;
    }
    MazeRubberLine(control, s.last.x, s.last.y, to.x, to.y);
    if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) && !(to == s.last)) Commit(control, to);
}

void RedrawPath(HDC dc) {
    const MazeState& s = State();
    for (int i = 0; i + 1 < s.count; ++i)
        UiPenLine(dc, s.path[i].x, s.path[i].y, s.path[i + 1].x, s.path[i + 1].y, Pen(), 0);
}

struct WallWalk {
    ImageFrame* page;
    bool blocked;
};

void VisitSegmentPoint(int32_t x, int32_t y, void* context) {
    auto* walk = static_cast<WallWalk*>(context);
    if (!walk->blocked && CellAt(walk->page, x, y) == Cell::kWall) walk->blocked = true;
}

void OnPage(HWND, PictureDoc*, int) {
    State().complete = State().solutionShown = 0;
}

void OnPaint(HWND, PictureDoc*) {
    ToolStopToys();
}

constexpr int kStartOverButtons[] = {5014, 5034};

const BookGameRow kRows[] = {
    {kRoomMailMaze, 26010, kBookPageImage, 7400, 7401, kStartOverButtons, 2, MazeRowFilter,
     MazePictureHook, OnPage, ShowAnswer, OnPaint},
    {kRoomMazes, 26011, kBookPageImage, 8500, 8501, kStartOverButtons, 2, MazeRowFilter,
     MazePictureHook, OnPage, ShowAnswer, OnPaint},
};

const BookGameRow& Row() {
    return App().currentRoom == kRoomMailMaze ? kRows[0] : kRows[1];
}

// 0xFF when the byte is v, else 0.
inline uint8_t Is(uint8_t byte, uint8_t v) {
    return static_cast<uint8_t>(-(byte == v));
}

// Whitens the solution pixels of n pixels one at a time (source and target may be one row).
void WhitenPixels(const uint8_t* source, uint8_t* target, int n) {
    for (int i = 0; i < n; ++i, source += 3, target += 3) {
        const uint8_t r = source[0], g = source[1], b = source[2];
        const uint8_t white = Is(r, 0) & Is(g, 0) & Is(b, 0xFF);
        target[0] = r | white;
        target[1] = g | white;
        target[2] = b;
    }
}

// The row is copied whole, then mended in blocks of 16 pixels. Byte j of a block is a red byte
// where kPhases.red[j] is set, and so on. Only a block with a blue byte of 255 can hold a
// solution pixel; there a pixel starting at byte k is one when bytes k, k + 1 and k + 2 read 0,
// 0 and 255, and its red and green bytes turn 255 (OR-ing leaves every other pixel as it is).
// Byte by byte over contiguous bytes, the loops vectorise.
constexpr int kLane = 16, kBlockBytes = 3 * kLane;
struct BlockPhases {
    uint8_t red[kBlockBytes], green[kBlockBytes], blue[kBlockBytes];
};
constexpr BlockPhases kPhases = [] {
    BlockPhases p{};
    for (int j = 0; j < kBlockBytes; ++j) {
        p.red[j] = j % 3 == 0 ? 0xFF : 0;
        p.green[j] = j % 3 == 1 ? 0xFF : 0;
        p.blue[j] = j % 3 == 2 ? 0xFF : 0;
    }
    return p;
}();

bool MayHoldSolution(const uint8_t* s) {
    uint8_t lanes[kLane] = {};
    for (int q = 0; q < kBlockBytes; q += kLane)
        for (int i = 0; i < kLane; ++i) lanes[i] |= Is(s[q + i], 0xFF) & kPhases.blue[q + i];
    uint64_t low, high;
    std::memcpy(&low, lanes, sizeof low);
    std::memcpy(&high, lanes + sizeof low, sizeof high);
    return (low | high) != 0;
}

// Byte -1 of a block is the blue byte before it, and the block reads two bytes past its end.
void WhitenBlock(const uint8_t* s, uint8_t* t) {
    if (!MayHoldSolution(s)) return;
    for (int j = 0; j < kBlockBytes; ++j) {
        const uint8_t startsHere = Is(s[j], 0) & Is(s[j + 1], 0) & Is(s[j + 2], 0xFF);
        const uint8_t startsBefore = Is(s[j - 1], 0) & Is(s[j], 0) & Is(s[j + 1], 0xFF);
        t[j] = s[j] | (startsHere & kPhases.red[j]) | (startsBefore & kPhases.green[j]);
    }
}

void WhitenRow(const uint8_t* source, uint8_t* target, int count) {
    const size_t bytes = size_t(count) * 3;
    std::memcpy(target, source, bytes);
    WhitenPixels(source, target, 1);
    size_t at = 3;
    for (; at + kBlockBytes + 2 <= bytes; at += kBlockBytes) WhitenBlock(source + at, target + at);
    // The last block that fits may overlap the one before: mending a pixel twice does no harm.
    // The pixels after it go one by one, as a block reads two bytes past its end.
    if (at > 3) {
        at = (bytes - kBlockBytes - 2) / 3 * 3;
        WhitenBlock(source + at, target + at);
        at += kBlockBytes;
    }
    WhitenPixels(source + at, target + at, int((bytes - at) / 3));
}

} // namespace

void MazeRowFilter(const uint8_t* source, uint8_t* target, int count, int pixelType) {
    if (count <= 0) return;
    if (pixelType != kPixRgb || State().solutionShown) {
        if (source != target)
            std::memmove(target, source, size_t(count) * size_t(PixUnpackedBytes(pixelType)));
        return;
    }
    // A row filtered in place would read bytes it has already changed.
    if (source == target || count < 2) {
        WhitenPixels(source, target, count);
        return;
    }
    WhitenRow(source, target, count);
}

int MazeSegmentIsFree(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    WallWalk walk{PageImage(), false};
    StrokeWalkLine(x0, y0, x1, y1, VisitSegmentPoint, &walk);
    return walk.blocked ? 0 : 1;
}

void MazeRubberLine(HWND control, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    MazeState& s = State();
    HDC dc = control ? GetDC(control) : nullptr;
    if (!dc) return;
    // A rubber line from another start lies under a committed segment by now.
    if (s.rubberShown && s.rubberStart == MazePoint{x0, y0})
        UiXorLine(dc, s.rubberStart.x, s.rubberStart.y, s.rubberEnd.x, s.rubberEnd.y, Pen());
    UiXorLine(dc, x0, y0, x1, y1, Pen());
    ReleaseDC(control, dc);
    s.rubberShown = 1;
    s.rubberStart = MazePoint{x0, y0};
    s.rubberEnd = MazePoint{x1, y1};
}

void MazePictureHook(HWND control, LPARAM value, UINT message) {
    MazeState& s = State();
    switch (message) {
    case WM_PAINT:
        if (s.drawing) RedrawPath(reinterpret_cast<HDC>(value));
        break;
    case WM_LBUTTONDOWN: Press(control, value); break;
    case WM_MOUSEMOVE:
        if (s.drawing) Move(control, PointOf(value));
        break;
    case WM_LBUTTONUP:
        if (s.drawing) Commit(control, PointOf(value));
        break;
    default: break;
    }
}

INT_PTR CALLBACK BookMazeDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    MazeState& s = State();
    const BookGameRow& row = Row();
    switch (message) {
    case WM_INITDIALOG:
        s.drawing = s.complete = s.solutionShown = s.rubberShown = 0;
        if (!s.pen) s.pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
        break;
    case WM_DESTROY: {
        ToolStopToys();
        ViewSetBlitFilter(nullptr);
        const INT_PTR result = BookGameDlgProc(row, room, message, wParam, lParam);
        if (s.pen) DeleteObject(s.pen);
        s.pen = nullptr;
        s.drawing = 0;
        return result;
    }
    case WM_COMMAND:
        if (BookIsCover(wParam)) ToolStopToys();
        if (BookCommandKind(wParam) == kBookStartOver) {
            if (BookGamePage()) StartOver(room);
            return 1;
        }
        if (BookPageNumber(wParam)) {
            ToolStopToys();
            s.drawing = 0;
            const INT_PTR result = BookGameDlgProc(row, room, message, wParam, lParam);
            SndPlayId(App().paintingMode == 2 ? 7401 : 8501, 0);
            return result;
        }
        break;
    default: break;
    }
    return BookGameDlgProc(row, room, message, wParam, lParam);
}
