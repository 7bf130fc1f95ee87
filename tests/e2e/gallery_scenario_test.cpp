// The gallery and the picture show on the built data set: an artist's saved pictures in the
// Daubel gallery with the number column, the toys button and titles; a picture picked for the
// show's first slot with its thumbnail; the player showing it and the way back.
#include <gtest/gtest.h>

#include <string>

#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "harness.h"
#include "image/frame.h"
#include "rooms/artists_store.h"
#include "rooms/room_manager.h"
#include "rooms/show_slot_store.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

struct Gallery : ::testing::Test {
    void SetUp() override {
        e2e::Data();
        e2e::WriteSetupFile();
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

POINT Middle(int room, int control) {
    for (const e2e::Region& r : e2e::RegionsOf(room))
        if (r.control == control) return POINT{r.x + r.width / 2, r.y + r.height / 2};
    ADD_FAILURE() << "no region " << control << " in " << room;
    return POINT{0, 0};
}

void Click(int room, int control) {
    POINT p = Middle(room, control);
    winlayer::HeadlessClick(p.x, p.y);
}

uint32_t Colour(int n) {
    return 0x102030u * static_cast<uint32_t>(n + 1) + 0x400000u;
}

// Saves a 480 x 360 picture of one colour, with a moving toy when asked, into the artist's
// folder and lists it; the painting room underneath the hub holds its window meanwhile.
void SavePicture(int n, bool toy) {
    ImageFrame* page = FrameCreate(kPixRgb, 480, 360, 75);
    uint32_t c = Colour(n);
    for (int y = 0; y < 360; ++y) {
        uint8_t* row = FrameGetPixelPtr(page, 0, y, 1);
        for (int x = 0; x < 480; ++x)
            row[3 * x] = uint8_t(c >> 16), row[3 * x + 1] = uint8_t(c >> 8),
                    row[3 * x + 2] = uint8_t(c);
    }
    ASSERT_EQ(PicWndOpen(nullptr, nullptr, page, kPicTypeArt, 10719, 1), 1);
    if (toy) {
        InclusiveRect at{20, 20, 51, 51};
        PictureObject* o = ObjCreate(1, FrameCreate(kPixRgb, 32, 32, 75), nullptr, &at, 0);
        o->kind = kObjectToy;
        ObjListAppend(&PicWndCurrentDoc()->objects, o);
    }
    char path[MAX_PATH];
    ASSERT_EQ(ArtistNewPicturePath(path), 1);
    ASSERT_EQ(PicSave(kPicTypeArt, 10719, path), 1);
    PicWndCloseDocuments(1, nullptr);
    ArtistAddPicture(path, nullptr);
}

bool Visible(int room, int id) {
    HWND item = GetDlgItem(DlgFind(room), id);
    return item && IsWindowVisible(item);
}

} // namespace

TEST_F(Gallery, PicturesTheirNumbersAShowSlotAndThePlayer) {
    e2e::PresetOption("bNoTheme", 1);
    int galleryRoom = 0, makerRoom = 0, playerRoom = 0, afterPlayer = 0;
    uint32_t first = 0, wrapped = 0, thumb = 0, slide = 0, numberThree = 0;
    bool toysForPlain = true, toysForToy = false, playHidden = false, thumbFile = false;
    bool addShown = false, settingsClosed = false;
    POINT settingsAt{};
    int dimmed = 0;
    std::string title;
    winlayer::HeadlessAt(1300, [] {
        ArtistAdd("Ann", "ANN");
        lstrcpyn(App().artistName, "Ann", sizeof App().artistName);
        lstrcpyn(App().artistFolder, "ANN", sizeof App().artistFolder);
        char folder[MAX_PATH];
        ArtistFolderPath(folder, sizeof folder, nullptr);
        CreateDirectory(folder, nullptr);
        RoomGoTo(App().instance, 16033, 0);
    });
    winlayer::HeadlessAt(1500, [] { Click(16033, 5050); });
    winlayer::HeadlessAt(2100, [] {
        SavePicture(0, true);
        SavePicture(1, false);
        SavePicture(2, false);
        Click(16002, 5021);
    });
    winlayer::HeadlessAt(2700, [&] {
        galleryRoom = App().currentRoom;
        first = e2e::Pixel(88 + 240, 51 + 180);
        // "3" is red in the column's third row.
        for (int x = 0; x < 15; ++x)
            for (int y = 90; y < 102; ++y)
                if (e2e::Pixel(x, y) == 0xFF0000) numberThree = 0xFF0000;
        toysForPlain = Visible(16012, 5311);
        SetDlgItemText(DlgFind(16012), 10013, "Cat");
        Click(16012, 5316);
    });
    winlayer::HeadlessAt(3200, [&] {
        wrapped = e2e::Pixel(88 + 240, 51 + 180);
        toysForToy = Visible(16012, 5311);
        Click(16012, 5315);
    });
    winlayer::HeadlessAt(3700, [&] {
        char text[80] = "";
        GetDlgItemText(DlgFind(16012), 10013, text, sizeof text);
        title = text;
        Click(16012, 5015);
    });
    winlayer::HeadlessAt(4200, [] { Click(16002, 6005); });
    winlayer::HeadlessAt(4800, [&] {
        makerRoom = App().currentRoom;
        playHidden = !Visible(16028, 6100);
        Click(16028, 6101);
    });
    winlayer::HeadlessAt(5400, [&] {
        addShown = Visible(16012, 5314);
        Click(16012, 5314);
    });
    winlayer::HeadlessAt(6000, [&] {
        char thumbnail[MAX_PATH] = "";
        thumbFile =
            ShowGetThumb(thumbnail, 0, nullptr) && GetFileAttributes(thumbnail) != 0xFFFFFFFF;
        thumb = e2e::Pixel(26 + 57, 177 + 45);
        Click(16028, 6131);
    });
    // The settings of slot 1 come up centred over the dimmed screen; 6155 saves and closes.
    winlayer::HeadlessAt(6300, [&] {
        HWND dialog = GetActiveWindow();
        RECT r{};
        if (dialog) GetWindowRect(dialog, &r);
        settingsAt = POINT{r.left, r.top};
        for (uint32_t p : winlayer::HeadlessReadScreen(RECT{2, 2, 12, 12})) dimmed += p == 0;
        // The dialog's picture (a disabled toy over the whole dialog) takes the click of the
        // layer's hit test: the save toy's command is sent as its click would send it.
        if (dialog && GetDlgItem(dialog, 6155)) PostMessage(dialog, WM_COMMAND, 6155, 0);
    });
    winlayer::HeadlessAt(6600, [&] {
        settingsClosed = GetDlgItem(GetActiveWindow(), 6155) == nullptr;
        Click(16028, 6100);
    });
    winlayer::HeadlessAt(7200, [&] {
        playerRoom = App().currentRoom;
        slide = e2e::Pixel(79 + 240, 7 + 180);
        Click(16029, 6113);
    });
    winlayer::HeadlessAt(7800, [&] { afterPlayer = App().currentRoom; });
    e2e::CloseAt(8100);
    EXPECT_EQ(e2e::RunProgram(1000), 0);
    EXPECT_EQ(galleryRoom, 16012);
    EXPECT_EQ(first, Colour(2));
    EXPECT_EQ(numberThree, 0xFF0000u);
    EXPECT_FALSE(toysForPlain);
    EXPECT_EQ(wrapped, Colour(0));
    EXPECT_TRUE(toysForToy);
    EXPECT_EQ(title, "Cat");
    EXPECT_EQ(makerRoom, 16028);
    EXPECT_TRUE(playHidden);
    EXPECT_TRUE(addShown);
    EXPECT_TRUE(thumbFile);
    EXPECT_EQ(settingsAt.x, (640 - 476) / 2);
    EXPECT_NEAR(settingsAt.y, (480 - 381) / 2, 1);
    EXPECT_GE(dimmed, 40) << "every other pixel of the screen is darkened";
    EXPECT_TRUE(settingsClosed);
    EXPECT_EQ(playerRoom, 16029);
    EXPECT_EQ(afterPlayer, 16028);
    // The palette thumbnail and the slide show the last picture's colour, near enough.
    for (uint32_t shown : {thumb, slide})
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int(shown >> shift & 0xFF), int(Colour(2) >> shift & 0xFF), 24)
                << (shown == thumb ? "thumbnail " : "slide ") << shift;
}

#endif
