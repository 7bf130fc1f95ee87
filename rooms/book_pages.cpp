/*
 * Translates the toy commands of both book sides into page numbers and side-free kinds, and moves
 * a page from its file into a room's image control. A room opens a page with BookOpenPage and
 * hands the document to BookShowPage, which borrows its first object. The last opened document is
 * remembered in one static state shared by the book rooms.
 */
#include "rooms/book_pages.h"

#include "core/paths.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "document/toy_click.h"
#include "rooms/room_background.h"
#include "rooms/template_makers.h"
#include "ui/image.h"
#include "win/win32.h"

namespace {

struct BookPageState {
    PictureDoc* page; // the document BookOpenPage opened last
};

BookPageState& State() {
    static BookPageState state{};
    return state;
}

bool InRange(WPARAM command, int first, int count) {
    return command >= static_cast<WPARAM>(first) && command < static_cast<WPARAM>(first + count);
}

} // namespace

const BookSideIds& BookSide(int paintingMode) {
    return paintingMode == 2 ? kBookDaubel : kBookJaunterly;
}

// Subtracts the side's first id, so 5006 and 5026 both give 1, and 5029 gives 4. Page numbers
// start at 1, which leaves 0 free to mean "not a page".
int BookPageNumber(WPARAM command) {
    for (const BookSideIds* side : {&kBookJaunterly, &kBookDaubel})
        if (InRange(command, side->firstPage, kBookPages))
            return static_cast<int>(command) - side->firstPage + 1;
    return 0;
}

int BookIsCover(WPARAM command) {
    return command == static_cast<WPARAM>(kBookJaunterly.cover) ||
           command == static_cast<WPARAM>(kBookDaubel.cover);
}

int BookCommandKind(WPARAM command) {
    for (const BookSideIds* side : {&kBookJaunterly, &kBookDaubel}) {
        if (command == static_cast<WPARAM>(side->paint)) return kBookPaint;
        if (command == static_cast<WPARAM>(side->answer)) return kBookAnswer;
        if (command == static_cast<WPARAM>(side->startOver)) return kBookStartOver;
    }
    return 0;
}

PictureDoc* BookOpenPage(const char* format, const char* folder, int n) {
    char name[MAX_PATH], path[MAX_PATH];
    if (n < 1 || n > kBookPages || !folder ||
        !RoomFormatPageName(format, static_cast<unsigned>(n), name, sizeof name) ||
        !PathJoin(path, sizeof path, folder, name))
        return nullptr;
    PicOpenRequest request{kPicTypeArt, path, 0};
    if (!PicOpen(&request)) return nullptr;
    PictureDoc* doc = PicWndCurrentDoc();
    if (!doc) return nullptr;
    // Written only after the picture is open and current, so a failed page leaves the path of the
    // earlier one in place.
    lstrcpyn(RoomPagePath(), path, MAX_PATH);
    State().page = doc;
    return doc;
}

int BookShowPage(HWND image, PictureDoc* doc, void (*hook)(HWND, LPARAM, UINT)) {
    if (!image || !doc || !doc->objects.first) return 0;
    CtlImageSetObject(image, doc->objects.first);
    CtlImageSetHook(image, hook);
    ShowWindow(image, SW_SHOW);
    InvalidateRect(image, nullptr, FALSE);
    UpdateWindow(image);
    return 1;
}

// Hides the control before taking its hook and object away, so it is never visible without a
// picture.
void BookHidePage(HWND image) {
    if (!image) return;
    ShowWindow(image, SW_HIDE);
    CtlImageSetHook(image, nullptr);
    CtlImageSetObject(image, nullptr);
}

void BookToyClickHook(HWND control, LPARAM value, UINT message) {
    if (message == WM_LBUTTONDOWN) DocHandleToyClick(control, value, static_cast<int>(message));
}

// The remembered pointer may outlive its document, so it is only compared with the documents of
// the open picture windows and not followed. When no window holds it, it is forgotten.
PictureDoc* BookCurrentPage() {
    PictureDoc* page = State().page;
    if (!page) return nullptr;
    for (int n = 0; n < AppImageWndCount(); ++n)
        if (PicWndDocOf(AppImageWndAt(n)) == page) return page;
    State().page = nullptr;
    return nullptr;
}
