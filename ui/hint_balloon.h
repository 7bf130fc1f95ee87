// The tour guide's balloon, drawn straight onto the screen through its mask over a saved copy of
// what it covers, with its text word-wrapped and centred in the balloon's text area.
#pragma once

#include "win/types.h"

struct HintBalloon {
    HBITMAP colour, mask; // made from the bitmap resources on the first draw
    HBITMAP saved;        // the screen under the balloon while it is shown
    HBITMAP drawn;        // the screen as the balloon left it
    HFONT font;
    int width, height;
    RECT textArea; // in balloon coordinates
    POINT limit;   // the screen position of the room's bottom-right corner
    POINT position;
    RECT rect; // on the screen, empty when none
    int shown;
    char last[256]; // the text drawn
};

const HintBalloon& HintGetBalloon();
// Draws the balloon with text (null or empty removes it and restores the screen); 1 when a new
// balloon was drawn. When something has drawn over the balloon since (a toy's animation, a
// transition), what it saved is stale: the windows under it repaint the area instead. wide chooses
// the bitmaps when none are loaded.
int HintDraw(const char* text, int flags, int wide);
// Hides the balloon and deletes its bitmaps, the saved screen and the font.
void HintFree();
// Makes the font (face string 26053, 16 pixels high) when there is none.
void HintCreateFont();
// The balloon's screen rectangle, empty when none.
void HintGetRect(RECT* out);
