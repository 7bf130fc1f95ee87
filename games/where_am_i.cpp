/*
 * Runs the map game as handlers for the shared book dialog: BookGameDlgProc gets the table kRow
 * and with it the steps for a page, an answer and painting. Opening a page marks its objects as
 * hidden and deals the first four into random slots, whose pictures fill the boxes below the map.
 * A press on a box compares image pointers, and the right one sends the answer command; OnAnswer
 * then unmarks the objects, removes the wrong guesses and starts the toys. The slots borrow
 * objects from the open document, so they must be emptied when those objects may go.
 */
#include "games/where_am_i.h"

#include <cstring>

#include "core/app_state.h"
#include "core/string_res.h"
#include "core/ui_window.h"
#include "document/doc_objects.h"
#include "games/book.h"
#include "image/frame.h"
#include "media/sound.h"
#include "resources/resource.h"
#include "rooms/book_pages.h"
#include "rooms/phone_jokes.h"
#include "tools/toys_tool.h"
#include "ui/hint_balloon.h"
#include "ui/hints.h"
#include "ui/image.h"
#include "win/win32.h"

namespace {

// The balloon of a fun fact: at once, without the tour guide's voice, even with hints off, in
// the middle of the room.
constexpr int kFactBalloon = kHintNow | kHintSilent | kHintEverywhere | kHintCentred;
// With one slot free a draw misses three times in four, so 100 misses in a row are next to
// impossible; the limit keeps the loop finite.
constexpr int kPlacementDraws = 100;
constexpr DWORD kFactPauseMs = 1000;

// Borrowed pointers: the objects belong to the open document, and rightImage is only compared,
// never read through.
struct WhereState {
    PictureObject* slots[kWhereCandidates];
    const ImageFrame* rightImage;
};

WhereState& State() {
    static WhereState state{};
    return state;
}

void ShowItem(HWND room, int id, int command) {
    if (HWND item = GetDlgItem(room, id)) ShowWindow(item, command);
}

void Refresh(HWND control) {
    if (!control) return;
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
}

// A candidate box without its picture: nothing of a closed page is left in it.
void ClearCandidate(HWND room, int i) {
    HWND box = GetDlgItem(room, kWhereFirstCandidate + i);
    if (!box) return;
    // Picture and hook go together, so a box without a candidate cannot answer a press.
    CtlImageSetFrame(box, nullptr);
    CtlImageSetHook(box, nullptr);
    ShowWindow(box, SW_HIDE);
    Refresh(box);
}

void ClearCandidates(HWND room) {
    for (int i = 0; i < kWhereCandidates; ++i) ClearCandidate(room, i);
}

void ShowCandidates(HWND room) {
    for (int i = 0; i < kWhereCandidates; ++i) {
        PictureObject* object = State().slots[i];
        HWND box = GetDlgItem(room, kWhereFirstCandidate + i);
        // A page with fewer than four objects leaves slots empty; their boxes are cleared and so
        // lose the previous page's picture.
        if (!object || !box) {
            ClearCandidate(room, i);
            continue;
        }
        CtlImageSetFrame(box, ObjImage(object));
        CtlImageSetHook(box, WhereAnswerHook);
        ShowWindow(box, SW_SHOW);
        InvalidateRect(box, nullptr, TRUE);
    }
}

void OnPage(HWND room, PictureDoc* doc, int) {
    // A page that could not be opened leaves the last one playable as it was.
    WhereEmptySlots();
    const PictureObject* page = DocFirstObject(doc);
    int n = 0;
    for (PictureObject* o = DocNextObject(doc, page, 1, 0); o; o = DocNextObject(doc, o, 1, 0)) {
        // Objects from the fifth on are scenery: they get the mark but no slot.
        if (n < kWhereCandidates) WhereAddAnswer(n, o);
        o->marked = 1;
        ++n;
    }
    if (HWND image = GetDlgItem(room, kBookPageImage)) InvalidateRect(image, nullptr, TRUE);
    ShowCandidates(room);
}

// Works for a right guess and for the answer button alike. A second call finds the slots empty and
// removes nothing more.
void OnAnswer(HWND room) {
    WhereState& s = State();
    PictureDoc* doc = BookCurrentPage();
    HWND image = GetDlgItem(room, kBookPageImage);
    if (doc) {
        const PictureObject* page = DocFirstObject(doc);
        for (PictureObject* o = DocNextObject(doc, page, 1, 0); o; o = DocNextObject(doc, o, 1, 0))
            o->marked = 0;
        if (image) {
            ShowWindow(image, SW_SHOW);
            InvalidateRect(image, nullptr, TRUE);
        }
    }
    for (int i = 0; i < kWhereCandidates; ++i) {
        // The box lets go of the picture before the object that holds it can be removed.
        ClearCandidate(room, i);
        PictureObject* object = s.slots[i];
        // The image tells the right object, not the slot: with the hidden thing in slot 2, the
        // objects of slots 0, 1 and 3 go. Without an open document the slots are just forgotten.
        if (doc && object && ObjImage(object) != s.rightImage) DocRemoveObject(doc, object);
        s.slots[i] = nullptr;
    }
    if (image) {
        // The solved map is painted before its toys start to move.
        UpdateWindow(image);
        ToolStartToys(image);
    }
    ShowItem(room, kWhereInstruction, SW_HIDE);
    ShowItem(room, BookSide(App().paintingMode).answer, SW_HIDE);
}

void OnPaint(HWND, PictureDoc* doc) {
    ToolStopToys();
    // What is still hidden on an unsolved page (the candidates and the scenery) goes.
    const PictureObject* page = DocFirstObject(doc);
    PictureObject* o = DocNextObject(doc, page, 1, 0);
    while (o) {
        // The next object is fetched first, because o may be gone after the removal.
        PictureObject* above = DocNextObject(doc, o, 1, 0);
        // On a solved page OnAnswer has cleared the marks, so the right object and the scenery
        // stay.
        if (o->marked) DocRemoveObject(doc, o);
        o = above;
    }
    WhereEmptySlots();
}

const BookGameRow kRow = {kRoomWhereAmI,
                          kWherePageFormat,
                          kBookPageImage,
                          kWhereCover,
                          kWhereInstruction,
                          nullptr,
                          0,
                          nullptr,
                          BookToyClickHook,
                          OnPage,
                          OnAnswer,
                          OnPaint};

// The string id into text (up to size - 1 characters); false when it is missing or empty.
bool LoadPart(int id, char* text, int size) {
    // Emptied first, so a failed load leaves a string that can still be joined on.
    text[0] = 0;
    return AppLoadString(ResStringModule(), UINT(id), text, size) > 0 && text[0];
}

} // namespace

// Expects the slots emptied before object 0 arrives; later objects leave the right image as the
// first one set it.
void WhereAddAnswer(int n, PictureObject* object) {
    WhereState& s = State();
    if (n == 0) {
        winlayer::CrtSrand(winlayer::CrtTime());
        s.rightImage = ObjImage(object);
    }
    for (int draw = 0; draw < kPlacementDraws; ++draw) {
        const int slot = winlayer::CrtRand() % kWhereCandidates;
        if (!s.slots[slot]) {
            s.slots[slot] = object;
            return;
        }
    }
    for (PictureObject*& slot : s.slots)
        if (!slot) {
            slot = object;
            return;
        }
}

PictureObject* WhereSlotObject(int i) {
    return i >= 0 && i < kWhereCandidates ? State().slots[i] : nullptr;
}

void WhereEmptySlots() {
    State() = WhereState{};
}

void WhereAnswerHook(HWND control, LPARAM, UINT event) {
    if (event != WM_LBUTTONDOWN) return;
    int temporary = 0;
    // The control may hand out a temporary frame, which is freed here once it has been compared.
    // The null check keeps an empty box from matching a forgotten right answer.
    ImageFrame* image = CtlImageSource(control, &temporary);
    const bool right = image && image == State().rightImage;
    if (temporary) FrameFree(image);
    if (!right) {
        SndPlayNamed("WRONGANSWER2", 0);
        return;
    }
    SndPlayNamed("GOODANSWER3", 0);
    // SendMessage returns only after the room has handled the command, which may clear this very
    // box, so nothing uses the control afterwards.
    SendMessage(GetParent(control), WM_COMMAND, WPARAM(BookSide(App().paintingMode).answer), 0);
}

// Button 7206 reads strings 7213 and 7220 and plays sound 7213. Seven buttons and offsets seven
// apart keep the two groups of strings, 7213 to 7219 and 7220 to 7226, from overlapping.
int WhereTellFunFact(HWND, int k) {
    // Every part is read before anything changes: a missing one leaves the balloon as it was.
    char fact[kWhereFactChars], more[kWhereFactChars], click[kWhereFactChars] = "";
    if (!LoadPart(k + kWhereFactOffset, fact, sizeof fact) ||
        !LoadPart(k + kWhereFactMoreOffset, more, sizeof more))
        return 0;
    // The closing line is optional: when it is missing, click stays empty and the fact is told
    // without it.
    LoadPart(IDS_CLICK_HERE, click, sizeof click);
    char text[kWhereFactChars] = "";
    size_t used = 0;
    for (const char* part : {fact, more, click}) {
        // Each part gets only the space left. Two parts of 300 characters fill 511 places, the
        // second cut to 211, and the closing line then has room for its terminating zero alone.
        lstrcpyn(text + used, part, int(sizeof text - used));
        used = std::strlen(text);
    }
    // Must be set before RoomWaitForClick, which waits only while the flag is set.
    FunFactWaitSet();
    HintFree();
    HintCreateFont();
    HintUseWide();
    HintShowText(text, kFactBalloon);
    HintEnable(0);
    SndPlayId(k + kWhereFactOffset, 0);
    UiDelay(kFactPauseMs);
    // With the capture set, the mouse messages go to the active window even when the pointer is
    // over another control.
    SetCapture(GetActiveWindow());
    RoomWaitForClick();
    SndPlayNamed("icons", 0);
    ReleaseCapture();
    // Undoes HintEnable(0) above; a return added between the two would leave hints disabled.
    HintEnable(1);
    HintShow(0, 0);
    return 1;
}

int FunFactWaitGet() {
    return RoomFunFactWaitGet();
}

void FunFactWaitClear() {
    RoomFunFactWaitSet(0);
}

void FunFactWaitSet() {
    RoomFunFactWaitSet(1);
}

INT_PTR CALLBACK BookWhereAmIDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) ToolStopToys();
    if (message == WM_COMMAND) {
        // The whole wParam is compared, so a notification with a nonzero high word does not count
        // as a press.
        if (wParam >= WPARAM(kWhereFirstContinent) && wParam <= WPARAM(kWhereLastContinent))
            return WhereTellFunFact(room, int(wParam));
        if (BookIsCover(wParam)) {
            // Toys are stopped before the book dialog changes the page beneath them.
            ToolStopToys();
            ClearCandidates(room);
        }
        if (BookPageNumber(wParam)) {
            ToolStopToys();
            BookGameDlgProc(kRow, room, message, wParam, lParam);
            // Also when the page could not be opened.
            SndPlayId(kWhereInstruction, 0);
            return 1;
        }
    }
    return BookGameDlgProc(kRow, room, message, wParam, lParam);
}
