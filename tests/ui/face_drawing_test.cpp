// Face drawing, pixel by pixel: bevels, button faces, rings, and the parent's colour brush.
#include "ui/face_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_canvas.h"
#include "win/win32.h"

namespace {

// Letters for the colours the routines paint; '.' is the untouched background.
char Letter(COLORREF c) {
    // GetPixel gives 0x00BBGGRR. The greys read the same in either byte order, while the coloured
    // cases go through RGB so that red and blue are not exchanged.
    switch (c & 0xFFFFFF) {
    case 0x000000: return 'K';
    case 0xFFFFFF: return 'W';
    case 0x808080: return 'G';
    case 0x555555: return 'D';
    case 0xC0C0C0: return 'L';
    case RGB(255, 0, 0): return 'A';
    case RGB(0, 255, 0): return 'B';
    case RGB(200, 0, 200): return 'P';
    case RGB(0, 0, 255): return '.';
    // An unexpected colour turns into '?', which none of the expected pictures contains, so a
    // wrong shade fails the comparison.
    default: return '?';
    }
}

// Reads a square from the top left corner, one string for each row from the top down, so that a
// failed comparison prints both pictures as they would look.
std::vector<std::string> Picture(MemoryCanvas& canvas, int size) {
    std::vector<std::string> rows;
    for (int y = 0; y < size; ++y) {
        std::string row;
        for (int x = 0; x < size; ++x) row += Letter(GetPixel(canvas.dc, x, y));
        rows.push_back(row);
    }
    return rows;
}

using Rows = std::vector<std::string>;

} // namespace

// Whole pictures are compared, so a stray pixel fails as well as a missing one. Raised, the white
// runs along top and left and the grey along bottom and right; the grey owns the top right corner
// and the white the bottom left one. Pressed, grey lines lie at top and left alone.
TEST(FaceDrawing, ButtonBevelsRaisedPressedThickAndDouble) {
    struct Row {
        const char* name;
        int size, thick, pressed, doubleRing;
        Rows expected;
    };
    // In the 10 x 10 case the two black rings take columns 0, 1, 8 and 9 and the thick shading two
    // more on each side, which leaves 10 - 4 - 4 = 2 untouched columns in the middle. Pressed with
    // a double ring, the second black line appears at top and left but not at bottom and right.
    const Row rows[] = {
        {"raised",
         8,
         0,
         0,
         0,
         {".KKKKKK.", "KWWWWWGK", "KW....GK", "KW....GK", "KW....GK", "KW....GK", "KWGGGGGK",
          ".KKKKKK."}},
        {"pressed",
         8,
         0,
         1,
         0,
         {".KKKKKK.", "KGGGGGGK", "KG.....K", "KG.....K", "KG.....K", "KG.....K", "KG.....K",
          ".KKKKKK."}},
        {"thick and double, raised",
         10,
         1,
         0,
         1,
         {".KKKKKKKK.", "KKKKKKKKKK", "KKWWWWWGKK", "KKWWWWGGKK", "KKWW..GGKK", "KKWW..GGKK",
          "KKWWGGGGKK", "KKWGGGGGKK", "KKKKKKKKKK", ".KKKKKKKK."}},
        {"double, pressed",
         8,
         0,
         1,
         1,
         {".KKKKKK.", "KKKKKKKK", "KKGGGGGK", "KKG....K", "KKG....K", "KKG....K", "KKG....K",
          ".KKKKKK."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MemoryCanvas canvas(row.size, row.size, 24);
        canvas.Clear(RGB(0, 0, 255));
        RECT r{0, 0, row.size, row.size};
        CtlDrawButtonBevel(canvas.dc, &r, row.thick, row.pressed, row.doubleRing);
        EXPECT_EQ(Picture(canvas, row.size), row.expected);
    }
}

// Two rings on a 6 x 6 square leave 6 - 2 * 2 = 2 pixels untouched each way. The first colour goes
// to top and left, the second to bottom and right. Swapping exchanges the colours but not the
// corners: the bottom and right side still owns the top right pixel.
TEST(FaceDrawing, RingsPaintTheirSidesAndSwapTheColours) {
    const Rows plain = {"AAAAAB", "AAAABB", "AA..BB", "AA..BB", "AABBBB", "ABBBBB"};
    const Rows swapped = {"BBBBBA", "BBBBAA", "BB..AA", "BB..AA", "BBAAAA", "BAAAAA"};
    for (int swap : {0, 1}) {
        SCOPED_TRACE(swap);
        MemoryCanvas canvas(6, 6, 24);
        canvas.Clear(RGB(0, 0, 255));
        RECT r{0, 0, 6, 6};
        CtlDrawRings(canvas.dc, RGB(255, 0, 0), RGB(0, 255, 0), &r, 2, swap);
        EXPECT_EQ(Picture(canvas, 6), swap ? swapped : plain);
    }
}

// The right and bottom coordinates are exclusive, so 1 to 7 paints columns 1 to 6. Six pixels hold
// three rings, which is where a count of 100000 stops; a negative count paints nothing.
TEST(FaceDrawing, RaisedRingCountsAreClampedToWhatFits) {
    struct Row {
        int count;
        Rows expected;
    };
    const Row rows[] = {
        {-1,
         {"........", "........", "........", "........", "........", "........", "........",
          "........"}},
        {1,
         {"........", ".WWWWWD.", ".W....D.", ".W....D.", ".W....D.", ".W....D.", ".WDDDDD.",
          "........"}},
        {100000,
         {"........", ".WWWWWD.", ".WWWWDD.", ".WWWDDD.", ".WWWDDD.", ".WWDDDD.", ".WDDDDD.",
          "........"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        MemoryCanvas canvas(8, 8, 24);
        canvas.Clear(RGB(0, 0, 255));
        CtlDrawRaisedRings(canvas.dc, 1, 1, 7, 7, row.count);
        EXPECT_EQ(Picture(canvas, 8), row.expected);
    }
}

namespace {

// What the parent answers to a colour question; null stands for no answer. A test creates the
// brush and the fixture deletes it.
HBRUSH parentBrush = nullptr;
int colourQuestions = 0;

// The seven colour messages are consecutive, so one range check covers them. Both windows of the
// fixture use this procedure.
LRESULT CALLBACK ParentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC) {
        ++colourQuestions;
        return reinterpret_cast<LRESULT>(parentBrush);
    }
    return DefWindowProc(w, m, wp, lp);
}

struct WithParent : ::testing::Test {
    HWND parent = nullptr, control = nullptr;
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "FaceParent";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "FaceParent", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                nullptr, nullptr);
        control = CreateWindowEx(0, "FaceParent", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                                 nullptr, nullptr);
        // Reset after the windows exist, so that a test counts just the questions its own calls
        // cause.
        colourQuestions = 0;
    }
    void TearDown() override {
        // Destroying the parent destroys the child control too. The brush goes afterwards, and the
        // null makes the next test start with a parent that does not answer.
        DestroyWindow(parent);
        if (parentBrush) DeleteObject(parentBrush);
        parentBrush = nullptr;
    }
};

} // namespace

// The four corners outside the black frame take the parent's brush. With flags 8 the shading is
// two rings deep around a 2 x 2 face; with 12 it is one ring around a 4 x 4 face.
TEST_F(WithParent, ButtonFacesOfTheSliderThumb) {
    parentBrush = CreateSolidBrush(RGB(200, 0, 200));
    const Rows focused = {"PKKKKKKP", "KWWWWWDK", "KWWWWDDK", "KWWLLDDK",
                          "KWWLLDDK", "KWWDDDDK", "KWDDDDDK", "PKKKKKKP"};
    const Rows unfocused = {"PKKKKKKP", "KWWWWWDK", "KWLLLLDK", "KWLLLLDK",
                            "KWLLLLDK", "KWLLLLDK", "KWDDDDDK", "PKKKKKKP"};
    for (int flags : {8, 12}) {
        SCOPED_TRACE(flags);
        MemoryCanvas canvas(8, 8, 24);
        canvas.Clear(RGB(0, 0, 255));
        RECT r{0, 0, 8, 8};
        CtlDrawButtonFace(control, canvas.dc, &r, flags, 1);
        EXPECT_EQ(Picture(canvas, 8), flags == 8 ? focused : unfocused);
    }
}

TEST_F(WithParent, AParentThatDoesNotAnswerGivesWhiteWithBlackText) {
    MemoryCanvas canvas(4, 4, 24);
    // Colours unlike white and black, so the checks below prove that the call really set both.
    SetBkColor(canvas.dc, RGB(1, 2, 3));
    SetTextColor(canvas.dc, RGB(4, 5, 6));
    EXPECT_EQ(CtlParentCtlColorBrush(control, canvas.dc, 6), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetBkColor(canvas.dc), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(0, 0, 0));
    EXPECT_EQ(colourQuestions, 1);
    // A kind beyond the table asks nothing.
    EXPECT_EQ(CtlParentCtlColorBrush(control, canvas.dc, 7), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(colourQuestions, 1);
    // An answer is returned as it is and leaves the DC alone.
    parentBrush = CreateSolidBrush(RGB(200, 0, 200));
    SetBkColor(canvas.dc, RGB(1, 2, 3));
    EXPECT_EQ(CtlParentCtlColorBrush(control, canvas.dc, 3), parentBrush);
    EXPECT_EQ(GetBkColor(canvas.dc), RGB(1, 2, 3));
}

// The right and bottom edges are exclusive: the fill covers 1 to 3 and the frame lies on 0 and 4,
// so neither paints over the other.
TEST(FaceDrawing, BlackFrameAndFill) {
    MemoryCanvas canvas(5, 5, 24);
    canvas.Clear(RGB(0, 0, 255));
    RECT all{0, 0, 5, 5}, inner{1, 1, 4, 4};
    CtlFillColor(canvas.dc, &inner, 0xC0C0C0);
    CtlDrawBlackFrame(canvas.dc, &all);
    EXPECT_EQ(Picture(canvas, 5), (Rows{"KKKKK", "KLLLK", "KLLLK", "KLLLK", "KKKKK"}));
}
