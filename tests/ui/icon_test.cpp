// The icon control: its face pixel by pixel across the styles, presses, and the check word.
#include "ui/icon.h"

#include <cstring>

#include "bmp_fixture.h"
#include "control_fixture.h"
#include "image/frame.h"
#include "memory_canvas.h"
#include "module_fixture.h"
#include "test_support.h"
#include "ui/control_protocol.h"
#include "ui/image.h"
#include "win/handles.h"

namespace {

// These numbers also stand in the resource script of PictureModule and have to match it.
constexpr int kIconId = 700, kBitmapId = 710;
// Written as 0xRRGGBB, the order in which the screen is read here, and not the reverse order of a
// COLORREF. kParent is what shows where the icon does not paint.
constexpr uint32_t kMagenta = 0xFF00FF, kYellow = 0xFFFF00, kBlue = 0x0000FF, kGray = 0xC0C0C0,
                   kBlack = 0, kWhite = 0xFFFFFF, kParent = 0x008000, kShadow = 0x808080;

// A 32 x 32 icon file of one colour, fully opaque.
void WriteIcon(const std::string& path, uint32_t rgb) {
    std::vector<uint8_t> f;
    // The file format is little-endian, so the low byte goes first.
    auto u16 = [&](unsigned v) { f.push_back(v & 0xFF), f.push_back((v >> 8) & 0xFF); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
    // Header, colours and mask: 40 + 3072 + 128 = 3240 bytes.
    const unsigned bytes = 40 + 32 * 32 * 3 + 32 * 4;
    // The directory: a reserved zero, type 1 for icons, and one picture.
    u16(0), u16(1), u16(1);
    f.push_back(32), f.push_back(32), f.push_back(0), f.push_back(0);
    // The picture begins at byte 22, after 6 bytes of directory and one entry of 16.
    u16(1), u16(24), u32(bytes), u32(22);
    // The height is 64, twice the real one, because an icon's header counts the colour rows and
    // the mask rows together.
    u32(40), u32(32), u32(64), u16(1), u16(24), u32(0), u32(0), u32(0), u32(0), u32(0), u32(0);
    // Blue comes first. A row has 32 * 3 = 96 bytes, already a multiple of four, so no padding is
    // needed.
    for (int i = 0; i < 32 * 32; ++i)
        f.push_back(rgb & 0xFF), f.push_back((rgb >> 8) & 0xFF), f.push_back(rgb >> 16);
    // A mask bit of zero means opaque. Each row has 32 bits, which is 4 bytes.
    for (int i = 0; i < 32 * 4; ++i) f.push_back(0);
    modfix::WriteBytes(path, f);
}

// Icons 700 (magenta) and 701 (yellow), bitmap 710 (12 x 10 blue).
HMODULE PictureModule() {
    // Compiled and loaded once, then shared by the tests for the rest of the run.
    static HMODULE module = [] {
        const std::string folder = testsupport::MakeTempFolder("icon_pictures");
        WriteIcon(folder + "/a.ico", kMagenta);
        WriteIcon(folder + "/b.ico", kYellow);
        bmpfix::Write(folder + "/c.bmp",
                      bmpfix::Rgb24(12, 10, [](int, int) { return uint32_t(kBlue); }));
        modfix::Compiled c = modfix::Compile(folder, "icons",
                                             "700 ICON \"a.ico\"\n701 ICON \"b.ico\"\n"
                                             "710 BITMAP \"c.bmp\"\n");
        EXPECT_EQ(c.status, 0) << c.errors;
        return LoadLibraryEx(winlayer::WinPathFromHost(c.module).c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE);
    }();
    return module;
}

class Icon : public ControlTest {
protected:
    // A 40 x 40 icon at (10, 10) showing pictures of the test module.
    HWND MakeIcon(long style, int id, WORD checked = 0, const char* text = "") {
        HWND icon = Make("icon", style, id, 10, 10, 40, 40, text);
        // The control reads its module from a window long of 32 bits, so the handle is stored by
        // its number and not as a pointer.
        SetWindowLong(icon, kIconModuleLong,
                      static_cast<LONG>(winlayer::HandleValue(PictureModule())));
        SendMessage(icon, BM_SETCHECK, checked, 0);
        // Setting the check does not repaint the control by itself, so the face is asked for here.
        Repaint(icon);
        return icon;
    }
    // Takes positions within the control, which stands at 10, 10.
    static uint32_t Face(int x, int y) { return At(10 + x, 10 + y); }
    static bool BlackOrWhite(uint32_t c) { return c == kBlack || c == kWhite; }
    static uint32_t Rgb(COLORREF c) {
        return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
    }
};

} // namespace

// Each row builds an icon, repaints it and probes single pixels. A picture of 32 pixels in a
// control of 40 begins at (40 - 32) / 2 = 4 and ends at 35; pressed it covers 6 to 37. The 12 x 10
// bitmap begins at 14, 15 and ends at 25, 24.
TEST_F(Icon, FacesAcrossTheStyles) {
    // '?' in a probe: the checkerboard (black or white, neighbours unlike).
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    // Inverting turns magenta FF00FF into 00FF00 and the face C0C0C0 into 3F3F3F. The frame ends
    // at column 38, so column 39 still shows the parent. For the inactive checked bitmap, a shift
    // of 2 would turn 14, 15 grey and 26, 25 blue, and the probes exclude that.
    struct Row {
        const char* name;
        long style;
        int id;
        WORD checked;
        std::vector<Probe> probes;
    } rows[] = {
        {"raised",
         0,
         kIconId,
         0,
         {{20, 20, kMagenta},
          {4, 4, kMagenta},
          {35, 35, kMagenta},
          {36, 20, kShadow},
          {0, 20, kBlack},
          {1, 20, kWhite},
          {3, 20, kGray},
          {0, 0, kGray},
          {39, 20, kParent}}},
        {"pressed: 2 pixels down and right",
         0,
         kIconId,
         1,
         {{6, 6, kMagenta}, {37, 37, kMagenta}, {0, 20, kBlack}, {1, 20, kBlack}}},
        {"toggle checked shows id + 1 in place",
         kIconToggle | kIconFrameless,
         kIconId,
         1,
         {{4, 4, kYellow}, {35, 35, kYellow}, {36, 36, kGray}, {0, 0, kGray}}},
        {"toggle unchecked", kIconToggle | kIconFrameless, kIconId, 0, {{20, 20, kMagenta}}},
        {"flat checked inverts inside its frame",
         kIconFlat,
         kIconId,
         1,
         {{20, 20, 0x00FF00},
          {4, 4, 0x00FF00},
          {2, 20, 0x3F3F3F},
          {0, 20, kBlack},
          {38, 20, kBlack}}},
        {"flat unchecked", kIconFlat, kIconId, 0, {{20, 20, kMagenta}, {2, 20, kGray}}},
        {"bitmap at its own size",
         kIconBitmap,
         kBitmapId,
         0,
         {{14, 15, kBlue}, {25, 24, kBlue}, {26, 24, kGray}, {14, 14, kGray}}},
        {"inactive bitmap: no veil",
         kIconBitmap | kIconInactive,
         kBitmapId,
         0,
         {{20, 20, kBlue}, {21, 20, kBlue}, {20, 21, kBlue}}},
        {"inactive and checked: not pressed",
         kIconBitmap | kIconInactive,
         kBitmapId,
         1,
         {{14, 15, kBlue}, {26, 25, kGray}, {5, 5, kGray}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        HWND icon = MakeIcon(r.style, r.id, r.checked);
        for (const Probe& p : r.probes) EXPECT_EQ(Face(p.x, p.y), p.colour) << p.x << "," << p.y;
        // The icons all stand at the same place, so each has to go before the next is probed.
        DestroyWindow(icon);
    }
    // The pressed background is the black and white checkerboard.
    HWND pressed = MakeIcon(0, kIconId, 1);
    // The pressed picture begins at 6, 6, so rows 4 and 5 and the columns compared here are bare
    // background.
    for (int x = 4; x < 6; ++x) {
        EXPECT_TRUE(BlackOrWhite(Face(x, 4))) << x;
        EXPECT_NE(Face(x, 4), Face(x + 1, 4));
        EXPECT_NE(Face(x, 4), Face(x, 5));
    }
    DestroyWindow(pressed);
    // An inactive icon resource is veiled: every other pixel white.
    HWND veiled = MakeIcon(kIconInactive, kIconId);
    // Unlike neighbours, each either white or magenta, prove the pattern without fixing which of
    // the two comes first.
    EXPECT_NE(Face(20, 20), Face(21, 20));
    for (int x : {20, 21}) EXPECT_TRUE(Face(x, 20) == kWhite || Face(x, 20) == kMagenta);
    DestroyWindow(veiled);
}

TEST_F(Icon, ImageSourcesAreFittedInsideTheFrameOrFillAFramelessIcon) {
    ImageFrame* red = FrameCreate(kPixRgb, 8, 8, 75);
    // A row of 8 pixels has 24 bytes. Clearing them first leaves just the red byte, the first of
    // each three, to be set.
    for (int y = 0; y < 8; ++y) std::memset(FrameGetPixelPtr(red, 0, y, 1), 0, 24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) FrameGetPixelPtr(red, x, y, 1)[0] = 255;
    struct Row {
        long style;
        WORD checked;
        int first, last; // the red square's first and last pixel on the diagonal
    } rows[] = {
        {kIconImage, 0, 3, 35}, // fitted 3 pixels inside the 40 x 40 client, the bevel over it
        {kIconImage, 1, 5, 38}, // pressed: 2 pixels down and right
        {kIconImage | kIconFrameless, 0, 0, 38}, // the whole client (the last row is not copied)
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.style) + (r.checked ? " checked" : ""));
        // Made directly and not by MakeIcon, since the picture comes from the frame and not from a
        // module.
        HWND icon = Make("icon", r.style, 600, 10, 10, 40, 40);
        CtlImageSetFrame(icon, red);
        SendMessage(icon, BM_SETCHECK, r.checked, 0);
        Repaint(icon);
        EXPECT_EQ(Face(r.first, r.first), 0xFF0000u);
        EXPECT_EQ(Face(r.last, r.last), 0xFF0000u);
        // The pixel before the first must not be red, which fixes where the picture begins. With a
        // first pixel of 0 that probe would fall outside the control.
        if (r.first > 0) {
            EXPECT_NE(Face(r.first - 1, r.first - 1), 0xFF0000u);
        }
        DestroyWindow(icon);
    }
    // The three icons borrowed the same frame, so the test frees it once, after the last of them
    // is gone.
    FrameFree(red);
}

TEST_F(Icon, WordTenAndSystemIcons) {
    // Word 10 = 0: the control id names the picture; a word names another.
    HWND icon = MakeIcon(0, kIconId);
    EXPECT_EQ(Face(20, 20), kMagenta);
    // A nonzero word takes the place of the control id, so 701 is shown although the control is
    // number 700.
    SetWindowWord(icon, kIconPictureWord, 701);
    Repaint(icon);
    EXPECT_EQ(Face(20, 20), kYellow);
    // Ids above 31999 are the system's icons, whatever the module.
    SetWindowWord(icon, kIconPictureWord, 32512);
    Repaint(icon);
    MemoryCanvas reference(32, 32, 24);
    // The reference has the grey of the icon's face, so that the transparent parts of the system
    // icon compare equal too.
    reference.Clear(RGB(192, 192, 192));
    DrawIcon(reference.dc, 0, 0, LoadIcon(nullptr, IDI_APPLICATION));
    // Every third pixel each way is enough to tell the picture and its place; it begins at 4, 4
    // like any icon of 32 pixels.
    for (int y = 0; y < 32; y += 3)
        for (int x = 0; x < 32; x += 3)
            ASSERT_EQ(Face(4 + x, 4 + y), Rgb(GetPixel(reference.dc, x, y))) << x << "," << y;
    // A missing picture leaves the face and frame.
    SetWindowWord(icon, kIconPictureWord, 999);
    Repaint(icon);
    // Grey here also shows that the system icon painted before has been cleared away.
    EXPECT_EQ(Face(20, 20), kGray);
    EXPECT_EQ(Face(0, 20), kBlack);
}

TEST_F(Icon, LabelsAreBlackWhenEnabledAndGrayOnDisabledBitmaps) {
    // The range 3 to 35 leaves out the frame and the bevel, whose black and shadow grey would be
    // counted as text.
    auto count = [](uint32_t colour) { // inside the bevel
        int n = 0;
        for (int y = 3; y < 36; ++y)
            for (int x = 3; x < 36; ++x) n += Face(x, y) == colour;
        return n;
    };
    struct Row {
        long style;
        int id;
        bool grayText;
    } rows[] = {
        {kIconLabel | kIconBitmap, kBitmapId, false},
        {kIconLabel | kIconBitmap | kIconInactive, kBitmapId, true},
        {kIconLabel, 999, false},                     // no icon resource: the label alone, black
        {kIconLabel | kIconInactive, 999, true},      // and gray when not enabled
        {kIconLabel | kIconInactive, kIconId, false}, // an icon was drawn: black
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.style);
        HWND icon = MakeIcon(r.style, r.id, 0, "Wm");
        const int gray = count(0x808080), black = count(kBlack);
        // A count above 10 stands for text in that colour, which keeps the test free of the font's
        // exact shape. Both checks together demand one colour and the absence of the other.
        EXPECT_EQ(gray > 10, r.grayText) << gray;
        EXPECT_EQ(black > 10, !r.grayText) << black;
        DestroyWindow(icon);
    }
    // WM_SETFONT keeps the font in long 2.
    HWND icon = MakeIcon(kIconLabel, 999, 0, "A");
    HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SendMessage(icon, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0), 1);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(icon, WM_GETFONT, 0, 0)), font);
    EXPECT_EQ(static_cast<uint32_t>(GetWindowLong(icon, kIconFontLong)),
              winlayer::HandleValue(font));
}

// SendMessage reaches even a disabled window, so the control itself has to refuse the press. One
// press gives a single command with the icon's id and one sound, and the mouse capture is released
// by the end.
TEST_F(Icon, APressCommandsAtOnceAndTheCheckWaitsForAPaint) {
    struct Row {
        long style;
        bool commands;
    } rows[] = {{0, true}, {kIconInactive, false}, {WS_DISABLED, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.style);
        HWND icon = MakeIcon(r.style, kIconId);
        // Drops what making the icon may have recorded, so that the press alone is compared.
        Commands().clear();
        SndClearRequests();
        SendMessage(icon, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        SendMessage(icon, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        const std::vector<ControlRecord> none, click{{kIconId, 0}};
        EXPECT_EQ(Commands(), r.commands ? click : none);
        EXPECT_EQ(Sounds(),
                  r.commands ? std::vector<std::string>{"icons"} : std::vector<std::string>{});
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(icon);
    }
    HWND icon = MakeIcon(0, kIconId);
    EXPECT_EQ(Face(36, 36), kShadow);
    EXPECT_EQ(SendMessage(icon, BM_SETCHECK, 1, 0), 1);
    // The word changes at once, although the face still shows the old state.
    EXPECT_EQ(GetWindowWord(icon, kIconCheckWord), 1);
    // Paints just what is already marked for update. The face stays raised, which proves that
    // BM_SETCHECK marked nothing.
    UpdateWindow(icon);
    EXPECT_EQ(Face(36, 36), kShadow) << "no repaint until the owner asks";
    Repaint(icon);
    // Pixel 36, 36 tells the states apart: raised it lies on the bevel, pressed it lies within the
    // picture, which then reaches to 37.
    EXPECT_EQ(Face(36, 36), kMagenta) << "pressed: the picture 2 pixels down and right";
}
