/*
 * Runs a seek-and-find game over the objects of a book page, where an object's marked flag stands
 * for still hidden. The shared book procedure is given a row of hooks: OnPage marks the objects
 * and picks the first one wanted, FindPictureHook tests a press against it, and FindNextWanted
 * walks the object list for the next. The wanted pointer in State() refers to an object of the
 * current page, so it is cleared before another page is loaded. When no hidden object remains, or
 * the answer is asked for, the toys are started; painting unmarks and flattens the objects
 * instead.
 */
#include "games/find_objects.h"

#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/flatten.h"
#include "document/toy_click.h"
#include "games/book.h"
#include "media/sound.h"
#include "rooms/book_pages.h"
#include "tools/toys_tool.h"
#include "ui/image.h"
#include "win/win32.h"

namespace {

struct FindState {
    PictureObject* wanted;
    int pressed; // a press counted, until the button is released
};

FindState& State() {
    static FindState state{};
    return state;
}

struct FindRoom {
    int room;
    UINT pageFormat;
    int coverPicture, instruction;
};

// Current() falls back on these by index, so the order matters: the board first, the dragon
// second.
constexpr FindRoom kRooms[] = {
    {kRoomFindBoard, 26001, 6900, 6901},
    {kRoomFindDragon, 26005, 8300, 8301},
};

int SideIndex() {
    return App().paintingMode == 2 ? 1 : 0;
}

void ShowItem(HWND room, int id, int command) {
    if (HWND item = GetDlgItem(room, id)) ShowWindow(item, command);
}

void Invalidate(HWND room, int id, BOOL erase) {
    if (HWND item = GetDlgItem(room, id)) InvalidateRect(item, nullptr, erase);
}

// The room's own instruction toy, whichever side's it is.
int RoomInstruction(HWND room) {
    return GetDlgItem(room, kFindInstruction[1]) ? kFindInstruction[1] : kFindInstruction[0];
}

// The first object is the page itself. Toys carry the mark too but are passed over here, so a page
// with just toys left hidden counts as finished.
bool Wantable(const PictureDoc* doc, const PictureObject* o) {
    return o != DocFirstObject(doc) && o->kind != kObjectToy && o->marked;
}

// The visible object after o in list order, from the last back to the first.
PictureObject* NextWrapping(const PictureDoc* doc, const PictureObject* o) {
    PictureObject* next = DocNextObject(doc, o, 1, 0);
    return next ? next : DocNextObject(doc, nullptr, 1, 0);
}

void ShowClue(HWND room, PictureObject* wanted) {
    HWND clue = GetDlgItem(room, kFindClue);
    ImageFrame* image = ObjImage(wanted);
    if (!clue || !image) return;
    CtlImageSetFrame(clue, image);
    ShowWindow(clue, SW_SHOW);
    InvalidateRect(clue, nullptr, TRUE);
}

void SetAllMarked(PictureDoc* doc, int32_t marked) {
    for (PictureObject* o = DocNextObject(doc, DocFirstObject(doc), 1, 0); o;
         o = DocNextObject(doc, o, 1, 0))
        o->marked = marked;
}

void OnPage(HWND room, PictureDoc* doc, int) {
    FindState& s = State();
    // The clue box no longer shows an object of the page before.
    if (HWND clue = GetDlgItem(room, kFindClue)) CtlImageSetFrame(clue, nullptr);
    for (PictureObject* o = DocNextObject(doc, DocFirstObject(doc), 1, 0); o;
         o = DocNextObject(doc, o, 1, 0)) {
        // Takes the first non-toy in list order, and only when nothing is wanted yet, which is why
        // the page command clears the pointer beforehand.
        if (!s.wanted && o->kind != kObjectToy) s.wanted = o;
        o->marked = 1;
    }
    if (HWND page = GetDlgItem(room, kBookPageImage)) InvalidateRect(page, nullptr, TRUE);
    if (s.wanted) ShowClue(room, s.wanted);
    Invalidate(room, RoomInstruction(room), TRUE);
}

void OnAnswer(HWND room) {
    if (PictureDoc* doc = BookCurrentPage()) {
        SetAllMarked(doc, 0);
        HWND page = GetDlgItem(room, kBookPageImage);
        ShowWindow(page, SW_SHOW);
        InvalidateRect(page, nullptr, TRUE);
        ToolStartToys(page);
    }
    ShowItem(room, BookSide(App().paintingMode).answer, SW_HIDE);
    ShowItem(room, kFindInstruction[SideIndex()], SW_HIDE);
    ShowItem(room, kFindClue, SW_HIDE);
    // With nothing wanted, any later press on the picture counts as wrong.
    State().wanted = nullptr;
}

void OnPaint(HWND, PictureDoc* doc) {
    ToolStopToys();
    if (!doc) return;
    SetAllMarked(doc, 0);
    DocFlattenExceptToys(doc, 1, 0, 1);
}

const FindRoom& Current() {
    for (const FindRoom& r : kRooms)
        if (r.room == App().currentRoom) return r;
    return kRooms[App().paintingMode == 2 ? 0 : 1];
}

BookGameRow RowOf(const FindRoom& r) {
    return BookGameRow{
        r.room, r.pageFormat, kBookPageImage,  r.coverPicture, r.instruction, nullptr,
        0,      nullptr,      FindPictureHook, OnPage,         OnAnswer,      OnPaint};
}

} // namespace

PictureObject* FindWanted() {
    return State().wanted;
}

void FindNextWanted(HWND room) {
    PictureDoc* doc = BookCurrentPage();
    PictureObject* page = DocFirstObject(doc);
    if (!page) return;
    FindState& s = State();
    PictureObject* start = s.wanted ? s.wanted : page;
    Invalidate(room, RoomInstruction(room), FALSE);
    // Cleared after start is taken; it stays null if the walk finds nothing, and that is the test
    // for the end of the game.
    s.wanted = nullptr;
    // Round the list until the start has been passed three times, so that the start itself is
    // chosen when it is the only hidden object left.
    PictureObject* o = start;
    for (int passes = 0; passes < 3;) {
        o = NextWrapping(doc, o);
        if (!o) break;
        if (Wantable(doc, o)) {
            s.wanted = o;
            break;
        }
        // Counted after the test above, so a start that is still hidden can be chosen again: with
        // one object left, skipping it walks round the list and returns to it on the first pass.
        if (o == start) ++passes;
    }
    if (s.wanted) {
        ShowClue(room, s.wanted);
        return;
    }
    SndPlayNamed("GOODANSWER3", 0);
    if (HWND clue = GetDlgItem(room, kFindClue)) {
        CtlImageSetFrame(clue, nullptr);
        InvalidateRect(clue, nullptr, TRUE);
    }
    ShowItem(room, kFindInstruction[SideIndex()], SW_HIDE);
    ToolStartToys(GetDlgItem(room, kBookPageImage));
}

void FindPictureHook(HWND control, LPARAM value, UINT event) {
    FindState& s = State();
    if (event == WM_LBUTTONUP) {
        s.pressed = 0;
        return;
    }
    if (event != WM_LBUTTONDOWN || s.pressed) return;
    PictureDoc* doc = BookCurrentPage();
    // The point is packed in two 16-bit halves; the signed cast keeps a point left of or above the
    // picture negative, 0xFFFF becoming -1.
    const int32_t x = int16_t(LOWORD(value)), y = int16_t(HIWORD(value));
    PictureObject* hit = DocObjectAt(doc, x, y, 1, 1, 0);
    if (hit && hit == s.wanted) {
        SndPlayNamed("GOODANSWER2", 0);
        hit->marked = 0;
        // InvalidateRect leaves out the right and bottom edges, so one is added: columns 10 to 19
        // need a right of 20.
        RECT r{hit->rect.left, hit->rect.top, hit->rect.right + 1, hit->rect.bottom + 1};
        InvalidateRect(control, &r, FALSE);
        UpdateWindow(control);
        FindNextWanted(GetParent(control));
    } else {
        SndPlayNamed("WRONGANSWER3", 0);
    }
    DocHandleToyClick(control, value, WM_LBUTTONDOWN);
    // Set on a hit or a miss, so further button-down events do nothing until the release clears
    // it.
    s.pressed = 1;
}

INT_PTR CALLBACK BookFindDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    const BookGameRow row = RowOf(Current());
    switch (message) {
    case WM_INITDIALOG: State() = FindState{}; break;
    case WM_DESTROY: ToolStopToys(); break;
    case WM_COMMAND:
        if (BookIsCover(wParam)) {
            ToolStopToys();
            ShowItem(room, kFindClue, SW_HIDE);
        } else if (BookPageNumber(wParam)) {
            // The toys stop and the wanted pointer is cleared before the shared procedure changes
            // the page under them.
            ToolStopToys();
            State().wanted = nullptr;
            const INT_PTR result = BookGameDlgProc(row, room, message, wParam, lParam);
            SndPlayId(kFindInstruction[SideIndex()], 0);
            return result;
        } else if (wParam == WPARAM(kFindInstruction[0]) || wParam == WPARAM(kFindInstruction[1])) {
            if (BookCurrentPage() && BookGamePage()) FindNextWanted(room);
            return 1;
        }
        break;
    default: break;
    }
    return BookGameDlgProc(row, room, message, wParam, lParam);
}
