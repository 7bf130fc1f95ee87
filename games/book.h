// The activity books' shared procedure: every book game is one row of its own (cover picture,
// instruction picture, the controls it shows with a page, its row filter and page hook) plus its
// hooks for the page, the answer and start-over. The cover shows the decorations 5090-5098 and
// the cover picture; a page shows the instruction picture and the game's controls; the common
// room procedure then shows or hides paint and answer. Either side's ids work.
#pragma once

#include "image/display.h"
#include "win/types.h"

struct PictureDoc;

struct BookGameRow {
    int room;
    UINT pageFormat;         // the string of the page file name format
    int pageImage;           // the "image" control of the page
    int coverPicture;        // a toy shown on the cover only, 0 none
    int instructionPicture;  // a toy shown with a page only, 0 none
    const int* pageControls; // more controls shown with a page only
    int pageControlCount;
    DisplayRowFilter rowFilter; // installed while a page shows, null none
    void (*pageHook)(HWND control, LPARAM value, UINT message);
    // After page n opened (doc the page's document).
    void (*onPage)(HWND room, PictureDoc* doc, int n);
    // The answer command; null ignores it.
    void (*onAnswer)(HWND room);
    // Before the page goes to the painting room; null hands it on as it is.
    void (*onPaint)(HWND room, PictureDoc* doc);
};

// The page open in the book, 0 on the cover.
int BookGamePage();
// The room procedure of a book game: handles the cover, page, paint, answer and start-over
// commands by the row and hands everything on to the common room procedure.
INT_PTR BookGameDlgProc(const BookGameRow& row, HWND room, UINT message, WPARAM wParam,
                        LPARAM lParam);
// Black text on white with the stock white brush: a game's answer to its labels' colour request
// (dc the request's wParam).
INT_PTR BookBlackOnWhite(WPARAM dc);
// The games' font: the face the string names at a character height of height pixels; null when
// the string is missing.
HFONT BookMakeFont(UINT faceString, int height);
