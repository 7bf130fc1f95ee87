// The settings dialog of a picture show slot: its sliders, the preview of a change (the latest of
// quick changes), the way back to the slot's own picture, and saving.
#include "rooms/show_settings.h"

#include <gtest/gtest.h>

#include "gallery_fixture.h"
#include "rooms/show_slots.h"
#include "rooms/show_state.h"
#include "ui/control_protocol.h"

namespace {

using Fake = galleryfix::FakeTransitions;

struct Settings : galleryfix::GalleryWorld {
    HWND dialog = nullptr;
    void SetUp() override {
        GalleryWorld::SetUp();
        winlayer::ClockUseManual(1000);
        ShowGetTransitionEngine() = ShowTransitionEngine{Fake::Run, Fake::Stop};
        Fake::Reset();
        ShowInitState();
        SaveThumb(5, 1);
        SaveThumb(8, 2);
        ShowLoadSlots();
        ShowSlotRecord& s = ShowSlots()[5];
        s.transition = 33, s.speed = 2, s.sound = 38, s.delay = 19;
        ShowSetSlot(5);
    }
    void TearDown() override {
        if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
        GalleryWorld::TearDown();
        ShowGetTransitionEngine() = ShowTransitionEngine{TransRun, TransStop};
        Fake::Reset();
        winlayer::ClockUseReal();
    }
    void Open() {
        dialog = CreateDialogParam(App().instance, MAKEINTRESOURCE(4104), App().mainWindow,
                                   ShowSettingsDlgProc, 0);
        ASSERT_NE(dialog, nullptr);
        Pump();
    }
    HWND Slider(int id) { return GetDlgItem(dialog, id); }
    // Moves the slider and sends its change.
    void Move(int id, int value) {
        SendMessage(Slider(id), kSliderSetPos, static_cast<WPARAM>(value), 0);
        SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
};

} // namespace

TEST_F(Settings, TheSlidersStartFromTheSlot) {
    Open();
    struct Case {
        int id, position, maximum;
        LRESULT ticks;
    };
    const Case cases[] = {
        {6150, 33, 49, 0x10004}, {6151, 2, 4, 1}, {6152, 38, 38, 0x10004}, {6153, 19, 19, 0x10004}};
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessage(Slider(c.id), kSliderGetPos, 0, 0), c.position) << c.id;
        EXPECT_EQ(SendMessage(Slider(c.id), kSliderGetRange, 0, 0), MAKELONG(0, c.maximum)) << c.id;
        EXPECT_EQ(SendMessage(Slider(c.id), kSliderGetTicks, 0, 0), c.ticks) << c.id;
        EXPECT_EQ(static_cast<uint32_t>(GetWindowLong(Slider(c.id), kSliderTrackColorLong)),
                  0x023399CCu);
        EXPECT_EQ(static_cast<uint32_t>(GetWindowLong(Slider(c.id), kSliderTickColorLong)),
                  0x02000000u);
    }
    EXPECT_EQ(GetWindowWord(GetDlgItem(dialog, 6147), kToyOpaqueWord), 1);
    EXPECT_TRUE(Fake::Runs().empty()) << "no preview before a change";
}

TEST_F(Settings, TwoQuickChangesPreviewOnlyTheLatest) {
    Open();
    Fake::During() = [this](int run) {
        if (run != 1) return;
        SendMessage(Slider(6150), kSliderSetPos, 7, 0);
        PostMessage(dialog, WM_COMMAND, 6150, 0);
    };
    Move(6150, 3);
    Pump();
    // Transition 3 (0x0203) then 7 (0x0204), both at speed 2 (0x6000).
    EXPECT_EQ(Fake::Runs(), (std::vector<uint32_t>{0x6203, 0x6204}));
    EXPECT_EQ(Fake::Stops(), 1);
    EXPECT_FALSE(TransIsBusy());
    // The delay slider only stores its value.
    Move(6153, 4);
    Pump();
    EXPECT_EQ(Fake::Runs().size(), 2u);
    // Timer 13 brings back the slot's own picture half a second later.
    RECT r;
    GetWindowRect(GetDlgItem(dialog, 6149), &r);
    winlayer::HeadlessRun(600);
    EXPECT_EQ(
        winlayer::HeadlessPixel(r.left + 100, r.top + 80), 0xFFFFFFu & [] {
            COLORREF c = galleryfix::PictureColour(1);
            return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
        }());
}

TEST_F(Settings, SavingDuringATransitionStopsItAndSavesAllSlots) {
    Fake::During() = [this](int) { PostMessage(dialog, WM_COMMAND, 6155, 0); };
    SetTimer(App().mainWindow, 1, 100, nullptr); // keeps the manual clock going in the dialog
    winlayer::HeadlessAt(GetTickCount() + 10, [this] {
        dialog = GetActiveWindow();
        Move(6153, 0);
        Move(6152, 11);
    });
    // Should the dialog stay, it is closed later (scheduled actions outlive the test).
    winlayer::HeadlessAt(GetTickCount() + 5000, [] {
        if (HWND open = DlgFind(4104)) DlgClose(open, 0);
    });
    EXPECT_EQ(DlgOpen(2, App().instance, App().mainWindow, 4104, ShowSettingsDlgProc), 1);
    KillTimer(App().mainWindow, 1);
    EXPECT_EQ(Fake::Stops(), 1);
    EXPECT_EQ(Fake::Runs().size(), 1u);
    char value[MAX_PATH];
    ShowGetSound(value, 5);
    EXPECT_STREQ(value, "11");
    ShowGetDelay(value, 5);
    EXPECT_STREQ(value, "0");
    ShowGetTransition(value, 5);
    EXPECT_STREQ(value, "33");
    EXPECT_EQ(ShowListThumbs(nullptr, nullptr), 2);
}
