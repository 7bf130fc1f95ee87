// The stickers tool over sticker libraries built for the test: placing and replacing an unmoved
// sticker, stickers that stay once moved, the set button's round of the twenty libraries, the
// black-and-white toggle, and libraries or stickers that are broken, missing or of another pixel
// type.
#include "tools/stickers_tool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "codecs/tiff_header.h"
#include "codecs/tiff_writer.h"
#include "core/extension_lists.h"
#include "core/settings_options.h"
#include "core/string_res.h"
#include "document/undo_command.h"
#include "image/pixel_types.h"
#include "module_fixture.h"
#include "tools/object_fixture.h"
#include "ui/control_classes.h"
#include "ui/control_protocol.h"
#include "win/handles.h"

namespace {

constexpr int kLibraries = 20;
constexpr uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlack = 0;

// A frame of the colours, one column each, in rows of height; the key colour white at (0, 0).
ImageFrame* Columns(const std::vector<uint32_t>& colours, int height) {
    // The extra column holds the key colour, so three colours make a frame four pixels wide and
    // colour x lands in column x + 1.
    ImageFrame* f = FrameCreate(kPixRgb, int(colours.size()) + 1, height, 75);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
        std::memset(row, 255, 3);
        for (size_t x = 0; x < colours.size(); ++x) {
            row[3 * (x + 1)] = uint8_t(colours[x] >> 16);
            row[3 * (x + 1) + 1] = uint8_t(colours[x] >> 8);
            row[3 * (x + 1) + 2] = uint8_t(colours[x]);
        }
    }
    return f;
}

// Takes over the frame and frees it whether or not the write succeeds, so callers can pass a new
// frame directly and must not use it afterwards.
bool WriteTiff(const std::string& host, ImageFrame* frame, int saveCode) {
    const std::string path = winlayer::WinPathFromHost(host);
    const bool ok = TiffWriteFile(path.c_str(), nullptr, frame, nullptr, saveCode, 0) == 0;
    FrameFree(frame);
    return ok;
}

// Libraries S1..S20: string 0 "Set k", sticker 1 a red block 10 + k pixels wide. S1 also holds
// sticker 2 (red, black and green columns), sticker 3 in gray and a cut-off sticker 4. The lists:
// the Daubel side names the twenty; the Jaunte side a damaged file, S1 and a file that is gone.
struct Libraries {
    std::string cd;
    HMODULE lists = nullptr;
    // A constructor cannot use ASSERT, so the steps that report a result collect it here and SetUp
    // checks it. After a failure the && skips the remaining writes and compilations.
    bool ok = true;

    Libraries() {
        cd = testsupport::MakeTempFolder("stickers_cd");
        ok = WriteTiff(cd + "/colours.tif", Columns({kRed, kBlack, kGreen}, 4), kSaveRgb);
        ImageFrame* gray = FrameCreate(kPixGray, 6, 5, 75);
        for (int y = 0; y < 5; ++y) {
            uint8_t* row = FrameGetPixelPtr(gray, 0, y, 1);
            row[0] = 255;
            for (int x = 1; x < 6; ++x) row[x] = 0;
        }
        ok = ok && WriteTiff(cd + "/gray.tif", gray, kSaveGray);
        // Half of the bytes are kept, so sticker 4 exists as a resource and can be found, but its
        // picture cannot be read in full.
        std::vector<uint8_t> cut = modfix::ReadBytes(cd + "/colours.tif");
        cut.resize(cut.size() / 2);
        modfix::WriteBytes(cd + "/cut.tif", cut);
        std::string stamps = "EXTNAME_Stamp_S RCDATA\nBEGIN\n";
        for (int k = 1; k <= kLibraries; ++k) {
            const std::string number = std::to_string(k), name = "S" + number;
            // 9 + k red columns and the key column make 10 + k pixels. The width therefore tells
            // which library a placed sticker came from: 11 for S1, 21 for S11.
            std::vector<uint32_t> red(size_t(9 + k), kRed);
            ok = ok && WriteTiff(cd + "/" + name + ".tif", Columns(red, 8), kSaveRgb);
            std::string script = "STRINGTABLE\nBEGIN\n    0 \"Set ";
            script += number;
            script += "\"\nEND\n1 TIFF \"";
            script += name;
            script += ".tif\"\n";
            // Stickers 2 to 4 go into S1 alone, so tests that need them must have that library
            // showing.
            if (k == 1)
                script += "2 TIFF \"colours.tif\"\n3 TIFF \"gray.tif\"\n4 TIFF \"cut.tif\"\n";
            ok = ok && modfix::Compile(cd, name, script).status == 0;
            stamps += "    \"";
            stamps += number;
            stamps += "=";
            stamps += name;
            stamps += ".dll\\0\"\n";
        }
        // The lists are strings ended by a zero byte, one after another, and an empty string
        // closes each list.
        stamps += "    \"\\0\"\nEND\n";
        modfix::WriteBytes(cd + "/BROKEN.dll", modfix::Bytes("MZ this is no module at all"));
        stamps += "EXTNAME_Stamp_A RCDATA\nBEGIN\n    \"1=BROKEN.dll\\0\", \"2=S1.dll\\0\", "
                  "\"3=GONE.dll\\0\", \"\\0\"\nEND\n";
        lists = modfix::CompileAndLoad("stickers_lists", stamps);
        ok = ok && lists;
    }
};

// Built at the first call and kept for the rest of the run, as it compiles twenty modules and a
// list. The tests share the result and must leave it unchanged.
const Libraries& Made() {
    static const Libraries made;
    return made;
}

class StickersTool : public ObjectWindowTest {
protected:
    HWND panel = nullptr;

    void SetUp() override {
        ObjectWindowTest::SetUp();
        ASSERT_TRUE(Made().ok);
        ASSERT_EQ(CtlRegisterClasses(instance), 1);
        CfgOptions().noUndo = 0;
        // The program module has to be replaced before ExtLoadList runs, or the list would be read
        // from the module set earlier. TearDown keeps the same order when it goes back.
        ResSetProgramModule(Made().lists);
        ExtLoadList(0); // the lists come from the module just named
        lstrcpyn(App().cdFolder, (winlayer::WinPathFromHost(Made().cd) + "\\").c_str(), MAX_PATH);
        StickersGetState() = StickersState{};
        ToolGetState()->liveHandler = ToolStickersCanvasProc;
    }
    // The panel is closed first: Windows refuses to unregister a class that still has windows, and
    // the panel's icons still refer to a library module.
    void TearDown() override {
        ClosePanel();
        App().cdFolder[0] = 0;
        UseProgramModule();
        ExtLoadList(0);
        CtlUnregisterClasses(instance);
        ObjectWindowTest::TearDown();
    }
    // Mode 1 is the Jaunte side and mode 2 the Daubel side, hence the index mode - 1. The mode is
    // set before the dialog is created because the panel's initialisation runs inside that call.
    void OpenPanel(int mode) {
        ClosePanel();
        App().paintingMode = mode;
        panel = CreateDialogParam(instance, MAKEINTRESOURCE(kStickersPanel[mode - 1]), room.main(),
                                  reinterpret_cast<DLGPROC>(ToolStickersPanelProc), 0);
        ASSERT_NE(panel, nullptr);
        ToolGetState()->panelWindow = panel;
    }
    // Clearing the handle makes a second call harmless, which matters as both OpenPanel and
    // TearDown call this.
    void ClosePanel() {
        if (panel) DestroyWindow(panel);
        panel = nullptr;
        ToolGetState()->panelWindow = nullptr;
    }
    void Command(int id) { SendMessage(panel, WM_COMMAND, WPARAM(id), 0); }
    std::string Caption() const {
        char text[80] = {};
        GetDlgItemText(panel, IDC_STICKERS_LIBRARY, text, sizeof text);
        return text;
    }
    // The walk starts behind the first object, which is the page, and passes over hidden ones. A
    // replaced sticker therefore drops out of the result although it still exists.
    std::vector<PictureObject*> Shown() const {
        std::vector<PictureObject*> shown;
        for (PictureObject* o = DocNextObject(doc, DocFirstObject(doc), 1, 0); o;
             o = DocNextObject(doc, o, 1, 0))
            shown.push_back(o);
        return shown;
    }
    // Coordinates count from the object's own corner, and three bytes are read for a pixel, so the
    // object must hold an RGB frame.
    static uint32_t Pixel(const PictureObject* o, int x, int y) {
        const uint8_t* p = FrameGetPixelPtr(o->image.image, x, y, 0);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
};

TEST_F(StickersTool, ThreeIconClicksWithoutTouchingTheCanvasLeaveOnlyTheThird) {
    OpenPanel(2);
    Command(IDC_STICKERS_FIRST);
    ASSERT_EQ(Shown().size(), 1u);
    Command(IDC_STICKERS_FIRST + 1);
    ASSERT_EQ(Shown().size(), 1u);
    PictureObject* second = Shown()[0];
    Command(IDC_STICKERS_FIRST + 2);
    ASSERT_EQ(Shown().size(), 1u);
    PictureObject* third = Shown()[0];
    EXPECT_NE(third, second);
    EXPECT_EQ(FrameGetType(third->image.image), kPixRgb);
    EXPECT_EQ(Selected(), std::vector<PictureObject*>{third});
    EXPECT_EQ(StickersGetState().pending, third);
    EXPECT_EQ(StickersGetState().lastChosen, 3);
    // The replaced sticker is hidden, not freed. That keeps the pointer valid here and lets undo
    // show it again.
    EXPECT_TRUE(second->hidden);
    EXPECT_EQ(DocFirstObject(doc)->imageOperation, 30302);
    // The unmoved sticker's removal is one undo step.
    UndoExecute(doc);
    // One undo brings back the second sticker without taking away the third. The first stays
    // hidden, since its removal was a step of its own.
    EXPECT_EQ(Shown(), (std::vector<PictureObject*>{second, third}));
}

TEST_F(StickersTool, AStickerDraggedOnTheCanvasStaysWhenTheNextIsChosen) {
    OpenPanel(2);
    Command(IDC_STICKERS_FIRST);
    ASSERT_EQ(Shown().size(), 1u);
    PictureObject* first = Shown()[0];
    const InclusiveRect placed = first->rect;
    // Sticker 1 of S1 is 11 x 8, centred in the 480 x 360 view.
    EXPECT_EQ(placed.right - placed.left + 1, 11);
    // The view's last column is 479, so the left edge is (479 - 11) / 2 = 234 and the right edge
    // 244.
    EXPECT_EQ(placed.left, (479 - 11) / 2 + 0);
    // A point 5 right and 4 down lies inside the 11 x 8 sticker, so the drag takes hold of the
    // sticker and not the page. Its last point is 40 right and 20 down from the first.
    const int x = placed.left + 5, y = placed.top + 4;
    PaintingRoomStandIn::Drag({{x, y}, {x + 20, y + 10}, {x + 40, y + 20}});
    EXPECT_EQ(first->rect.left, placed.left + 40);
    EXPECT_EQ(first->rect.top, placed.top + 20);
    // The move clears pending, and pending is what the next icon click replaces. The same icon
    // then adds a second object and leaves this one alone.
    EXPECT_EQ(StickersGetState().pending, nullptr);
    Command(IDC_STICKERS_FIRST);
    EXPECT_EQ(Shown().size(), 2u);
    EXPECT_FALSE(first->hidden);
}

TEST_F(StickersTool, TheSetButtonGoesRoundTheTwentyLibraries) {
    OpenPanel(2);
    // The loop makes 21 rounds, so the last one (press 20, k = 1) shows that the button returns to
    // the first library after the twentieth.
    for (int press = 0; press <= kLibraries; ++press) {
        SCOPED_TRACE(press);
        const int k = press % kLibraries + 1;
        EXPECT_EQ(Caption(), "Set " + std::to_string(k));
        // The button keeps the module handle as a 32-bit value in its window data, so it is turned
        // back into a handle before it is compared.
        const HMODULE shown = winlayer::HandleFromValue<HMODULE>(static_cast<uint32_t>(
            GetWindowLong(GetDlgItem(panel, IDC_STICKERS_FIRST), kIconModuleLong)));
        EXPECT_EQ(shown, StickersModule());
        EXPECT_EQ(GetWindowWord(GetDlgItem(panel, IDC_STICKERS_FIRST), kIconPictureWord), 1);
        // Placing is tried at presses 0, 10 and 20, that is libraries 1, 11 and 1 again, with
        // widths 11, 21 and 11.
        if (press % 10 == 0) {
            ClearObjects();
            // Pending still points to the sticker from an earlier round. It is reset with the
            // objects so that the click does not try to replace one already cleared away.
            StickersGetState().pending = nullptr;
            Command(IDC_STICKERS_FIRST);
            ASSERT_EQ(Shown().size(), 1u);
            EXPECT_EQ(Shown()[0]->rect.right - Shown()[0]->rect.left + 1, 10 + k);
        }
        Command(IDC_STICKERS_LIBRARY);
    }
    // The index counts presses and does not wrap: 21 presses leave 21. The reopened panel takes 21
    // % 20 = 1, the second library, hence "Set 2" below.
    EXPECT_EQ(StickersGetState().setIndex, kLibraries + 1) << "kept beyond the panel";
    OpenPanel(2);
    EXPECT_EQ(Caption(), "Set 2");
}

TEST_F(StickersTool, BlackAndWhiteKeepsOnlyBlackAndWhiteOnTheDaubelSide) {
    OpenPanel(2);
    Command(IDC_STICKERS_BLACK_WHITE);
    EXPECT_EQ(GetWindowWord(GetDlgItem(panel, IDC_STICKERS_BLACK_WHITE), kIconCheckWord), 1);
    Command(IDC_STICKERS_FIRST + 1);
    ASSERT_EQ(Shown().size(), 1u);
    PictureObject* bw = Shown()[0];
    // Column 0 is the key colour, so red, black and green sit in columns 1 to 3. Red and green
    // both turn white; black alone survives.
    EXPECT_EQ(Pixel(bw, 1, 2), kWhite) << "red";
    EXPECT_EQ(Pixel(bw, 2, 2), kBlack);
    EXPECT_EQ(Pixel(bw, 3, 2), kWhite) << "green";
    // Reopened, the toggle shows the flag; on the Jaunte side stickers keep their colours.
    OpenPanel(2);
    EXPECT_EQ(GetWindowWord(GetDlgItem(panel, IDC_STICKERS_BLACK_WHITE), kIconCheckWord), 1);
    OpenPanel(1);
    Command(IDC_STICKERS_LIBRARY); // S1 is the Jaunte side's second library
    Command(IDC_STICKERS_FIRST + 1);
    // The newest sticker comes last in the walk. The assertion below makes sure it is not the
    // black-and-white one from before.
    PictureObject* coloured = Shown().back();
    ASSERT_NE(coloured, bw);
    EXPECT_EQ(Pixel(coloured, 1, 2), kRed);
    EXPECT_EQ(Pixel(coloured, 3, 2), kGreen);
}

TEST_F(StickersTool, BrokenOrMissingLibrariesAndStickersPlaceNothingAndGrayIsConverted) {
    OpenPanel(1);
    // The damaged library: the program's own pictures, and no sticker.
    EXPECT_EQ(StickersModule(), App().instance);
    Command(IDC_STICKERS_FIRST);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(StickersGetState().pending, nullptr);

    Command(IDC_STICKERS_LIBRARY);
    EXPECT_EQ(Caption(), "Set 1");
    Command(IDC_STICKERS_FIRST + 2);
    ASSERT_EQ(Shown().size(), 1u);
    PictureObject* gray = Shown()[0];
    EXPECT_EQ(FrameGetType(gray->image.image), kPixRgb);
    EXPECT_EQ(Pixel(gray, 3, 3), kBlack);
    // Five black columns and the key column make six, so the conversion to RGB keeps the width.
    EXPECT_EQ(gray->rect.right - gray->rect.left + 1, 6);
    // The cut-off sticker and one the library lacks place nothing; the unmoved one still goes.
    for (int icon : {IDC_STICKERS_FIRST + 3, IDC_STICKERS_FIRST + 9}) {
        SCOPED_TRACE(icon);
        Command(icon);
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(StickersGetState().pending, nullptr);
    }

    Command(IDC_STICKERS_LIBRARY);
    EXPECT_EQ(StickersModule(), App().instance) << "the library that is gone";
}

} // namespace
