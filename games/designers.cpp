/*
 * Keeps three part objects on the page of an activity book, carries them from page to page and
 * flattens them into the page on leaving. BookMixDlgProc handles the part buttons and wraps page
 * commands, leaving the rest to BookGameDlgProc, which calls back into OnPage once a page is open.
 * Ownership follows home in the shared state: while it is set the page owns the parts, and while
 * it is null they belong to this code. Page() checks that link against the book's current page, so
 * functions go through it before they touch a part.
 */
#include "games/designers.h"

#include "core/app_state.h"
#include "core/paths.h"
#include "core/string_res.h"
#include "document/doc_objects.h"
#include "document/flatten.h"
#include "document/picture_window.h"
#include "games/book.h"
#include "rooms/book_pages.h"
#include "win/win32.h"

namespace {

// What the run keeps of the designers. The parts live in the page's object list (home) except
// while a page command carries them from one page to the next; they are forgotten when the
// page they lie on is no longer the book's page, at room entry and once merged.
struct MixState {
    // Index 0 is unused. Room entry leaves these numbers alone, so a part chosen in one designer
    // is also the starting number in the next.
    int number[kMixKinds + 1] = {0, 1, 1, 1}; // by kind, 1-based
    int partsShown;
    PictureObject* part[kMixKinds + 1];
    PictureDoc* home; // the page holding the parts; null while they are carried
    MixPositionTable positions[kMixKinds + 1];
    // Needed because BookGameDlgProc's result doesn't tell PageCommand whether the page opened: a
    // failed page returns 1 as well.
    int pageOpened; // set when a page command opened its page
};

MixState& State() {
    static MixState state{};
    return state;
}

// These ids serve twice, as the controls shown with a page and as the part buttons. They stand in
// kind order, so entry kind - 1 belongs to kind.
constexpr int kFashionParts[] = {6801, 6802, 6803};
constexpr int kMonsterParts[] = {8601, 8602, 8603};
constexpr int kVehicleParts[] = {6701, 6702, 6703};

void OnPage(HWND room, PictureDoc* doc, int n);

struct DesignerRoom {
    BookGameRow row;
    UINT module; // the string naming the designer module
    const int* partButtons;
};

const DesignerRoom kRooms[] = {
    {{kRoomFashion, 26007, kMixPageImage, 6800, 0, kFashionParts, kMixKinds, nullptr, nullptr,
      OnPage, nullptr, nullptr},
     26024,
     kFashionParts},
    {{kRoomMonster, 26012, kMixPageImage, 8600, 0, kMonsterParts, kMixKinds, nullptr, nullptr,
      OnPage, nullptr, nullptr},
     26023,
     kMonsterParts},
    {{kRoomVehicle, 26020, kMixPageImage, 6700, 0, kVehicleParts, kMixKinds, nullptr, nullptr,
      OnPage, nullptr, nullptr},
     26025,
     kVehicleParts},
};

const DesignerRoom& Current() {
    for (const DesignerRoom& r : kRooms)
        if (r.row.room == App().currentRoom) return r;
    // Outside the three rooms the first row is used, so callers get a valid reference in every
    // case.
    return kRooms[0];
}

// Compares addresses without reading object, so a pointer whose object may be gone can still be
// looked up. A null document or object gives false.
bool InList(const PictureDoc* doc, const PictureObject* object) {
    for (const PictureObject* o = doc ? doc->objects.first : nullptr; o; o = o->next)
        if (o == object) return true;
    return false;
}

// Drops the parts: carried ones are ours and freed, those on a page belong to it.
void ForgetParts() {
    MixState& s = State();
    for (int kind = kMixKindA; kind <= kMixKindC; ++kind) {
        // home decides for the whole loop whether the parts are freed, so it is cleared after the
        // loop.
        if (!s.home) ObjFree(s.part[kind]);
        s.part[kind] = nullptr;
    }
    s.home = nullptr;
}

// The book's page; parts left on a page that is no longer it are forgotten.
PictureDoc* Page() {
    PictureDoc* page = BookCurrentPage();
    // Carried parts have a null home and are kept. MixRemovePart and MixPartObject call Page() for
    // this step alone and ignore its result.
    if (State().home && State().home != page) ForgetParts();
    return page;
}

void VisibleRect(const PictureDoc* doc, InclusiveRect* rect) {
    if (doc->view)
        *rect = doc->view->pictureRect;
    else
        DocPageRect(doc, rect);
}

void OpenModule(const DesignerRoom& r) {
    char name[MAX_PATH], path[MAX_PATH];
    // The previous module is closed first, so when the name or path can't be made no module stays
    // open.
    MixCloseModule();
    if (AppLoadString(ResStringModule(), r.module, name, sizeof name) <= 0 ||
        !PathJoin(path, sizeof path, App().cdFolder, name))
        return;
    MixOpenModule(path);
}

void OnPage(HWND room, PictureDoc*, int) {
    MixState& s = State();
    s.pageOpened = 1;
    // The first page after room entry loads the parts; later pages get the carried objects back.
    if (s.partsShown)
        MixRelinkParts();
    else
        MixLoadAllParts();
    if (HWND image = GetDlgItem(room, kMixPageImage)) InvalidateRect(image, nullptr, TRUE);
}

// A page command: the parts are carried over to the new page, or put back on the old one when
// the new page can't be opened.
INT_PTR PageCommand(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    MixState& s = State();
    PictureDoc* old = Page();
    // Unlinking clears home. With home still set, the first Page() call after the book changes
    // pages would forget the parts instead of carrying them over.
    if (s.partsShown) MixUnlinkParts();
    s.pageOpened = 0;
    const INT_PTR result = BookGameDlgProc(Current().row, room, message, wParam, lParam);
    // True when no page opened and the parts are still in the air. They return to the old page if
    // the book still shows it; otherwise they are freed, and clearing partsShown makes the next
    // page load them afresh by number.
    if (!s.pageOpened && s.partsShown && !s.home) {
        if (old && Page() == old) {
            MixRelinkParts();
        } else {
            ForgetParts();
            s.partsShown = 0;
        }
    }
    return result;
}

// Leaving: the parts become part of the page.
void MergeParts() {
    MixState& s = State();
    if (s.partsShown) {
        PictureDoc* page = Page();
        // Flattening comes before ForgetParts, which with home set just drops the pointers and
        // with home null frees the parts.
        if (page && s.home == page) DocFlattenObjects(page, 1, 0, 1);
    }
    ForgetParts();
    s.partsShown = 0;
}

} // namespace

PictureObject* MixLoadPart(int kind, int number) {
    if (!MixKindLetter(kind)) return nullptr;
    MixState& s = State();
    PictureDoc* page = Page();
    if (!page) return nullptr;
    InclusiveRect visible;
    VisibleRect(page, &visible);
    PictureObject* object = MixMakePart(kind, number, &visible);
    // A part that can't be made returns before MixRemovePart, so the kind's earlier part stays in
    // place.
    if (!object) return nullptr;
    // Must come before the two assignments below: it removes whatever s.part[kind] holds, from the
    // page named by the old home.
    MixRemovePart(kind);
    s.part[kind] = object;
    DocAddObjectSelected(page, object);
    s.home = page;
    return object;
}

void MixRemovePart(int kind) {
    if (!MixKindLetter(kind)) return;
    MixState& s = State();
    Page();
    PictureObject* object = s.part[kind];
    s.part[kind] = nullptr;
    // ObjFree is left for a part that is carried or that DocRemoveObject didn't take off the page;
    // calling it after a successful removal would free the object twice.
    if (object && !(s.home && DocRemoveObject(s.home, object))) ObjFree(object);
}

void MixLoadAllParts() {
    MixState& s = State();
    for (int kind = kMixKindA; kind <= kMixKindC; ++kind) {
        // If number 7 is missing, the kind falls back to number 1 and that becomes its kept
        // number.
        if (MixLoadPart(kind, s.number[kind])) continue;
        s.number[kind] = 1;
        MixLoadPart(kind, 1);
    }
    for (int kind = kMixKindA; kind <= kMixKindC; ++kind) MixPlacePart(kind);
    MixRestack();
    s.partsShown = 1;
}

void MixPlacePart(int kind) {
    if (!MixKindLetter(kind)) return;
    MixState& s = State();
    PictureObject* object = s.part[kind];
    const int n = s.number[kind];
    if (!object || n < 1 || n > kMixPositions) return;
    // Part 1 uses at[0]. Width and height are kept: a rect from 50 to 149 moved to x 10 ends at 10
    // + 99 = 109.
    const MixPosition& at = s.positions[kind].at[n - 1];
    InclusiveRect& r = object->rect;
    r = InclusiveRect{at.x, at.y, at.x + (r.right - r.left), at.y + (r.bottom - r.top)};
}

int MixNextPart(HWND image, int kind, int number) {
    if (!MixKindLetter(kind)) return number;
    MixState& s = State();
    MixRemovePart(kind);
    int next = number + 1;
    // Stepping on from 4 tries 5 and, if that can't be loaded, takes 1. Should 1 fail as well, the
    // kind has no part, which MixPlacePart and MixRelinkParts skip.
    if (!MixLoadPart(kind, next)) {
        next = 1;
        MixLoadPart(kind, next);
    }
    s.number[kind] = next;
    MixPlacePart(kind);
    MixRestack();
    if (image) InvalidateRect(image, nullptr, TRUE);
    return next;
}

void MixUnlinkParts() {
    MixState& s = State();
    PictureDoc* page = Page();
    if (!s.home) return;
    // InList guards the unlink, since a part may be null or no longer on the page's list.
    for (int kind = kMixKindA; kind <= kMixKindC; ++kind)
        if (InList(page, s.part[kind])) ObjListUnlink(&page->objects, s.part[kind]);
    s.home = nullptr;
}

void MixRelinkParts() {
    MixState& s = State();
    PictureDoc* page = Page();
    if (!page) return;
    // Parts still on a page are taken off first; adding them again would put the same object on
    // the list twice.
    if (s.home) MixUnlinkParts();
    int order[kMixKinds];
    MixStackOrder(order);
    for (int kind : order)
        if (s.part[kind]) DocAddObjectSelected(page, s.part[kind]);
    s.home = page;
}

void MixRestack() {
    MixUnlinkParts();
    MixRelinkParts();
}

int MixPartNumber(int kind) {
    return MixKindLetter(kind) ? State().number[kind] : 0;
}

PictureObject* MixPartObject(int kind) {
    Page();
    return MixKindLetter(kind) ? State().part[kind] : nullptr;
}

INT_PTR CALLBACK BookMixDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    const DesignerRoom& r = Current();
    MixState& s = State();
    switch (message) {
    case WM_INITDIALOG:
        // With partsShown at 0 the first page opened loads new parts. The offsets are read after
        // OpenModule because they come from the module.
        s.partsShown = 0;
        ForgetParts();
        OpenModule(r);
        for (int kind = kMixKindA; kind <= kMixKindC; ++kind)
            MixReadOffsets(&s.positions[kind], kind);
        break;
    case WM_DESTROY:
        MixCloseModule();
        // Merging runs before the message goes on to the book procedure below, while the page can
        // still be drawn into.
        MergeParts();
        break;
    case WM_COMMAND:
        if (BookPageNumber(wParam)) return PageCommand(room, message, wParam, lParam);
        for (int kind = kMixKindA; kind <= kMixKindC; ++kind) {
            // In the fashion room button 6802 is partButtons[1] and so steps kind 2. Without an
            // open page holding the parts, the press is swallowed.
            if (wParam != static_cast<WPARAM>(r.partButtons[kind - 1])) continue;
            if (BookGamePage() && s.home)
                MixNextPart(GetDlgItem(room, kMixPageImage), kind, s.number[kind]);
            return 1;
        }
        break;
    default: break;
    }
    return BookGameDlgProc(r.row, room, message, wParam, lParam);
}
