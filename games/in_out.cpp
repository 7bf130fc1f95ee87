/*
 * Plays a book of pages with toys to find, plus a cover whose toy buttons fly in pairs. Commands
 * reach the dialog procedure first: a pair's id starts a flight, a page number hides the pairs,
 * and the rest goes to the book's dialog code through the table row. Presses on an open page
 * arrive at the picture hook instead. Progress is kept nowhere but in the objects, where a set
 * mark means found, the opposite of the hidden spots game.
 */
#include "games/in_out.h"

#include <cstdio>

#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/flatten.h"
#include "document/picture_window.h"
#include "document/toy_click.h"
#include "document/toy_clip.h"
#include "games/book.h"
#include "media/sound.h"
#include "rooms/book_pages.h"
#include "win/win32.h"

namespace {

// Home is where the first toy's flight begins and ends; the target is its turning point and the
// place where the second toy is left. Both are relative to the room window.
struct InOutPair {
    int first, second;
    int homeX, homeY;
    int targetX, targetY;
};

// The first toys take ids 8802 to 8818 and the second toys 8819 to 8835, each once. ShowPairs
// walks that range rather than this table, so a new pair needs ids inside it or a wider range.
constexpr InOutPair kPairs[] = {
    {8802, 8831, 61, 25, 338, 203},   {8803, 8820, 28, 77, 202, 94},
    {8804, 8833, 85, 132, 225, 257},  {8805, 8829, 29, 150, 245, 203},
    {8806, 8822, 89, 179, 287, 95},   {8807, 8835, 31, 255, 315, 257},
    {8808, 8828, 46, 316, 204, 203},  {8809, 8825, 214, 315, 246, 149},
    {8810, 8821, 140, 315, 245, 94},  {8811, 8824, 294, 305, 205, 149},
    {8812, 8834, 368, 314, 269, 258}, {8813, 8819, 408, 313, 152, 94},
    {8814, 8823, 405, 249, 338, 94},  {8815, 8826, 423, 209, 291, 149},
    {8816, 8827, 360, 90, 153, 203},  {8817, 8832, 361, 25, 183, 256},
    {8818, 8830, 441, 97, 289, 203},
};

constexpr char kFlightScript[] = "SETSPEED 37\rJUMP %d,%d\rMOVE %d,%d\r";

// The whole wParam is compared, so a command with a notification code in its high word matches no
// pair. Null sends the message on to the book.
const InOutPair* PairOf(WPARAM id) {
    for (const InOutPair& p : kPairs)
        if (id == WPARAM(p.first) || id == WPARAM(p.second)) return &p;
    return nullptr;
}

void ShowItem(HWND room, int id, int command) {
    if (HWND item = GetDlgItem(room, id)) ShowWindow(item, command);
}

void ShowPairs(HWND window, int command) {
    for (int id = kInOutFirstPairToy; id <= kInOutLastPairToy; ++id) ShowItem(window, id, command);
}

void Fly(HWND window, int bitmapId, int fromX, int fromY, int toX, int toY) {
    // The fixed text takes 26 characters and four integers at most 11 each, so 71 bytes with the
    // terminator is the longest script. For 8802 the outward one jumps to 61,25 and moves to
    // 338,203; the return swaps the points.
    char script[96];
    std::snprintf(script, sizeof script, kFlightScript, fromX, fromY, toX, toY);
    ToyPlayBitmapScript(window, nullptr, App().instance, bitmapId, nullptr, script);
}

void OnPaint(HWND, PictureDoc* doc) {
    // The toys found stay out of the merge (they are marked) and then leave the page.
    DocFlattenObjects(doc, 1, 0, 1);
    InOutRemoveObjects();
}

const BookGameRow kRow = {
    kRoomInOut, kInOutPageFormat, kBookPageImage,   kInOutCover, kInOutInstruction, nullptr,
    0,          nullptr,          InOutPictureHook, nullptr,     InOutPlayAnswer,   OnPaint};

} // namespace

void InOutShowPairs(HWND window) {
    ShowPairs(window, SW_SHOW);
}

void InOutHidePairs(HWND window) {
    ShowPairs(window, SW_HIDE);
}

void InOutFlyToy(HWND window, int x, int y, int first, int second, int a, int b) {
    HWND firstToy = GetDlgItem(window, first), secondToy = GetDlgItem(window, second);
    if (!firstToy || !secondToy) return;
    RECT place;
    // The rectangle is in screen coordinates, which does no harm because just its width and height
    // are used, to keep the toy's size when it is placed.
    GetWindowRect(secondToy, &place);
    ShowWindow(secondToy, SW_HIDE);
    ShowWindow(firstToy, SW_HIDE);
    // Repaints the places of the two hidden toys before the flight begins, so the buttons do not
    // linger under it.
    UpdateWindow(window);
    Fly(window, first, a, b, x, y);
    SetWindowPos(secondToy, HWND_TOP, x, y, place.right - place.left, place.bottom - place.top,
                 SWP_SHOWWINDOW);
    UpdateWindow(window);
    Fly(window, first, x, y, a, b);
    ShowWindow(firstToy, SW_SHOW);
}

// Unlike a spot's circle, the rectangle includes its right and bottom edges. Found toys are not
// skipped, and the hook relies on that to answer a second press on one.
PictureObject* InOutObjectAt(const PictureDoc* doc, int32_t x, int32_t y) {
    const PictureObject* page = DocFirstObject(doc);
    for (PictureObject* o = DocNextObject(doc, page, 1, 0); o; o = DocNextObject(doc, o, 1, 0))
        if (x >= o->rect.left && x <= o->rect.right && y >= o->rect.top && y <= o->rect.bottom)
            return o;
    return nullptr;
}

void InOutPlayObjectToy(HWND control, PictureObject* object) {
    ObjPlayToyAway(control, object);
}

void InOutPictureHook(HWND control, LPARAM value, UINT event) {
    if (event != WM_LBUTTONDOWN && event != 1) return;
    const int32_t x = int16_t(LOWORD(value)), y = int16_t(HIWORD(value));
    PictureObject* object = InOutObjectAt(BookCurrentPage(), x, y);
    // The mark is tested before the kind: a marked object gets the wrong-answer sound whatever it
    // is, while an unmarked object that is no toy gets silence.
    if (!object || object->marked) {
        SndPlayNamed("WRONGANSWER3", 0);
        return;
    }
    if (object->kind != kObjectToy) return;
    SndPlayNamed("GOODANSWER1", 0);
    InOutPlayObjectToy(control, object);
    // Found, even when its clip could not play: it no longer counts and is not drawn.
    object->marked = 1;
    object->changed = 1;
    PicWndRedrawRect(&object->rect, 0);
}

void InOutPlayAnswer(HWND window) {
    ShowItem(window, BookSide(App().paintingMode).answer, SW_HIDE);
    ShowItem(window, kInOutInstruction, SW_HIDE);
    PictureDoc* doc = BookCurrentPage();
    const PictureObject* page = DocFirstObject(doc);
    // Starting from null and going backwards gives the topmost object first; reaching the page
    // ends the walk. One toy is played per call.
    for (PictureObject* o = DocNextObject(doc, nullptr, 0, 0); o && o != page;
         o = DocNextObject(doc, o, 0, 0))
        if (o->kind == kObjectToy) {
            InOutPlayObjectToy(GetDlgItem(window, kBookPageImage), o);
            return;
        }
}

void InOutRemoveObjects() {
    PictureDoc* doc = BookCurrentPage();
    const PictureObject* page = DocFirstObject(doc);
    PictureObject* o = DocNextObject(doc, nullptr, 0, 0);
    while (o && o != page) {
        // The next object down must be fetched before the removal, as the walk cannot go on from
        // an object that has left the list. The page itself ends the loop and stays.
        PictureObject* below = DocNextObject(doc, o, 0, 0);
        DocRemoveObject(doc, o);
        o = below;
    }
}

INT_PTR CALLBACK BookInOutDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        if (const InOutPair* p = PairOf(wParam)) {
            InOutFlyToy(room, p->targetX, p->targetY, p->first, p->second, p->homeX, p->homeY);
            return 1;
        }
        // There is no return here: the book still has to handle the cover command after the pairs
        // are shown.
        if (BookIsCover(wParam)) InOutShowPairs(room);
        if (BookPageNumber(wParam)) {
            InOutHidePairs(room);
            BookGameDlgProc(kRow, room, message, wParam, lParam);
            // Also when the page could not be opened.
            ShowItem(room, BookSide(App().paintingMode).answer, SW_SHOW);
            SndPlayId(kInOutInstruction, 0);
            return 1;
        }
    }
    return BookGameDlgProc(kRow, room, message, wParam, lParam);
}
