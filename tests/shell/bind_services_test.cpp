// The services below the shell read its state and call up into it through the hook record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/settings.h"
#include "core/settings_options.h"
#include "core/warnings.h"
#include "document/doc_services.h"
#include "document/marquee.h"
#include "document/picture_object.h"
#include "document/picture_window.h"
#include "document/toy_player.h"
#include "document/view_render.h"
#include "image/frame.h"
#include "media/sound.h"
#include "program_module.h"
#include "rooms/gallery.h"
#include "rooms/phone_jokes.h"
#include "rooms/sign_in_room.h"
#include "shell/bind_services.h"
#include "shell/saver.h"
#include "shell/services.h"
#include "toolkit/tool_hooks.h"
#include "tools/tool_services.h"
#include "tools/toys_tool.h"
#include "ui/image.h"
#include "ui/joytoy.h"
#include "win/headless.h"
#include "win/win32.h"

// Emptying the record first matters: a pointer found afterwards was put there by
// AppBindCoreServices in this test and is not a leftover from an earlier one.
TEST(BindServices, EveryHookIsFilled) {
    AppGetHooks() = AppHooks{};
    AppBindCoreServices();
    // The record holds only function pointers; a member left empty would make a call silently
    // do nothing.
    const AppHooks& hooks = AppGetHooks();
    // The copy below treats the record as a row of pointers. A remainder here would mean that the
    // division rounds down and the last bytes of the record go unchecked.
    static_assert(sizeof(AppHooks) % sizeof(void*) == 0);
    void* members[sizeof(AppHooks) / sizeof(void*)];
    // Copying the bytes avoids reading the struct through a pointer to an unrelated array type,
    // which the language does not allow.
    std::memcpy(members, &hooks, sizeof members);
    // The index in the message is the member's place in the record's declaration, counted from 0:
    // "hook 3" is the fourth pointer.
    for (size_t i = 0; i < std::size(members); ++i)
        EXPECT_NE(members[i], nullptr) << "hook " << i << " is empty";
}

// Runs the same sweep over the toolkit's record, then checks by name the entries that binding puts
// into three other tables: the tool services, the gallery's toy calls and the shell services.
TEST(BindServices, EveryToolHookIsFilled) {
    ToolGetHooks() = ToolHooks{};
    AppBindCoreServices();
    const ToolHooks& hooks = ToolGetHooks();
    static_assert(sizeof(ToolHooks) % sizeof(void*) == 0);
    void* members[sizeof(ToolHooks) / sizeof(void*)];
    std::memcpy(members, &hooks, sizeof members);
    for (size_t i = 0; i < std::size(members); ++i)
        EXPECT_NE(members[i], nullptr) << "tool hook " << i << " is empty";
    const ToolServices& brushes = ToolGetServices();
    EXPECT_NE(brushes.brushSlotSwitch, nullptr);
    EXPECT_NE(brushes.brushSetSize, nullptr);
    EXPECT_NE(brushes.brushOutlineShow, nullptr);
    EXPECT_NE(brushes.brushShape, nullptr);
    // This one is called as well as checked for presence, so the test also proves that the bound
    // function copes with there being no current brush.
    EXPECT_EQ(brushes.brushShape(), 11506) << "no brush: the round default";
    // Comparing addresses shows that the tool services and the gallery stop the toys through the
    // same function, so both act on one player.
    EXPECT_EQ(brushes.toolStopToys, &ToolStopToys);
    EXPECT_EQ(GalleryGetToyCalls().start, &ToolStartToys) << "the gallery's toys button";
    EXPECT_EQ(GalleryGetToyCalls().stop, &ToolStopToys);
    // The shell's own table is filled by a second binder, so its brush entries are checked after
    // this call and not with those above.
    AppBindShellServices();
    EXPECT_NE(AppServices().strokeEngineInit, nullptr);
    EXPECT_NE(AppServices().brushOutlineShow, nullptr);
    EXPECT_NE(AppServices().brushFree, nullptr);
}

// Binding the core fills the document's clip players, and binding the shell fills the calls that
// ask about the toy player and drive it. Both are tried with nothing playing.
TEST(BindServices, TheClipPlayersAreBound) {
    DocGetServices() = DocServices{};
    AppBindCoreServices();
    EXPECT_NE(DocGetServices().playToyClip, nullptr);
    EXPECT_NE(DocGetServices().playBitmapScript, nullptr);
    AppBindShellServices();
    ASSERT_NE(AppServices().toyPlayerIsRunning, nullptr);
    ASSERT_NE(AppServices().toyPlayerTick, nullptr);
    EXPECT_EQ(AppServices().toyPlayerIsRunning(), 0);
    // Taken before the tick, so an answer meaning "now" can't lie before it.
    const DWORD now = GetTickCount();
    // The subtraction is unsigned. With now at 5000, an answer of 5040 gives 40 and passes, while
    // 4990 wraps to a huge number and fails. One comparison thus checks both ends of the range.
    EXPECT_LE(AppServices().toyPlayerTick() - now, 100u) << "due again at once";
    // A clip module that is not there plays nothing and returns.
    DocGetServices().playToyClip(nullptr, "C:\\nowhere\\toy0001.toy", 0, 0, 0);
}

// One shell call has to switch two separate waits in the rooms, the joke's and the fun fact's.
// Both are read back through the rooms' own getters.
TEST(BindServices, ActivationReachesTheClickWaits) {
    AppServices() = ShellServices{};
    AppBindShellServices();
    ASSERT_NE(AppServices().clickWaits, nullptr);
    AppServices().clickWaits(0);
    EXPECT_EQ(RoomJokeFlagGet(), 0);
    EXPECT_EQ(RoomFunFactWaitGet(), 0);
    // The call with 0 came first to give a known start, so the ones seen here can't be left over
    // from before.
    AppServices().clickWaits(1);
    EXPECT_EQ(RoomJokeFlagGet(), 1);
    EXPECT_EQ(RoomFunFactWaitGet(), 1);
}

// The settings store follows App().platform as it stands when the core services are bound. The
// test binds once for each platform and shows that the two stores don't see each other's values.
TEST(BindServices, Win32sKeepsTheSettingsInDaubelIni) {
    // GetVersion follows this variable at each call, which lets one process pass for two
    // platforms. The Win32s answer is kept in App() before the variable changes to "nt".
    setenv("DAUBEL_PLATFORM", "win32s", 1);
    App().platform = AppPlatformFromVersion(GetVersion());
    setenv("DAUBEL_PLATFORM", "nt", 1);
    EXPECT_EQ(AppPlatformFromVersion(GetVersion()), kPlatformWindowsNT);
    // Removed before the ASSERT below, which leaves the test on failure and would otherwise let
    // the variable reach later tests.
    unsetenv("DAUBEL_PLATFORM");
    ASSERT_EQ(App().platform, kPlatformWin32s);
    AppBindCoreServices();
    ASSERT_EQ(CfgSetInt("iJaunteBrush", 2), 1);
    // The default of -1 can't be mistaken for the stored 2, so a value missing from the file fails
    // the check.
    EXPECT_EQ(GetPrivateProfileInt("Brivora", "iJaunteBrush", -1, "DAUBEL2.INI"), 2u);
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kCfgBaseKey, 0, KEY_READ, &key), ERROR_SUCCESS)
        << "nothing goes to the registry";

    // Changing the platform is followed by a second binding, because that is where the store is
    // chosen.
    App().platform = kPlatformWindows95;
    AppBindCoreServices();
    // The 2 written to the profile file is not carried over: the registry store has no such value
    // yet and returns the caller's default.
    EXPECT_EQ(CfgGetInt("iJaunteBrush", -1), -1);
    // Writes 0, not 2, so that the last profile check can tell whether this write went to the file
    // by mistake.
    ASSERT_EQ(CfgSetInt("iJaunteBrush", 0), 1);
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kCfgBaseKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(GetPrivateProfileInt("Brivora", "iJaunteBrush", -1, "DAUBEL2.INI"), 2u);
    App().artistName[0] = 0;
}

// Sets the platform, caption and artist in the shell's state, then watches the core act on them:
// in the choice of store, in a message box's title and in the artist's settings section.
TEST(BindServices, CoreServicesReadTheShellState) {
    UseProgramModule();
    AppState& app = App();
    app.platform = kPlatformWin32s;
    std::strcpy(app.caption, "Shell caption");
    std::strcpy(app.artistName, "Ann");
    AppBindCoreServices();
    EXPECT_EQ(CfgUsesProfileFile(), 1);
    // Gives the section an entry, so that clearing it has something to remove. The name in the
    // path matches app.artistName.
    CfgSetSectionString("Artists\\Ann", "pic1", "C:\\a.art");
    EXPECT_EQ(CfgIniClearSection("Artists\\Ann"), 1) << "the store reads the shell's artist";
    // Drops boxes recorded earlier, so back() below is the one this warning raised.
    winlayer::HeadlessClearRecords();
    MsgWarning(32510);
    ASSERT_FALSE(winlayer::HeadlessMessageBoxes().empty());
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().caption, "Shell caption");

    // Image errors show the frame library's last error.
    winlayer::HeadlessClearRecords();
    // The frame library keeps its last error until it is cleared. MsgImageError puts that error's
    // text after its own, so the same message number gives two different texts below.
    FrameSetError(kFrameErrNoPixelMemory);
    MsgImageError(30170);
    ASSERT_EQ(winlayer::HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text,
              "Can't open image : Not enough memory for image data.");
    FrameClearError(); // an unrelated failure later names no stale cause
    MsgImageError(30170);
    // The list was not emptied in between, so the second message makes it two.
    ASSERT_EQ(winlayer::HeadlessMessageBoxes().size(), 2u);
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().back().text, "Can't open image : ");

    // The option loader hands the idle time to the screen saver.
    CfgSetInt("iScrnSaverTime", 3);
    // The setting of 3 reaches the saver as 3 x 60000 = 180000, that is minutes turned into
    // milliseconds.
    CfgLoadOptions(0);
    EXPECT_EQ(SaverGetState().idleTime, 180000u);
    // Goes back to the registry store and binds again. Without the second binding, later tests
    // would go on using the profile file.
    app.platform = kPlatformWindows95;
    AppBindCoreServices();
    EXPECT_EQ(CfgUsesProfileFile(), 0);
    App().caption[0] = 0;
    App().artistName[0] = 0;
}

// The hook must be the control's own registration function. The address is compared and nothing is
// registered here.
TEST(BindServices, TheChannelShiftEffectRegistersTheJoytoyControl) {
    AppBindCoreServices();
    EXPECT_EQ(AppGetHooks().registerJoytoy, &JoyToyRegister);
}

TEST(BindServices, LongWorkPumpsTheSoundLayer) {
    AppBindCoreServices();
    EXPECT_EQ(AppGetHooks().soundPump, &SndPump) << "a busy cursor never stops a playing sound";
}

// Where the document's function is bound directly its address is compared. The other entries are
// checked for being set, and two calls are then made with no picture open.
TEST(BindServices, ThePictureWindowsAnswerTheDocumentsCalls) {
    DocGetServices() = DocServices{};
    AppBindCoreServices();
    const DocServices& doc = DocGetServices();
    EXPECT_EQ(AppGetHooks().currentPicture, &PicWndCurrentPicture);
    EXPECT_EQ(doc.marqueeFreeze, &MarqFreeze);
    EXPECT_EQ(doc.invalidateSelection, &MarqInvalidateSelection);
    EXPECT_EQ(doc.selectPalette, &PicWndSelectPalette);
    EXPECT_NE(doc.redrawRect, nullptr);
    EXPECT_NE(doc.refreshDoc, nullptr);
    EXPECT_NE(doc.soundPlayLoop, nullptr);
    EXPECT_NE(doc.soundStopAll, nullptr);
    // Without a picture the calls answer "none".
    EXPECT_EQ(doc.redrawRect(nullptr, nullptr), 0);
    EXPECT_EQ(doc.marqueeFreeze(0), 0);
    // Leaves the table empty, so later tests don't reach the picture windows through it unless
    // they bind it themselves.
    DocGetServices() = DocServices{};
}

// s refers to the live table, so it shows what AppBindShellServices writes. saved is a copy, and
// assigning it back at the end undoes the binding for later tests.
TEST(BindServices, TheShellReachesThePictureWindows) {
    ShellServices& s = AppServices();
    const ShellServices saved = s;
    AppBindShellServices();
    // Checked together with ASSERT because the lines below call through these pointers, and a call
    // through a null one would crash the test run.
    ASSERT_TRUE(s.docIsCurrent && s.docCurrentWindow && s.docNeedsMarquee && s.marqIdleTick &&
                s.picWndActivate && s.imageWndIsListed && s.canvasCursor && s.toolEndStroke);
    // Without a picture every answer is "none".
    EXPECT_EQ(s.docIsCurrent(), 0);
    EXPECT_EQ(s.docCurrentWindow(), nullptr);
    EXPECT_EQ(s.docNeedsMarquee(), 0);
    EXPECT_EQ(s.imageWndIsListed(nullptr), 0);
    // Returns nothing to compare. The test shows that an idle tick without a picture comes back.
    s.marqIdleTick(0);
    s = saved;
}

namespace {

// Default handling is enough: DefWindowProc erases with the class's black brush, so the stage has
// no yellow of its own to confuse the pixel search.
LRESULT CALLBACK StageHostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

} // namespace

// Sends one object through the whole path: capture the background, add the object, start, advance
// the clock, tick, then read the screen. The box around the yellow pixels must match the object's
// place exactly.
TEST(BindServices, TheToyPlayerFliesPicturesRenderedByTheImageControl) {
    DocGetServices() = DocServices{};
    AppBindCoreServices();
    EXPECT_EQ(DocGetServices().renderPicture, &CtlImageRenderPicture);
    EXPECT_EQ(DocGetServices().renderObject, &CtlImageRenderObject);
    // At 24 bits a pixel the yellow comes back unrounded, which the exact comparison with 0xFFFF00
    // depends on.
    winlayer::ScreenRecreate(640, 480, 24);
    winlayer::ClockUseManual(20000);
    WNDCLASS wc{};
    wc.lpfnWndProc = StageHostProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "StageHost";
    RegisterClass(&wc);
    // A popup without a border at 0, 0 makes window and screen coordinates the same, so the
    // object's place can be compared directly with pixels read from the screen.
    HWND host = CreateWindowEx(0, "StageHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr,
                               nullptr, nullptr, nullptr);
    // Lets the host handle its waiting messages before the stage is captured from it.
    winlayer::HeadlessDispatchAll();
    // Without an open picture there is no background to render; the stage keeps its own.
    EXPECT_EQ(DocGetServices().renderPicture(host), nullptr);
    // The bitmap is made from the screen's context because a fresh memory context would give a
    // monochrome one.
    HDC screen = GetDC(nullptr);
    HBITMAP back = CreateCompatibleBitmap(screen, 200, 150); // black
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(ToyPlayerCapture(host, back), 1);

    // A yellow object of 10 x 6 whose top-left pixel, the sprite's key, is white.
    ImageFrame* image = FrameCreate(kPixRgb, 10, 6, 75);
    for (int y = 0; y < 6; ++y) {
        uint8_t* row = FrameGetPixelPtr(image, 0, y, 1);
        for (int x = 0; x < 10; ++x) {
            const bool key = x == 0 && y == 0;
            row[3 * x] = 255, row[3 * x + 1] = 255, row[3 * x + 2] = key ? 255 : 0;
        }
    }
    // Both ends count: columns 60 to 69 are 10 and rows 70 to 75 are 6, the size of the image.
    const InclusiveRect place{60, 70, 69, 75};
    PictureObject* toy = ObjCreate(1, image, nullptr, &place, 1);
    toy->kind = kObjectToy;
    ASSERT_EQ(ToyPlayerAddObject(toy), 1);
    EXPECT_EQ(toy->marked, 1);
    ToyPlayerStart();
    // The manual clock stands still by itself, so the test has to move it before the tick.
    winlayer::ClockAdvance(1);
    ToyPlayerTick();
    const std::vector<uint32_t> px = winlayer::HeadlessReadScreen(RECT{0, 0, 200, 150});
    // Starts inside out, so the first yellow pixel sets all four edges. If none is found the box
    // stays 200, 150, 0, 0 and the checks fail.
    RECT ink{200, 150, 0, 0};
    for (size_t i = 0; i < px.size(); ++i) {
        if (px[i] != 0xFFFF00) continue;
        // The pixels come row by row, 200 to a row: index 14061 is x = 61, y = 70.
        const LONG x = LONG(i % 200), y = LONG(i / 200);
        // Right and bottom lie one past the last pixel, so column 69 gives 70 and row 75 gives 76.
        ink = RECT{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                   std::max(ink.bottom, y + 1)};
    }
    // The white key pixel at 60, 70 is not counted, yet the box still starts there: the lower rows
    // supply column 60 and the rest of the first row supplies row 70.
    EXPECT_EQ(ink.left, 60);
    EXPECT_EQ(ink.top, 70);
    EXPECT_EQ(ink.right, 70) << "the object's last column flies too";
    EXPECT_EQ(ink.bottom, 76);
    // The player is stopped while the object and the host it was given still exist, and they go
    // after it. Windows refuses to unregister a class that still has a window, so UnregisterClass
    // follows DestroyWindow.
    ToyPlayerStop(host);
    EXPECT_EQ(ToyPlayerGetState().stage, nullptr);
    ObjFree(toy);
    DestroyWindow(host);
    UnregisterClass("StageHost", nullptr);
    ViewReleaseDisplayContext();
    winlayer::ClockUseReal();
    DocGetServices() = DocServices{};
}

// Compares or checks three entries without calling them, then puts the saved table back so that
// the binding ends with this test.
TEST(BindServices, TheShellReachesTheSignInRoomAndTheArtistsStore) {
    ShellServices& s = AppServices();
    const ShellServices saved = s;
    AppBindShellServices();
    EXPECT_EQ(s.signInDlgProc, ArtistSignInDlgProc);
    EXPECT_EQ(s.artistDeleteMenuUpdate, ArtistDeleteMenuUpdate);
    EXPECT_NE(s.artistRegisterUninstall, nullptr);
    s = saved;
}
