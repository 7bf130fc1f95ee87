/*
 * Runs a book game in which clicking an object swaps it with its hidden partner. SillySetupPairs
 * tags the objects above the page alternately 0 and 1 from the top down, showing the 0 and hiding
 * the 1. Clicks go from SillyPictureHook through SillyObjectAt to SillySwapPair, and a flag per
 * pair records whether the right one shows. Tags and pair numbers rely on list order, so the setup
 * has to run after a page opens and a swap must keep partners adjacent.
 */
#include "games/silly_scenes.h"

#include <vector>

#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/doc_select.h"
#include "document/flatten.h"
#include "games/book.h"
#include "media/sound.h"
#include "rooms/book_pages.h"
#include "win/win32.h"

namespace {

constexpr int kMaxPaired = kSillyMaxPairs * 2;
constexpr int kGrow = 2;
// The toggles shown at rest; each one's partner is the other id of its even-odd couple.
constexpr int kTogglesAtRest[] = {9002, 9004, 9007, 9009, 9010, 9012};

// The pointer is only compared, so a tag means nothing once another page is open; SillySetupPairs
// rebuilds the list.
struct PairTag {
    const PictureObject* object;
    int tag;
};

struct SillyState {
    HWND room;
    int flags[kSillyMaxPairs];
    int pairs;
    std::vector<PairTag> tags; // the paired objects of the open page
};

SillyState& State() {
    static SillyState state{};
    return state;
}

void ShowItem(HWND room, int id, int command) {
    if (HWND item = GetDlgItem(room, id)) ShowWindow(item, command);
}

// Pairs ids by their distance from the first toggle: distance 4 goes with 5, and 5 with 4.
int TogglePartner(int id) {
    return (id - kSillyFirstToggle) % 2 ? id - 1 : id + 1;
}

// The next paired object after the page above (up) or below the object; null when none.
PictureObject* PartnerOf(const PictureDoc* doc, const PictureObject* object, int up) {
    PictureObject* next = DocNextObject(doc, object, up, 0);
    if (!next || next == DocFirstObject(doc) || SillyTagOf(next) < 0) return nullptr;
    return next;
}

// Flags and tags are reset before the repaint, since the setup decides which objects are hidden.
void OnPage(HWND room, PictureDoc*, int) {
    SillySetAllPairs(0);
    SillySetupPairs();
    SillyShowPage(room, 0);
    if (HWND image = GetDlgItem(room, kBookPageImage)) InvalidateRect(image, nullptr, TRUE);
}

void OnAnswer(HWND) {
    SillyShowAnswer();
}

void OnPaint(HWND, PictureDoc* doc) {
    DocFlattenExceptToys(doc, 1, 0, 1);
}

const BookGameRow kRow = {kRoomSillyScenes,
                          kSillyPageFormat,
                          kBookPageImage,
                          kSillyCover,
                          kSillyInstruction,
                          nullptr,
                          0,
                          nullptr,
                          SillyPictureHook,
                          OnPage,
                          OnAnswer,
                          OnPaint};

} // namespace

int SillyTagOf(const PictureObject* object) {
    for (const PairTag& t : State().tags)
        if (object && t.object == object) return t.tag;
    return -1;
}

void SillySetAllPairs(int value) {
    for (int& flag : State().flags) flag = value;
}

void SillySetupPairs() {
    SillyState& s = State();
    s.tags.clear();
    s.pairs = 0;
    PictureDoc* doc = BookCurrentPage();
    const PictureObject* page = DocFirstObject(doc);
    int value = 0;
    for (PictureObject* o = DocNextObject(doc, nullptr, 0, 0); o && o != page;
         o = DocNextObject(doc, o, 0, 0)) {
        // The walk continues past the limit to unhide the rest, which get no tag and so can't be
        // clicked.
        if (int(s.tags.size()) == kMaxPaired) {
            o->marked = 0; // beyond the pairs: part of the scene as it is
            continue;
        }
        o->marked = value;
        s.tags.push_back({o, value});
        // Counted at the first of a couple, so one left without a partner still makes a pair: five
        // objects give three pairs.
        if (value == 0) ++s.pairs;
        value ^= 1;
    }
}

int SillyAllRight() {
    const SillyState& s = State();
    // A page without pairs is never solved, though the loop below would find nothing wrong with
    // it.
    if (s.pairs <= 0) return 0;
    for (int i = 0; i < s.pairs; ++i)
        if (s.flags[i] != 1) return 0;
    return 1;
}

int SillyPairIndex(const PictureObject* object) {
    PictureDoc* doc = BookCurrentPage();
    const PictureObject* page = DocFirstObject(doc);
    int place = 0;
    for (PictureObject* o = DocNextObject(doc, nullptr, 0, 0); o && o != page;
         o = DocNextObject(doc, o, 0, 0), ++place)
        if (o == object) return place / 2;
    return -1;
}

PictureObject* SillyObjectAt(const PictureDoc* doc, int32_t x, int32_t y) {
    const PictureObject* page = DocFirstObject(doc);
    // Climbs from the page, so where visible objects overlap the lowest one wins. Only the
    // bounding rectangle is tested, edges included, and not the mask.
    for (PictureObject* o = DocNextObject(doc, page, 1, 0); o; o = DocNextObject(doc, o, 1, 0))
        if (!o->marked && SillyTagOf(o) >= 0 && x >= o->rect.left && x <= o->rect.right &&
            y >= o->rect.top && y <= o->rect.bottom)
            return o;
    return nullptr;
}

void SillySwapPair(PictureObject* object, InclusiveRect* rect) {
    PictureDoc* doc = BookCurrentPage();
    if (!object || !doc) return;
    const int wasHidden = object->marked == 1;
    // Looks below a visible object and above a hidden one, because the visible one lies on top of
    // its couple. This has to happen before the move changes the neighbours.
    PictureObject* partner = PartnerOf(doc, object, wasHidden);
    object->marked = !wasHidden;
    DocSelectObject(doc, object, 1, 0);
    // Moves the object past its partner, so the one now shown is on top and the next click finds
    // its partner below again. The move acts on the selection, hence the select and deselect
    // around it.
    DocMoveSelectedZ(doc, wasHidden, 1);
    DocSelectObject(doc, object, 0, 0);
    InclusiveRect area = object->rect;
    if (partner) {
        partner->marked = !partner->marked;
        RectUnion(&area, &object->rect, &partner->rect);
    }
    // The area covers both partners plus a margin of 2: a union from 10 to 50 becomes 8 to 52.
    if (rect)
        *rect = InclusiveRect{area.left - kGrow, area.top - kGrow, area.right + kGrow,
                              area.bottom + kGrow};
}

void SillyPictureHook(HWND control, LPARAM value, UINT event) {
    if (event != WM_LBUTTONDOWN && event != 1) return;
    const int32_t x = int16_t(LOWORD(value)), y = int16_t(HIWORD(value));
    PictureObject* object = SillyObjectAt(BookCurrentPage(), x, y);
    if (!object) return;
    SndPlayNamed("ICONS", 0);
    const int pair = SillyPairIndex(object);
    InclusiveRect area{};
    SillySwapPair(object, &area);
    const RECT r = RectExclusiveOf(&area);
    InvalidateRect(control, &r, FALSE);
    SillyState& s = State();
    // Keeps the index within the flags in use.
    if (pair < 0 || pair >= s.pairs) return;
    // Every click swaps the couple, so toggling keeps the flag in step with what shows: 0 at the
    // start, 1 after one click, 0 after two.
    s.flags[pair] ^= 1;
    SndPlayNamed(s.flags[pair] ? "GOODANSWER1" : "WRONGANSWER3", kSndKeep);
    if (SillyAllRight()) SndPlayNamed("GOODANSWER3", kSndKeep);
}

void SillyShowAnswer() {
    SillyState& s = State();
    SillySetAllPairs(1);
    // Collected first: every swap changes the order of the list.
    std::vector<PictureObject*> silly;
    PictureDoc* doc = BookCurrentPage();
    const PictureObject* page = DocFirstObject(doc);
    // Only couples still showing their 0 object are swapped; those the child has already put right
    // stay as they are.
    for (PictureObject* o = DocNextObject(doc, nullptr, 0, 0); o && o != page;
         o = DocNextObject(doc, o, 0, 0))
        if (!o->marked && SillyTagOf(o) == 0) silly.push_back(o);
    // No rectangles are collected, since the whole image is repainted afterwards.
    for (PictureObject* o : silly) SillySwapPair(o, nullptr);
    if (HWND image = GetDlgItem(s.room, kBookPageImage)) InvalidateRect(image, nullptr, TRUE);
    ShowItem(s.room, BookSide(App().paintingMode).answer, SW_HIDE);
    ShowItem(s.room, kSillyInstruction, SW_HIDE);
}

// The cover control shows exactly when the page controls don't. The paint and answer ids depend on
// the painting mode, so they are looked up at each call.
void SillyShowPage(HWND window, int cover) {
    const int onPage = cover ? SW_HIDE : SW_SHOW, onCover = cover ? SW_SHOW : SW_HIDE;
    const BookSideIds& side = BookSide(App().paintingMode);
    for (int id : {kBookPageImage, side.paint, side.answer, kSillyInstruction})
        ShowItem(window, id, onPage);
    ShowItem(window, kSillyCover, onCover);
}

void SillyResetToggles(HWND window) {
    for (int id : kTogglesAtRest) {
        ShowItem(window, id, SW_SHOW);
        ShowItem(window, TogglePartner(id), SW_HIDE);
    }
}

void SillyHideToggles(HWND window) {
    for (int id = kSillyFirstToggle; id <= kSillyLastToggle; ++id) ShowItem(window, id, SW_HIDE);
}

INT_PTR CALLBACK BookSillyScenesDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Stored first because SillyShowAnswer gets no window and finds its controls through this
        // one.
        State().room = room;
        BookGameDlgProc(kRow, room, message, wParam, lParam);
        // Comes after the shared handler so that the visibility set here has the last word.
        SillyShowPage(room, 1);
        SillyResetToggles(room);
        return 1;
    }
    if (message != WM_COMMAND) return BookGameDlgProc(kRow, room, message, wParam, lParam);
    // The whole wParam is compared, so a notification code other than 0 in its high word falls
    // outside the range.
    if (wParam >= WPARAM(kSillyFirstToggle) && wParam <= WPARAM(kSillyLastToggle)) {
        ShowItem(room, int(wParam), SW_HIDE);
        ShowItem(room, TogglePartner(int(wParam)), SW_SHOW);
        return 1;
    }
    if (BookIsCover(wParam)) {
        BookGameDlgProc(kRow, room, message, wParam, lParam);
        SillyShowPage(room, 1);
        SillyResetToggles(room);
        return 1;
    }
    if (BookPageNumber(wParam)) {
        // The toggles belong to the cover; returning there shows them again in their resting
        // state.
        SillyHideToggles(room);
        BookGameDlgProc(kRow, room, message, wParam, lParam);
        // Also when the page could not be opened.
        ShowItem(room, BookSide(App().paintingMode).answer, SW_SHOW);
        SndPlayId(kSillyInstruction, 0);
        return 1;
    }
    return BookGameDlgProc(kRow, room, message, wParam, lParam);
}
