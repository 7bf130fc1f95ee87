// What every book room shares: the toys of each side (cover, eight pages, paint, answer, start
// over), the page image, and opening page n of a book into it. The Jaunterly side's ids are the
// Daubel side's minus 20; a room takes either side's ids alike.
#pragma once

#include "win/types.h"

struct PictureDoc;

struct BookSideIds {
    int cover, firstPage, paint, answer, startOver;
};
inline constexpr BookSideIds kBookJaunterly{5004, 5006, 5003, 5005, 5014};
inline constexpr BookSideIds kBookDaubel{5024, 5026, 5023, 5025, 5034};
inline constexpr int kBookPages = 8;
inline constexpr int kBookPageImage = 10009;
// The exits: the book chooser, and the side hub (two ids).
inline constexpr int kBookExitChooser = 5042, kBookExitHub = 5043, kBookExitHubToo = 5044;

// The ids of painting mode 2 (Daubel), else Jaunterly's.
const BookSideIds& BookSide(int paintingMode);
// Page 1-8 of a page command of either side, else 0.
int BookPageNumber(WPARAM command);
// 1 for the cover command of either side.
int BookIsCover(WPARAM command);
// 1 for the paint, answer or start-over command of either side; out the side-free kind.
enum BookCommandKind { kBookPaint = 1, kBookAnswer, kBookStartOver };
int BookCommandKind(WPARAM command);

// Names page n by format (exactly one integer conversion), joins it to folder into RoomPagePath
// and opens it as a ".art" picture, which becomes the current document. The document, or null
// when the page can't be named or opened (RoomPagePath is then left as it was).
PictureDoc* BookOpenPage(const char* format, const char* folder, int n);
// Gives the document's page to the room's page image with the hook, shows and repaints it; 0
// when the document has no page (nothing changes).
int BookShowPage(HWND room, PictureDoc* doc,
                 void (*hook)(HWND control, LPARAM value, UINT message));
// Hides the page image and forgets its picture.
void BookHidePage(HWND room);
// The page image's hook that plays a moving toy of the page when it is pressed.
void BookToyClickHook(HWND control, LPARAM value, UINT message);
// The document last opened by BookOpenPage while its window is still open, else null.
PictureDoc* BookCurrentPage();
