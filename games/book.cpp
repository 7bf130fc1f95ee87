/*
 * Turns a room's commands into cover, page, paint, answer and start-over steps, with a BookGameRow
 * supplying what differs between games. Cover and page commands change the view here and then go
 * on to the common room procedure, while paint, answer and start-over end here. One page number
 * serves the whole program, so it is reset when a room's dialog starts. The blit filter is shared
 * too, and is taken out again on the cover and when the room is destroyed.
 */
#include "games/book.h"

#include "core/app_state.h"
#include "core/string_res.h"
#include "document/toy_control_clips.h"
#include "document/view_render.h"
#include "rooms/book_pages.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "win/win32.h"

namespace {

struct BookGameState {
    int page; // 0 on the cover
};

BookGameState& State() {
    static BookGameState state{};
    return state;
}

void ShowItem(HWND room, int id, int command) {
    // Id 0 marks a picture the row doesn't have and is skipped before the control lookup.
    if (id)
        if (HWND item = GetDlgItem(room, id)) ShowWindow(item, command);
}

void ShowPageControls(HWND room, const BookGameRow& row, int command) {
    ShowItem(room, row.instructionPicture, command);
    for (int i = 0; i < row.pageControlCount; ++i) ShowItem(room, row.pageControls[i], command);
}

void ShowCover(HWND room, const BookGameRow& row) {
    State().page = 0;
    ViewSetBlitFilter(nullptr);
    ToyShowDecorations(room, 1);
    BookHidePage(GetDlgItem(room, row.pageImage));
    ShowPageControls(room, row, SW_HIDE);
    ShowItem(room, row.coverPicture, SW_SHOW);
}

// 1 when page n opened; otherwise the view stays as it was.
int OpenPage(HWND room, const BookGameRow& row, int n) {
    char format[256];
    ResLoadStringTo(row.pageFormat, format);
    PictureDoc* doc = BookOpenPage(format, App().cdFolder, n);
    if (!doc) return 0;
    // Installed before BookShowPage, so that drawing done during that call already goes through
    // the filter.
    ViewSetBlitFilter(row.rowFilter);
    if (!BookShowPage(GetDlgItem(room, row.pageImage), doc, row.pageHook)) {
        ViewSetBlitFilter(nullptr);
        return 0;
    }
    // Stored before row.onPage runs, so the hook already gets the new number from BookGamePage.
    State().page = n;
    ToyShowDecorations(room, 0);
    ShowItem(room, row.coverPicture, SW_HIDE);
    ShowPageControls(room, row, SW_SHOW);
    if (row.onPage) row.onPage(room, doc, n);
    return 1;
}

} // namespace

INT_PTR BookBlackOnWhite(WPARAM dc) {
    SetTextColor(reinterpret_cast<HDC>(dc), RGB(0, 0, 0));
    SetBkColor(reinterpret_cast<HDC>(dc), RGB(255, 255, 255));
    return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
}

HFONT BookMakeFont(UINT faceString, int height) {
    const char* face = nullptr;
    if (!ResLoadString(faceString, &face) || !face) return nullptr;
    // CreateFont takes a negative height as character height and a positive one as cell height.
    // The caller owns the font and has to delete it.
    return CreateFont(-height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, face);
}

int BookGamePage() {
    return State().page;
}

INT_PTR BookGameDlgProc(const BookGameRow& row, HWND room, UINT message, WPARAM wParam,
                        LPARAM lParam) {
    if (message == WM_INITDIALOG) State().page = 0;
    if (message == WM_DESTROY) ViewSetBlitFilter(nullptr);
    if (message != WM_COMMAND) return RoomCommonDlgProc(room, message, wParam, lParam);
    if (BookIsCover(wParam)) {
        ShowCover(room, row);
    } else if (int n = BookPageNumber(wParam)) {
        // A page that doesn't open ends the command here, so the common procedure doesn't switch
        // the buttons for it.
        if (!OpenPage(room, row, n)) return 1;
        // The common procedure shows paint and answer for the side's page commands.
        wParam = static_cast<WPARAM>(BookSide(App().paintingMode).firstPage + n - 1);
    } else {
        switch (BookCommandKind(wParam)) {
        case kBookPaint:
            // Ignored on the cover or without a page path. row.onPaint comes before the hand-over,
            // so its changes are in the document by then.
            if (!State().page || !RoomPagePath()[0]) return 1;
            if (row.onPaint) row.onPaint(room, BookCurrentPage());
            RoomOpenForPainting(room, RoomPagePath());
            return 1;
        case kBookAnswer:
            if (State().page && row.onAnswer) row.onAnswer(room);
            return 1;
        case kBookStartOver:
            if (State().page) OpenPage(room, row, State().page);
            return 1;
        default: break;
        }
    }
    return RoomCommonDlgProc(room, message, wParam, lParam);
}
