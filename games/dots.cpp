/*
 * Runs a connect-the-dots game whose dots are coded in the page's own pixels. Opening a page scans
 * its image into a table of dots, and the picture hook then compares presses with the dot at
 * position and moves position on. While active is set, the row filter hides the black drawing and
 * DotsDraw paints circles and lines over the control; clearing it and redrawing reveals the
 * picture. Going to the painting room turns the coded page into plain line art first. The state is
 * one static shared by the room, the filter and the hook, and is reset when the dialog starts.
 */
#include "games/dots.h"

#include <algorithm>
#include <cstring>

#include "core/app_state.h"
#include "core/busy.h"
#include "document/doc_objects.h"
#include "document/flatten.h"
#include "games/book.h"
#include "image/frame.h"
#include "media/sound.h"
#include "rooms/book_pages.h"
#include "win/win32.h"

namespace {

// The instruction picture's id is also the sound id played after a page command.
constexpr int kCoverPicture = 8200, kInstruction = 8201;

struct DotsModule {
    DotsGame game;
    int pageOpened; // the last page command opened its page
};

DotsModule& Module() {
    static DotsModule module{};
    return module;
}

DotsGame& Game() {
    return Module().game;
}

// The next dot the page has from n on, or the count.
int PresentFrom(int n) {
    const DotsGame& g = Game();
    while (n < g.count && !g.dots[n].present) ++n;
    return n;
}

bool IsDotMark(const uint8_t* p) {
    // Green and blue must both be 0; red above the threshold carries the dot's number.
    return p[0] >= kDotsFirstRed && (p[1] | p[2]) == 0;
}

// 16 bytes of a row, loaded without regard to alignment.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

// Whether two neighbouring bytes of p[0..32] are both 0.
inline bool HasZeroPair(const uint8_t* p) {
    Bytes16 a, b, c, d;
    // The loads at 0 and 1 compare the pairs 0-1 to 15-16, those at 16 and 17 the pairs 16-17 to
    // 31-32. That is why 33 bytes must be readable.
    std::memcpy(&a, p, sizeof a);
    std::memcpy(&b, p + 1, sizeof b);
    std::memcpy(&c, p + 16, sizeof c);
    std::memcpy(&d, p + 17, sizeof d);
    // A vector comparison sets a byte to all ones where it holds, so a nonzero byte in both marks
    // a pair.
    const Bytes16 both = Bytes16(((a == 0) & (b == 0)) | ((c == 0) & (d == 0)));
    uint64_t halves[2];
    std::memcpy(halves, &both, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

// Calls visit(x) once for each pixel of the RGB row, in order, that may be a code: every code
// pixel has two neighbouring zero components (green and blue, or red and green), so 32 bytes
// without such a pair are passed over at once.
template <typename Visit> void ForEachCodeCandidate(const uint8_t* row, int width, Visit visit) {
    const size_t bytes = size_t(width) * 3;
    int next = 0;
    size_t at = 0;
    // Blocks advance by 32 but read 33 bytes, hence the bound.
    for (; at + 33 <= bytes; at += 32) {
        if (!HasZeroPair(row + at)) continue;
        // The last pair of a block ends at byte at + 32. For at = 0 pixels 0 to 10 are visited and
        // next becomes 11; the block at 32 would begin at 32 / 3 = 10, so next keeps pixel 10 from
        // being visited twice.
        const int last = std::min(width - 1, int((at + 32) / 3));
        for (int x = std::max(next, int(at / 3)); x <= last; ++x) visit(x);
        next = last + 1;
    }
    // The tail is too short for a block test, so its pixels are visited untested; visit has to
    // check the colour itself.
    for (int x = std::max(next, int(at / 3)); x < width; ++x) visit(x);
}

void ShowItem(HWND room, int id, int command) {
    if (HWND item = GetDlgItem(room, id)) ShowWindow(item, command);
}

HWND PageImage(HWND room) {
    return GetDlgItem(room, kBookPageImage);
}

void Redraw(HWND control) {
    if (!control) return;
    InvalidateRect(control, nullptr, TRUE);
    // The page is painted at once, because a paint that came after DotsDraw would cover the dots.
    UpdateWindow(control);
    DotsDraw(control);
}

void OnPage(HWND room, PictureDoc*, int) {
    Module().pageOpened = 1;
    DotsGame& g = Game();
    g.active = 1;
    DotsScan();
    // A page without dots has nothing to press: its drawing shows at once.
    if (g.position >= g.count) g.active = 0;
    Redraw(PageImage(room));
}

void OnAnswer(HWND room) {
    DotsGame& g = Game();
    // Position goes back to the first dot, so a press on it can start the game again. active is
    // cleared before the redraw because the row filter reads it.
    g.position = PresentFrom(0);
    g.active = 0;
    Redraw(PageImage(room));
    ShowItem(room, BookSide(App().paintingMode).answer, SW_HIDE);
    ShowItem(room, kInstruction, SW_HIDE);
}

void OnPaint(HWND, PictureDoc*) {
    DotsMakeLineArt();
}

const BookGameRow& Row() {
    static const BookGameRow row{kRoomDots, 26004,  kBookPageImage, kCoverPicture,   kInstruction,
                                 nullptr,   0,      DotsRowFilter,  DotsPictureHook, OnPage,
                                 OnAnswer,  OnPaint};
    return row;
}

} // namespace

const DotsGame& DotsState() {
    return Game();
}

void DotsScan() {
    DotsScanImage(DocPageImage(BookCurrentPage()));
}

void DotsScanImage(ImageFrame* image) {
    DotsGame& g = Game();
    std::memset(g.dots, 0, sizeof g.dots);
    // Done before the image check, so a missing or non-RGB image leaves count 0 and reads as a
    // page without dots.
    g.count = g.position = 0;
    if (!image || image->type != kPixRgb) return;
    const int32_t width = image->width, height = image->height;
    for (int32_t y = 0; y < height; ++y) {
        BusyProgress(y, height, 0);
        const uint8_t* row = FrameGetPixelPtr(image, 0, y, 0);
        if (!row) continue;
        ForEachCodeCandidate(row, width, [&](int x) {
            const uint8_t* p = row + size_t(x) * 3;
            if (!IsDotMark(p)) return;
            const int n = p[0] - kDotsFirstRed;
            // Numbers beyond the table are dropped.
            if (n >= kDotsCapacity) return;
            // Where several pixels carry one number, the last in reading order wins. Marks near
            // the right or bottom edge are pulled in to kDotsEdge from it.
            g.dots[n] = DotsDot{std::min(x, width - kDotsEdge), std::min(y, height - kDotsEdge), 1};
            // Count is the highest number plus one, not the number of dots: numbers 0, 1 and 3
            // give 4, with entry 2 not present.
            g.count = std::max(g.count, n + 1);
        });
    }
    g.position = PresentFrom(0);
}

void DotsRowFilter(const uint8_t* source, uint8_t* target, int count, int pixelType) {
    if (count <= 0) return;
    if (pixelType != kPixRgb) {
        if (source != target)
            std::memmove(target, source, size_t(count) * size_t(PixUnpackedBytes(pixelType)));
        return;
    }
    // Dot marks always show white, the black drawing only while the game runs; the lines of
    // (0, 0, 255) always show black. Everything else is copied.
    if (source != target) std::memmove(target, source, size_t(count) * 3);
    const bool hideBlack = Game().active != 0;
    ForEachCodeCandidate(source, count, [&](int x) {
        const uint8_t* s = source + size_t(x) * 3;
        uint8_t* t = target + size_t(x) * 3;
        // Read out before the target is written, since source and target may be the same row.
        const uint8_t r = s[0], g = s[1], b = s[2];
        if ((g | b) == 0 && (r >= kDotsFirstRed || (hideBlack && r == 0)))
            t[0] = t[1] = t[2] = 255;
        else if (r == 0 && g == 0 && b == 255)
            t[0] = t[1] = t[2] = 0;
    });
}

void DotsDraw(HWND control) {
    const DotsGame& g = Game();
    if (!g.active || !control) return;
    HDC dc = GetDC(control);
    if (!dc) return;
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HPEN blue = CreatePen(PS_SOLID, 4, RGB(0, 0, 255));
    HGDIOBJ oldBrush = SelectObject(dc, green);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    const DotsDot* previous = nullptr;
    for (int n = 0; n < g.count; ++n) {
        const DotsDot& d = g.dots[n];
        if (!d.present) continue;
        // The blue pen may still be selected from the last line, so the outline pen is set again
        // for each dot.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, n == g.position ? green : red);
        // Ellipse leaves out the right and bottom edges; the + 1 makes the circle reach equally
        // far on both sides of the dot.
        Ellipse(dc, d.x - kDotsReach, d.y - kDotsReach, d.x + kDotsReach + 1, d.y + kDotsReach + 1);
        // Lines join dots already pressed. With position 3 and dots 0 to 4 present, 0-1 and 1-2
        // are joined, 3 is green and the others are red.
        if (previous && n < g.position) {
            SelectObject(dc, blue);
            MoveToEx(dc, d.x, d.y, nullptr);
            LineTo(dc, previous->x, previous->y);
        }
        previous = &d;
    }
    // The DC must let go of the created brushes and pen before they are deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    ReleaseDC(control, dc);
    DeleteObject(green);
    DeleteObject(red);
    DeleteObject(blue);
}

void DotsRedraw(HWND room) {
    Redraw(PageImage(room));
}

void DotsUpdateActive() {
    DotsGame& g = Game();
    if (g.position < g.count) {
        g.active = 1;
        return;
    }
    // Cleared before the redraw, so the finished picture appears without circles and with its
    // black drawing.
    g.active = 0;
    SndPlayNamed("GOODANSWER3", 0);
    DotsRedraw(g.room);
}

void DotsPictureHook(HWND control, LPARAM value, UINT event) {
    if (event != WM_LBUTTONDOWN && event != 1) return;
    DotsGame& g = Game();
    // Once every dot is pressed the page is done until it is opened again or answered.
    if (g.position >= g.count) return;
    // The signed 16-bit cast keeps coordinates left of or above the control negative instead of
    // turning them into large numbers.
    const int32_t x = int16_t(LOWORD(value)), y = int16_t(HIWORD(value));
    const DotsDot& d = g.dots[g.position];
    if (d.present && x >= d.x - kDotsReach && x <= d.x + kDotsReach && y >= d.y - kDotsReach &&
        y <= d.y + kDotsReach) {
        SndPlayNamed("ICONS", 0);
        // Missing numbers are skipped: with dots 0, 1 and 3, pressing 1 moves position to 3, and
        // pressing 3 moves it to count.
        g.position = PresentFrom(g.position + 1);
        g.active = 1; // a press after the answer starts the game again
        // Drawn before DotsUpdateActive, which clears active after the last dot; DotsDraw would
        // then do nothing and the last line would be missed.
        DotsDraw(control);
        DotsUpdateActive();
        return;
    }
    SndPlayNamed("WRONGANSWER3", 0);
}

void DotsShowPage(HWND room, int cover) {
    const int page = cover ? SW_HIDE : SW_SHOW;
    const BookSideIds& side = BookSide(App().paintingMode);
    for (int id : {kBookPageImage, side.paint, side.answer, kInstruction}) ShowItem(room, id, page);
    ShowItem(room, kCoverPicture, cover ? SW_SHOW : SW_HIDE);
}

void DotsMakeLineArt() {
    PictureDoc* doc = BookCurrentPage();
    if (!doc) return;
    // Flattened first, so that objects lying on the page are turned into line art too.
    DocFlattenObjects(doc, 1, 0, 1);
    ImageFrame* image = DocPageImage(doc);
    if (!image || image->type != kPixRgb) return;
    for (int32_t y = 0; y < image->height; ++y) {
        BusyProgress(y, image->height, 0);
        uint8_t* p = FrameGetPixelPtr(image, 0, y, 1);
        if (!p) continue;
        for (int32_t x = 0; x < image->width; ++x, p += 3) {
            // Marks are tested first, since they are coloured as well and would turn black below.
            // Greys stay: (128, 128, 128) is kept, while (0, 0, 255) becomes black.
            if (IsDotMark(p))
                p[0] = p[1] = p[2] = 255;
            else if (p[0] != p[1] || p[1] != p[2])
                p[0] = p[1] = p[2] = 0;
        }
    }
    DocSetModified(doc, 1);
}

INT_PTR CALLBACK BookDotsDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The reset also clears room, so the handle is stored after it.
        Module() = DotsModule{};
        Game().room = room;
        DotsShowPage(room, 1);
    }
    if (message == WM_PAINT) {
        BookGameDlgProc(Row(), room, message, wParam, lParam);
        if (HWND page = PageImage(room); page && IsWindowVisible(page)) {
            // Pending painting of the page image is finished first, so the dots end up on top of
            // it.
            UpdateWindow(page);
            DotsDraw(page);
        }
        return 1;
    }
    if (message == WM_COMMAND) {
        if (BookPageNumber(wParam)) {
            Module().pageOpened = 0;
            const INT_PTR result = BookGameDlgProc(Row(), room, message, wParam, lParam);
            // A page that can't be opened still shows the page's buttons.
            if (!Module().pageOpened) DotsShowPage(room, 0);
            SndPlayId(kInstruction, 0);
            return result;
        }
    }
    const INT_PTR result = BookGameDlgProc(Row(), room, message, wParam, lParam);
    // Cleared after the book procedure has handled the message, so the handle stays available to
    // it until then.
    if (message == WM_DESTROY) Game().room = nullptr;
    return result;
}
