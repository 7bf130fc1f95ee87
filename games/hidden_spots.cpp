/*
 * Runs two spot-finding games from one shared state record, with a table row per room handed to
 * the book's dialog code. Opening a page marks the objects above it and picks a target; a press
 * then goes from the picture hook through the hit test, clears the mark and picks again, until a
 * count of zero ends the game. The row filter recolours the hidden lines on their way to the
 * screen, so the page image stays unchanged until it is taken for painting. The circles are drawn
 * straight onto the control, not into the picture, so a repaint has to be followed by another
 * draw.
 */
#include "games/hidden_spots.h"

#include <algorithm>
#include <cstring>

#include "core/app_state.h"
#include "core/busy.h"
#include "core/string_res.h"
#include "document/doc_objects.h"
#include "document/flatten.h"
#include "document/picture_window.h"
#include "document/toy_click.h"
#include "document/toy_control_clips.h"
#include "games/book.h"
#include "games/rgb_blocks.h"
#include "image/frame.h"
#include "image/pixel_types.h"
#include "media/sound.h"
#include "resources/resource.h"
#include "rooms/book_pages.h"
#include "rooms/room_common.h"
#include "tools/toys_tool.h"
#include "ui/hint_balloon.h"
#include "win/win32.h"

namespace {

constexpr int kCounterPicture = 5047, kCounter = 5048;
constexpr int kTimedInstruction = 7001, kAnyOrderInstruction = 8701;
constexpr UINT kTargetTimer = 1, kSecondsTimer = 2;
constexpr UINT kTargetMs = 1500, kSecondsMs = 1000;
constexpr int kFontHeight = 36, kMaxSeconds = 999, kMaxDraws = 100;

void OnPage(HWND room, PictureDoc*, int);
void OnAnswer(HWND room);
void OnPaint(HWND room, PictureDoc*);

const int kCounterControls[] = {kCounterPicture, kCounter};

const BookGameRow kRows[] = {
    {kRoomTimedSpots, 26006, kBookPageImage, 7000, kTimedInstruction, kCounterControls, 2,
     SpotsRowFilter, SpotsPictureHook, OnPage, OnAnswer, OnPaint},
    {kRoomSpots, 26018, kBookPageImage, 8700, kAnyOrderInstruction, nullptr, 0, SpotsRowFilter,
     SpotsPictureHook, OnPage, OnAnswer, OnPaint},
};

// The choice rests on the timed flag, so WM_INITDIALOG has to set that flag before the first call.
// Asked earlier, this would give the row of the room opened before.
const BookGameRow& Row() {
    return SpotsState().timed ? kRows[0] : kRows[1];
}

HWND PageControl(HWND room) {
    return room ? GetDlgItem(room, kBookPageImage) : nullptr;
}

void ShowItem(HWND room, int id, bool show) {
    if (HWND item = GetDlgItem(room, id)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

// The match is exact, with red at p[0] and blue at p[2]: (0, 0, 254) is ordinary drawing and keeps
// its colour.
bool IsHiddenLine(const uint8_t* p) {
    return p[2] == 255 && p[0] == 0 && p[1] == 0;
}

// An empty rectangle counts as no balloon. The timer handler asks this to hold both the jumping
// target and the seconds while a hint is up.
bool BalloonShown() {
    RECT r;
    HintGetRect(&r);
    return r.right > r.left && r.bottom > r.top;
}

// The spots of the document: the visible objects after the page.
PictureObject* FirstSpot(const PictureDoc* doc) {
    PictureObject* page = DocFirstObject(doc);
    return page ? DocNextObject(doc, page, 1, 0) : nullptr;
}

PictureObject* NextSpot(const PictureDoc* doc, const PictureObject* spot) {
    return DocNextObject(doc, spot, 1, 0);
}

void StartToys(HWND room) {
    if (HWND control = PageControl(room)) ToolStartToys(control);
}

// The spots must be marked before the target is picked, because the pick counts marked spots and
// would otherwise leave the target at 0.
void OnPage(HWND room, PictureDoc*, int) {
    SpotsRoom& s = SpotsState();
    s.active = 1;
    s.showLines = 0;
    SpotsMarkAll(1);
    SpotsMoveTarget();
    SpotsRedraw(room, nullptr);
}

// Unmarking the spots brings the count to 0, so the later call of SpotsCheckDone ends the game
// just as finding the last spot does. That call must stay after the unmarking.
void OnAnswer(HWND room) {
    SpotsRoom& s = SpotsState();
    s.target = 0;
    s.showLines = 1;
    SpotsMarkAll(0);
    ShowItem(room, BookSide(App().paintingMode).answer, false);
    ShowItem(room, Row().instructionPicture, false);
    if (s.timed) {
        ShowItem(room, kCounterPicture, false);
        ShowItem(room, kCounter, false);
    }
    SpotsCheckDone();
    SpotsRedraw(room, nullptr);
    StartToys(room);
}

void OnPaint(HWND, PictureDoc*) {
    ToolStopToys();
    SpotsMakeLineArt();
}

} // namespace

SpotsRoom& SpotsState() {
    static SpotsRoom state{0, 0, 0, 0, 0, -1, nullptr, nullptr};
    return state;
}

// The object's rectangle includes its right and bottom edges, the result does not. With left 10
// and right 40 the margin is (30 - 15) / 2 = 7, so the square runs from 17 up to but not including
// 32. For an object smaller than the circle the margin is negative and the square sticks out on
// both sides.
RECT SpotsCircle(const PictureObject* object) {
    const InclusiveRect& r = object->rect;
    const LONG left = r.left + (r.right - r.left - kSpotsCircle) / 2;
    const LONG top = r.top + (r.bottom - r.top - kSpotsCircle) / 2;
    return RECT{left, top, left + kSpotsCircle, top + kSpotsCircle};
}

// The number advances over found spots too, so finding one does not renumber the others. SpotsAt
// and SpotsPickTarget count the same way, which is what makes their numbers comparable with the
// target.
int SpotsIndexOf(const PictureObject* object) {
    const PictureDoc* doc = PicWndCurrentDoc();
    int n = 1;
    for (PictureObject* o = FirstSpot(doc); o; o = NextSpot(doc, o), ++n)
        if (o == object) return n;
    return 0;
}

// The whole square counts, corners included, not just the round shape drawn in it. In turn, a
// target of 0 matches nothing because the numbering starts at 1.
PictureObject* SpotsAt(const PictureDoc* doc, int32_t x, int32_t y) {
    const SpotsRoom& s = SpotsState();
    int n = 1;
    for (PictureObject* o = FirstSpot(doc); o; o = NextSpot(doc, o), ++n) {
        if (!o->marked || (s.inTurn && n != s.target)) continue;
        const RECT c = SpotsCircle(o);
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return o;
    }
    return nullptr;
}

int SpotsCountLeft() {
    const PictureDoc* doc = PicWndCurrentDoc();
    int left = 0;
    for (PictureObject* o = FirstSpot(doc); o; o = NextSpot(doc, o))
        if (o->marked) ++left;
    return left;
}

// Clearing the active flag stops the timers' work and lets the picture hook pass presses to the
// toys. Repainting with the new line colour is left to the caller.
int SpotsCheckDone() {
    if (SpotsCountLeft()) return 0;
    SpotsState().showLines = 1;
    SpotsState().active = 0;
    return 1;
}

// Draws an index among the marked spots, then walks the list to turn it into a position number.
// With spots 2, 4 and 5 marked and k = 1, spot 2 lowers k to 0 and spot 4 becomes the target.
void SpotsPickTarget() {
    SpotsRoom& s = SpotsState();
    const int left = SpotsCountLeft();
    s.target = 0;
    if (!left) return;
    int k = winlayer::CrtRand() % left;
    const PictureDoc* doc = PicWndCurrentDoc();
    int n = 1;
    // The mark is tested first, so k falls on marked spots and passes found ones untouched.
    for (PictureObject* o = FirstSpot(doc); o; o = NextSpot(doc, o), ++n)
        if (o->marked && k-- == 0) {
            s.target = n;
            return;
        }
}

void SpotsMoveTarget() {
    SpotsRoom& s = SpotsState();
    const int old = s.target;
    // With one spot left no different target may exist, so a single pick settles it; with none
    // left the pick sets 0.
    if (SpotsCountLeft() <= 1) {
        SpotsPickTarget();
        return;
    }
    // After a hit the old spot is already unmarked and the first draw differs. On a timer jump a
    // draw may repeat the old target, and the limit keeps bad luck from looping without end: the
    // old target then stays.
    for (int i = 0; i < kMaxDraws; ++i) {
        SpotsPickTarget();
        if (s.target != old) return;
    }
}

void SpotsMarkAll(int hide) {
    PictureDoc* doc = PicWndCurrentDoc();
    for (PictureObject* o = FirstSpot(doc); o; o = NextSpot(doc, o)) {
        o->marked = hide;
        o->changed = 1;
    }
}

// Picture coordinates are used as client coordinates unchanged, so the circles fit as long as the
// page is shown unscaled from the control's top left corner.
void SpotsDraw(HWND control) {
    const PictureDoc* doc = PicWndCurrentDoc();
    if (!control || !doc || !IsWindowVisible(control)) return;
    HDC dc = GetDC(control);
    if (!dc) return;
    const SpotsRoom& s = SpotsState();
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0)), red = CreateSolidBrush(RGB(255, 0, 0));
    // The brush the DC came with is kept here and selected back before the two new ones are
    // deleted, as GDI objects must not be deleted while selected.
    HGDIOBJ old = SelectObject(dc, green);
    for (PictureObject* o = FirstSpot(doc); o; o = NextSpot(doc, o)) {
        if (!o->marked) continue;
        SelectObject(dc, !s.inTurn || SpotsIndexOf(o) == s.target ? green : red);
        const RECT c = SpotsCircle(o);
        Ellipse(dc, c.left, c.top, c.right, c.bottom);
    }
    SelectObject(dc, old);
    DeleteObject(green);
    DeleteObject(red);
    ReleaseDC(control, dc);
}

void SpotsRedraw(HWND room, const RECT* rect) {
    HWND control = PageControl(room);
    if (!control) return;
    InvalidateRect(control, rect, TRUE);
    // Forces the paint now. Left pending, it would come after the circles and wipe them out.
    UpdateWindow(control);
    SpotsDraw(control);
}

void SpotsShowPage(HWND room, int cover) {
    const BookGameRow& row = Row();
    const BookSideIds& side = BookSide(App().paintingMode);
    ShowItem(room, row.coverPicture, cover);
    for (int id : {row.instructionPicture, kBookPageImage, side.paint, side.answer})
        ShowItem(room, id, !cover);
    for (int i = 0; i < row.pageControlCount; ++i) ShowItem(room, row.pageControls[i], !cover);
}

// WM_SETFONT does not hand over ownership: the font must outlive its use by the counter and is
// deleted in WM_DESTROY.
void SpotsMakeFont(HWND room) {
    SpotsRoom& s = SpotsState();
    s.font = BookMakeFont(IDS_FACE_BOLD, kFontHeight);
    if (!s.font) return;
    if (HWND counter = GetDlgItem(room, kCounter))
        SendMessage(counter, WM_SETFONT, reinterpret_cast<WPARAM>(s.font), 0);
}

// A new page sets -1 and ticks once, giving 0, shown as 1. The first timer tick makes it 1, still
// shown as 1, and the second shows 2.
void SpotsTickSeconds(HWND room) {
    SpotsRoom& s = SpotsState();
    s.seconds = std::min(s.seconds + 1, kMaxSeconds);
    SetDlgItemInt(room, kCounter, UINT(std::max(s.seconds, 1)), FALSE);
}

void SpotsMakeLineArt() {
    PictureDoc* doc = PicWndCurrentDoc();
    if (!doc) return;
    SpotsMarkAll(0);
    // The recolouring is written into the image because the row filter affects display alone. A
    // page that is not RGB skips this step but is still flattened.
    ImageFrame* page = DocPageImage(doc);
    if (page && page->type == kPixRgb) {
        BusyBegin(1, 0);
        for (int32_t y = 0; y < page->height; ++y) {
            uint8_t* p = FrameGetPixelPtr(page, 0, y, 1);
            for (int32_t x = 0; p && x < page->width; ++x, p += 3)
                if (IsHiddenLine(p)) p[2] = 0;
            BusyProgress(y + 1, page->height, 0);
        }
        BusyEnd();
    }
    DocFlattenExceptToys(doc, 1, 0, 1);
}

void SpotsPictureHook(HWND control, LPARAM value, UINT event) {
    SpotsRoom& s = SpotsState();
    if (!s.active) DocHandleToyClick(control, value, int(event));
    if (event != WM_LBUTTONDOWN && event != 1) return;
    PictureDoc* doc = PicWndCurrentDoc();
    if (!doc) return;
    // The casts keep the sign: a half of 0xFFFF is -1, a point outside the picture, not 65535.
    const int32_t x = int16_t(LOWORD(value)), y = int16_t(HIWORD(value));
    // A finished game has nothing left to find, whatever playing toys have marked.
    PictureObject* spot = s.active ? SpotsAt(doc, x, y) : nullptr;
    if (!spot) {
        SndPlayNamed("WRONGANSWER2", 0);
        return;
    }
    SndPlayNamed("GOODANSWER1", 0);
    // The mark must go before the next target is picked, or the spot just found could be drawn
    // again.
    spot->marked = 0;
    spot->changed = 1;
    SpotsMoveTarget();
    SpotsDraw(control);
    HWND room = s.room ? s.room : GetParent(control);
    if (SpotsCheckDone()) {
        SndPlayNamed("GOODANSWER3", 0);
        SpotsRedraw(room, nullptr);
        ToolStartToys(control);
        return;
    }
    // Adds 1 to the inclusive right and bottom, since the rectangle for InvalidateRect excludes
    // them; without it the last row and column would not be repainted.
    const RECT r{spot->rect.left, spot->rect.top, spot->rect.right + 1, spot->rect.bottom + 1};
    SpotsRedraw(room, &r);
}

void SpotsRowFilter(const uint8_t* source, uint8_t* target, int count, int pixelType) {
    if (count <= 0) return;
    if (pixelType != kPixRgb) {
        if (source != target)
            std::memcpy(target, source, size_t(count) * size_t(PixUnpackedBytes(pixelType)));
        return;
    }
    // One value serves the three channels: 255 makes a line white while the game hides it, 0 makes
    // it black afterwards.
    const uint8_t v = SpotsState().showLines ? 0 : 255;
    int i = 0;
    // Only the line pixels of a block are rewritten. The gathering reads two bytes past its
    // block: the last one goes with the rest.
    for (; i + kRgbBlockPixels < count; i += kRgbBlockPixels) {
        const uint8_t* from = source + size_t(i) * 3;
        uint8_t* block = target + size_t(i) * 3;
        RgbCopyBlock(from, block);
        // The three channel tests are finished before the first pixel is rewritten, so a row
        // filtered in place is still judged by its original bytes.
        const RgbLanes lines = RgbLanes(RgbGatherChannel(from, 2) == 255) &
                               RgbLanes(RgbGatherChannel(from, 0) == 0) &
                               RgbLanes(RgbGatherChannel(from, 1) == 0);
        // Visits the set bits from the lowest up, clearing one per round: 0b10100 gives lanes 2
        // and 4. RgbLanePixel turns a lane into its pixel's place in the block, so a lane number
        // must not serve as an offset itself.
        for (unsigned bits = RgbLaneBits(lines); bits; bits &= bits - 1)
            std::memset(block + RgbLanePixel(__builtin_ctz(bits)) * 3, v, 3);
    }
    if (source != target)
        std::memcpy(target + size_t(i) * 3, source + size_t(i) * 3, size_t(count - i) * 3);
    for (uint8_t* p = target + size_t(i) * 3; i < count; ++i, p += 3)
        if (IsHiddenLine(p)) std::memset(p, v, 3);
}

INT_PTR CALLBACK BookSpotsDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    SpotsRoom& s = SpotsState();
    switch (message) {
    case WM_INITDIALOG:
        winlayer::CrtSrand(winlayer::CrtTime());
        // Both flags follow the room and must be set before Row() is used at the end of this
        // procedure.
        s.inTurn = s.timed = App().currentRoom == kRoomTimedSpots;
        s.active = s.showLines = s.target = 0;
        s.seconds = -1;
        s.room = room;
        if (s.timed) {
            SetTimer(room, kTargetTimer, kTargetMs, nullptr);
            SetTimer(room, kSecondsTimer, kSecondsMs, nullptr);
            ShowItem(room, kCounter, false);
            SpotsMakeFont(room);
        }
        break;
    case WM_TIMER:
        if (!s.timed || !s.active || BalloonShown()) break;
        if (wParam == kTargetTimer) {
            SpotsMoveTarget();
            // Drawing without a repaint is enough here: the circles keep their places and just
            // swap colours.
            SpotsDraw(PageControl(room));
            return 1;
        }
        if (wParam == kSecondsTimer) {
            SpotsTickSeconds(room);
            return 1;
        }
        break;
    case WM_PAINT:
        // The room paints first, then the page control, then the circles, so that nothing covers
        // them.
        RoomCommonDlgProc(room, message, wParam, lParam);
        if (HWND control = PageControl(room)) {
            UpdateWindow(control);
            SpotsDraw(control);
        }
        return 1;
    // The labels ask as buttons do; every static of the room is black on white.
    case WM_CTLCOLORBTN:
        if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != kCounter) break;
        return BookBlackOnWhite(wParam);
    case WM_CTLCOLORSTATIC: return BookBlackOnWhite(wParam);
    case WM_DESTROY:
        ToolStopToys();
        s.active = 0;
        if (s.timed) {
            KillTimer(room, kTargetTimer);
            KillTimer(room, kSecondsTimer);
        }
        if (s.font) DeleteObject(s.font);
        // The state is static and outlives the dialog, so its handles are cleared for the next
        // room to start without stale ones.
        s.font = nullptr;
        s.room = nullptr;
        break;
    case WM_COMMAND:
        if (BookIsCover(wParam)) {
            ToolStopToys();
            s.active = 0;
            BookGameDlgProc(Row(), room, message, wParam, lParam);
            SpotsShowPage(room, 1);
            return 1;
        }
        if (BookPageNumber(wParam)) {
            ToyShowDecorations(room, 0);
            ToolStopToys();
            BookGameDlgProc(Row(), room, message, wParam, lParam);
            s.seconds = -1;
            SpotsTickSeconds(room);
            // If no page is open after the command, the cover and the page controls are left as
            // they were.
            if (BookGamePage()) SpotsShowPage(room, 0);
            SndPlayId(App().paintingMode == 2 ? kTimedInstruction : kAnyOrderInstruction, 0);
            return 1;
        }
        break;
    default: break;
    }
    return BookGameDlgProc(Row(), room, message, wParam, lParam);
}
