// The picture show maker: its pages, picking a slot's picture in the gallery, and the slot
// buttons.
#include "rooms/show_maker.h"

#include <gtest/gtest.h>

#include <fstream>

#include "gallery_fixture.h"
#include "rooms/gallery.h"
#include "rooms/show_slots.h"
#include "ui/image.h"

namespace {

constexpr int kMaker = 16028;
constexpr WPARAM kNextPage = 6139, kPreviousPage = 6140, kPlay = 6100;

struct Maker : galleryfix::GalleryWorld {
    void SetUp() override {
        GalleryWorld::SetUp();
        galleryfix::Procedures()[kMaker] = ShowMakerDlgProc;
        galleryfix::Procedures()[16012] = GalleryDlgProc;
    }
    bool HasImage(int id) { return CtlImageSource(Item(id), nullptr) != nullptr; }
};

} // namespace

TEST_F(Maker, AnEmptyShowHidesPlayAndThePreviousPage) {
    Enter(kMaker);
    EXPECT_EQ(ShowPageOffset(), 0);
    EXPECT_FALSE(Visible(kPlay));
    EXPECT_FALSE(Visible(kPreviousPage));
    EXPECT_TRUE(Visible(kNextPage));
    Command(kPlay);
    EXPECT_EQ(App().currentRoom, kMaker);
    Command(6131); // the settings of an empty slot open nothing
    EXPECT_EQ(DlgFind(4104), nullptr);
}

TEST_F(Maker, PagesShowTheirSlotsAndTheirToys) {
    for (int slot : {0, 9, 17}) SaveThumb(slot, slot);
    Enter(kMaker);
    EXPECT_TRUE(Visible(kPlay));
    EXPECT_FALSE(Visible(kPreviousPage));
    EXPECT_TRUE(HasImage(6101));
    EXPECT_FALSE(HasImage(6102));
    struct Step {
        WPARAM command;
        int offset;
        bool next, previous;
        int filledId; // the control showing the page's filled slot
    };
    const Step steps[] = {
        {kNextPage, 8, true, true, 6102},      {kNextPage, 16, false, true, 6102},
        {kNextPage, 16, false, true, 6102},    {kPreviousPage, 8, true, true, 6102},
        {kPreviousPage, 0, true, false, 6101}, {kPreviousPage, 0, true, false, 6101},
    };
    for (const Step& s : steps) {
        Command(s.command);
        EXPECT_EQ(ShowPageOffset(), s.offset) << s.command;
        EXPECT_EQ(Visible(kNextPage), s.next) << s.offset;
        EXPECT_EQ(Visible(kPreviousPage), s.previous) << s.offset;
        for (int id = 6101; id <= 6108; ++id)
            EXPECT_EQ(HasImage(id), id == s.filledId) << s.offset << " " << id;
    }
    // Picking the page's third slot goes to the gallery for it; back, the maker is on page 1.
    Command(kNextPage);
    Command(6103);
    EXPECT_EQ(ShowGetSlot(), 10);
    EXPECT_EQ(App().currentRoom, 16012);
    Command(5015);
    EXPECT_EQ(App().currentRoom, kMaker);
    EXPECT_EQ(ShowPageOffset(), 0);
}

TEST_F(Maker, AnUnreadableThumbnailStillCountsAsFilled) {
    SaveThumb(1, 4);
    std::ofstream(HostFile("PIC0.TIF")) << "not a picture";
    ShowSetThumb(ArtistFile("PIC3.ART").c_str(), ArtistFile("PIC0.TIF").c_str(), 0);
    Enter(kMaker);
    EXPECT_FALSE(HasImage(6101));
    EXPECT_TRUE(HasImage(6102));
    EXPECT_EQ(ShowSlots()[0].thumbnail[0] != 0, true);
    Command(6123 + 0); // every later slot is free: the gap opens at slot 0
    EXPECT_EQ(ShowSlots()[0].thumbnail[0], 0);
    EXPECT_TRUE(HasImage(6103));
    Command(6115 + 0);
    Command(6115 + 0); // the unreadable one goes with its file
    EXPECT_TRUE(HasImage(6101));
    EXPECT_FALSE(std::filesystem::exists(HostFile("PIC1.TIF")));
    EXPECT_EQ(ShowListThumbs(nullptr, nullptr), 1);
}
