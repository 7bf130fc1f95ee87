// The gallery rooms: the number column, choosing, titling, deleting and painting pictures, the
// toys button, and adding a picture to the picture show.
#include "rooms/gallery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "codecs/tiff_reader.h"
#include "core/strings.h"
#include "gallery_fixture.h"
#include "image/frame.h"
#include "rooms/show_slot_store.h"
#include "ui/control_classes.h"

namespace {

// Tests the gallery in two layers: the arithmetic of its number column on plain structures, then
// the whole room driven by commands. Room tests save their pictures before entering, and the room
// opens on the last one saved. Each command is pumped through before the results are read back
// from the open document, the controls, the screen pixels or the stored titles. Toy playing is
// replaced by counters, so starts and stops can be checked without running any toy.
constexpr int kGallery = 16012;
constexpr WPARAM kPaint = 5310, kToys = 5311, kDelete = 5313, kAdd = 5314, kPrevious = 5315,
                 kNext = 5316, kTitle = 10013;

struct Column {
    int count, current, first, lastShown;
};

// Takes the last shown index from the gallery's own function, so a single comparison covers the
// stored fields and the derived one.
Column Of(const GalleryColumn& c) {
    return {c.count, c.current, c.first, GalleryColumnLastShown(&c)};
}

bool operator==(const Column& a, const Column& b) {
    return a.count == b.count && a.current == b.current && a.first == b.first &&
           a.lastShown == b.lastShown;
}

std::ostream& operator<<(std::ostream& out, const Column& c) {
    return out << c.count << " pictures, current " << c.current << ", column " << c.first << "-"
               << c.lastShown;
}

} // namespace

// The column shows at most 20 numbers and holds zero-based indexes. Starting with 25 pictures
// selects 24 and shows 5 to 24; Next then wraps to 0 and shows 0 to 19. A pick counts from the top
// of the column, so pick 0 at first = 5 selects 5, and Previous from there scrolls by one to 4 to
// 23. With no pictures, current and last shown are both -1.
TEST(GalleryColumn, EntryNextPreviousAndNumbers) {
    enum Step { kNone, kPrev, kNextStep, kPick };
    struct Case {
        int count;
        std::vector<std::pair<Step, int>> steps;
        Column expected;
    };
    const Case cases[] = {
        {25, {}, {25, 24, 5, 24}},
        {25, {{kNextStep, 0}}, {25, 0, 0, 19}},
        {25, {{kNextStep, 0}, {kPrev, 0}}, {25, 24, 5, 24}},
        {25, {{kPick, 0}}, {25, 5, 5, 24}},
        {25, {{kPick, 3}, {kPrev, 0}, {kPrev, 0}, {kPrev, 0}}, {25, 5, 5, 24}},
        {25, {{kPick, 0}, {kPrev, 0}}, {25, 4, 4, 23}},
        {20, {}, {20, 19, 0, 19}},
        {21, {}, {21, 20, 1, 20}},
        {3, {}, {3, 2, 0, 2}},
        {3, {{kNextStep, 0}, {kPrev, 0}}, {3, 2, 0, 2}},
        {3, {{kPick, 0}, {kPrev, 0}}, {3, 2, 0, 2}},
        {3, {{kPick, 1}, {kPick, 3}}, {3, 1, 0, 2}}, // a number beyond the count is ignored
        {0, {}, {0, -1, 0, -1}},
    };
    for (const Case& c : cases) {
        GalleryColumn column{};
        GalleryColumnStart(&column, c.count);
        // The second number of a step matters only to a pick; the other steps carry 0 there.
        for (auto [step, k] : c.steps) {
            if (step == kPrev) GalleryColumnPrevious(&column);
            if (step == kNextStep) GalleryColumnNext(&column);
            if (step == kPick) GalleryColumnPick(&column, k);
        }
        EXPECT_EQ(Of(column), c.expected) << c.count << " pictures, " << c.steps.size() << " steps";
    }
    GalleryColumn few{};
    GalleryColumnStart(&few, 3);
    // Picks are zero-based, so with three pictures 3 is already out of range and returns 0, while
    // 2 is the last one accepted.
    EXPECT_EQ(GalleryColumnPick(&few, 3), 0);
    EXPECT_EQ(GalleryColumnPick(&few, 2), 1);
}

namespace {

struct GalleryRoomTest : galleryfix::GalleryWorld {
    void SetUp() override {
        GalleryWorld::SetUp();
        galleryfix::Procedures()[16011] = GalleryDlgProc;
        galleryfix::Procedures()[16012] = GalleryDlgProc;
        GalleryGetToyCalls() = GalleryToyCalls{[](HWND) {
                                                   ++Toys().starts;
                                                   return 1;
                                               },
                                               [] { ++Toys().stops; }};
        // The counts live in a static that outlasts each fixture object, so they must be cleared
        // here or one test's starts and stops would leak into the next.
        Toys() = {};
    }
    void TearDown() override {
        // The base class destroys the room first, while the counting calls are still installed;
        // only then are they replaced by empty ones.
        GalleryWorld::TearDown();
        GalleryGetToyCalls() = GalleryToyCalls{};
    }
    struct ToyCount {
        int starts, stops;
    };
    static ToyCount& Toys() {
        static ToyCount count{};
        return count;
    }
    // 1 when some pixel of the k-th row of the number column is red, 0 when some is white and
    // none red, -1 when the row holds neither.
    int NumberRow(int k) {
        // Rows are 20 pixels apart from y = 50, so row 19 is read at y = 430. The point is
        // converted because the pixels are read in screen coordinates.
        POINT p = RoomPoint(0, 50 + 20 * k);
        RECT area{p.x, p.y, p.x + 15, p.y + 14};
        int white = 0;
        for (uint32_t pixel : winlayer::HeadlessReadScreen(area)) {
            // These pixels are 0xRRGGBB, not COLORREF values, in which 0xFF0000 would be blue. Red
            // returns at once, so it wins over white found earlier in the row.
            if (pixel == 0xFF0000) return 1;
            if (pixel == 0xFFFFFF) white = 1;
        }
        return white ? 0 : -1;
    }
    // Looks the title up in the artist's section with the picture's full path as key. A missing
    // entry gives "(none)", which keeps it apart from a title stored as an empty string.
    std::string StoredTitle(const std::string& path) {
        char section[MAX_PATH], out[MAX_PATH] = "?";
        ArtistSection(section, sizeof section);
        CfgGetSectionString(section, path.c_str(), "(none)", out, sizeof out);
        return out;
    }
    void Redraw() {
        // The room and its children are painted before the call returns, so the pixels read next
        // are current.
        RedrawWindow(RoomGetWindow(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump();
    }
};

} // namespace

TEST_F(GalleryRoomTest, TwentyFivePicturesOpenOnTheLastAndWrapToTheFirst) {
    for (int n = 0; n < 25; ++n) SavePicture(n);
    Enter(kGallery);
    Redraw();
    EXPECT_EQ(OpenPicture(), "PIC24.ART");
    // The column shows pictures 5 to 24, so the current picture 24 is the red row 19 and the 19
    // rows above it stay white.
    for (int k = 0; k < 19; ++k) EXPECT_EQ(NumberRow(k), 0) << k;
    EXPECT_EQ(NumberRow(19), 1);
    EXPECT_TRUE(Visible(kPrevious));
    EXPECT_TRUE(Visible(kNext));
    EXPECT_FALSE(Visible(kAdd));
    EXPECT_TRUE(Visible(5349));
    Command(kNext);
    EXPECT_EQ(OpenPicture(), "PIC0.ART");
    EXPECT_EQ(NumberRow(0), 1);
    EXPECT_EQ(NumberRow(19), 0);
    // The picture is the page object of the open document, and the only picture window.
    EXPECT_EQ(AppImageWndCount(), 1);
    // Number buttons start at id 5330 and count from the top of the column. After the wrap the top
    // is picture 0, so the fifth button opens PIC4.
    Command(5330 + 4);
    EXPECT_EQ(OpenPicture(), "PIC4.ART");
}

TEST_F(GalleryRoomTest, FewPicturesHideTheSpareNumbersAndWrapBackwards) {
    for (int n = 0; n < 3; ++n) SavePicture(n);
    Enter(kGallery);
    EXPECT_EQ(OpenPicture(), "PIC2.ART");
    // Three pictures use ids 5330 to 5332, so 5333 is the first spare number and must be hidden.
    EXPECT_TRUE(Visible(5332));
    EXPECT_FALSE(Visible(5333));
    Command(5330);
    EXPECT_EQ(OpenPicture(), "PIC0.ART");
    Command(kPrevious);
    EXPECT_EQ(OpenPicture(), "PIC2.ART");
    Command(5330 + 5); // beyond the count
    EXPECT_EQ(OpenPicture(), "PIC2.ART");
}

TEST_F(GalleryRoomTest, NoPicturesShowTheEmptyToyOnly) {
    Enter(kGallery);
    EXPECT_EQ(App().currentRoom, kGallery);
    EXPECT_TRUE(Visible(5307));
    for (WPARAM id : {kPaint, kDelete, kPrevious, kNext, kAdd}) EXPECT_FALSE(Visible(id)) << id;
    EXPECT_FALSE(IsWindowEnabled(Item(kTitle)));
    EXPECT_FALSE(Visible(5330));
    // The command is sent straight to the room although its button is hidden, so the handler
    // itself must refuse; the lack of a message box shows that it never asked for confirmation.
    Command(kDelete);
    EXPECT_TRUE(winlayer::HeadlessMessageBoxes().empty());
}

TEST_F(GalleryRoomTest, TheTitleIsWrittenOnlyWhenChangedAndCutAtFifty) {
    std::string first = SavePicture(0);
    std::string second = SavePicture(1);
    char section[MAX_PATH];
    ASSERT_TRUE(ArtistSection(section, sizeof section));
    CfgSetSectionString(section, second.c_str(), ""); // an empty stored title reads "Untitled"
    Enter(kGallery);
    char shown[80];
    GetDlgItemText(RoomGetWindow(), kTitle, shown, sizeof shown);
    EXPECT_STREQ(shown, "Untitled");
    Command(kNext);
    // The field shows "Untitled" while the store holds an empty string, so writing the shown text
    // back without a change would be visible here.
    EXPECT_EQ(StoredTitle(second), "") << "unchanged: not written";
    SetFocus(Item(kTitle));
    SetDlgItemText(RoomGetWindow(), kTitle, "");
    std::string typed(60, 'i'); // narrow letters: the field's width is no limit here
    // The text is sent as typed characters because an edit control's text limit does not apply to
    // text set by SetDlgItemText.
    for (char c : typed) SendMessage(Item(kTitle), WM_CHAR, c, 0);
    Command(kNext);
    EXPECT_EQ(StoredTitle(first), std::string(50, 'i'));
    SetDlgItemText(RoomGetWindow(), kTitle, "Cat");
    // Leaving the room must store a pending title just as moving to another picture does; the
    // second picture is current again after the wrap.
    Command(5015);
    EXPECT_EQ(StoredTitle(second), "Cat");
    EXPECT_EQ(App().currentRoom, 16002);
}

TEST_F(GalleryRoomTest, APictureThatWontOpenTakesNoTitleOfAnother) {
    SavePicture(0);
    std::string broken = SavePicture(1);
    SavePicture(2, false, "Two");
    // Only the file's contents are ruined; its entry stays in the list, so the gallery still steps
    // onto it.
    std::ofstream(HostFile("PIC1.ART"), std::ios::trunc) << "not a picture";
    Enter(kGallery);
    EXPECT_EQ(OpenPicture(), "PIC2.ART");
    Command(kPrevious);
    char shown[80] = "?";
    GetDlgItemText(RoomGetWindow(), kTitle, shown, sizeof shown);
    EXPECT_STREQ(shown, "");
    Command(kPrevious);
    EXPECT_EQ(OpenPicture(), "PIC0.ART");
    // Passing over the broken picture must neither give it the title "Two" from its neighbour nor
    // store the empty text shown for it.
    EXPECT_EQ(StoredTitle(broken), "Untitled");
}

TEST_F(GalleryRoomTest, DeletingShowsTheOtherPictureThenLeavesForTheHub) {
    std::string keep = SavePicture(0);
    std::string gone = SavePicture(1);
    Enter(kGallery);
    // Answering No comes first, to prove that the file survives a refused confirmation before the
    // same command is allowed to delete it.
    winlayer::HeadlessSetMessageBoxAnswers({IDNO});
    Command(kDelete);
    EXPECT_TRUE(std::filesystem::exists(HostFile("PIC1.ART")));
    winlayer::HeadlessSetMessageBoxAnswers({IDYES});
    Command(kDelete);
    EXPECT_FALSE(std::filesystem::exists(HostFile("PIC1.ART")));
    EXPECT_EQ(ArtistPictureCount(nullptr), 1);
    EXPECT_EQ(OpenPicture(), "PIC0.ART");
    EXPECT_EQ(App().currentRoom, kGallery);
    // With one picture left there is nothing to step to, so Next goes, and so does the second
    // number, 5331.
    EXPECT_FALSE(Visible(kNext));
    EXPECT_FALSE(Visible(5331));
    winlayer::HeadlessSetMessageBoxAnswers({IDYES});
    Command(kDelete);
    EXPECT_EQ(ArtistPictureCount(nullptr), 0);
    EXPECT_EQ(App().currentRoom, 16002);
    EXPECT_EQ(AppImageWndCount(), 0);
    // Each of the three delete commands asks once, including the one that was refused.
    ASSERT_EQ(winlayer::HeadlessMessageBoxes().size(), 3u);
    EXPECT_NE(winlayer::HeadlessMessageBoxes()[0].text.find("delete this picture"),
              std::string::npos);
}

TEST_F(GalleryRoomTest, TheToysButtonFollowsTheMovingToyAndPaintHandsThePictureOver) {
    SavePicture(0, true);
    std::string plain = SavePicture(1);
    Enter(kGallery);
    EXPECT_FALSE(Visible(kToys));
    // The plain picture 1 opens first, so Next wraps to picture 0, the one with the toy.
    Command(kNext);
    EXPECT_TRUE(Visible(kToys));
    Command(kToys);
    EXPECT_EQ(GetWindowWord(Item(kToys), kIconCheckWord), 1);
    EXPECT_EQ(Toys().starts, 1);
    Command(kToys);
    EXPECT_EQ(GetWindowWord(Item(kToys), kIconCheckWord), 0);
    EXPECT_EQ(Toys().stops, 1);
    Command(kToys);
    Command(kNext); // leaving the picture stops its toys
    // One stop came from the button and the second from leaving the picture while its toys were
    // running.
    EXPECT_EQ(Toys().stops, 2);
    EXPECT_FALSE(Visible(kToys));
    // Toys that played leave the picture changed: leaving it saves no copy of it.
    Command(kPrevious);
    ASSERT_NE(PicWndCurrentDoc(), nullptr);
    // The toy calls are only counters and change nothing, so the mark that playing would leave is
    // set by hand. The closeDocuments hook would count such a document as kept work.
    PicWndCurrentDoc()->modified = 1;
    Command(kNext);
    EXPECT_EQ(galleryfix::KeptWork(), 0);
    EXPECT_EQ(ArtistPictureCount(nullptr), 2);
    Command(kPaint);
    EXPECT_EQ(galleryfix::PaintRequests(), std::vector<std::string>{plain});
}

TEST_F(GalleryRoomTest, PickingAddsAFittedPaletteThumbnailToTheSlot) {
    SavePicture(3);
    std::string picture = SavePicture(12);
    // The gallery takes the room being left into account: coming from 16028, it offers Add and
    // hides Paint, Toys and Delete.
    App().currentRoom = 16028;
    // The slot number names the thumbnail file, so PIC12.ART chosen for slot 9 ends up as
    // PIC9.TIF.
    ShowSetSlot(9);
    Enter(kGallery);
    for (WPARAM id : {kPaint, kToys, kDelete}) EXPECT_FALSE(Visible(id)) << id;
    EXPECT_TRUE(Visible(kAdd));
    EXPECT_FALSE(IsWindowEnabled(Item(kTitle)));
    Command(kAdd);
    EXPECT_EQ(App().currentRoom, 16028);
    ASSERT_TRUE(std::filesystem::exists(HostFile("PIC9.TIF")));
    int saveCode = 0;
    ImageFrame* thumb = TiffReadFile(ArtistFile("PIC9.TIF").c_str(), -1, &saveCode, 1);
    ASSERT_NE(thumb, nullptr);
    EXPECT_LE(thumb->width, 220);
    EXPECT_LE(thumb->height, 165);
    // At least one side must reach its limit, so a thumbnail that is merely small enough does not
    // pass. A 480 x 360 page scaled to 220 wide is exactly 165 high.
    EXPECT_TRUE(thumb->width == 220 || thumb->height == 165);
    EXPECT_EQ(saveCode, 10718);
    FrameFree(thumb);
    // It shows the picture, in colours near its own.
    thumb = TiffReadFile(ArtistFile("PIC9.TIF").c_str(), kPixRgb, nullptr, 0);
    ASSERT_NE(thumb, nullptr);
    const uint8_t* middle = FrameGetPixelPtr(thumb, thumb->width / 2, thumb->height / 2, 0);
    COLORREF c = galleryfix::PictureColour(12);
    // Palette colours are only near matches, hence the tolerance of 24. Picture 12 has red 8 * 12
    // + 10 = 106 and picture 3 has 34, so a thumbnail of the wrong picture would still fail.
    EXPECT_NEAR(middle[0], GetRValue(c), 24);
    EXPECT_NEAR(middle[1], GetGValue(c), 24);
    EXPECT_NEAR(middle[2], GetBValue(c), 24);
    FrameFree(thumb);
    char thumbnail[MAX_PATH], listed[MAX_PATH];
    ASSERT_EQ(ShowGetThumb(thumbnail, 9, listed), 1);
    EXPECT_TRUE(StrEqualNoCase(thumbnail, ArtistFile("PIC9.TIF").c_str())) << thumbnail;
    EXPECT_EQ(std::string(listed), picture);
    EXPECT_EQ(AppImageWndCount(), 0);
}
