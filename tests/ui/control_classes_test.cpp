// The class table and the icon-group routines.
#include "ui/control_classes.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "control_fixture.h"
#include "document/picture_object.h"
#include "image/frame.h"
#include "module_fixture.h"
#include "ui/control_protocol.h"
#include "ui/image.h"
#include "ui/slider.h"
#include "win/win32.h"

namespace {

struct Expected {
    const char* name;
    UINT style;
    int extra;
    // When false, the class must have no background brush at all, not merely another colour.
    bool lightGray;
};

} // namespace

TEST(ControlClasses, EveryClassHasTheTablesAttributesAndGoesAtShutdown) {
    HINSTANCE instance = GetModuleHandle(nullptr);
    ASSERT_EQ(CtlRegisterClasses(instance), 1);
    WNDCLASS edit{};
    // The system's own EDIT class supplies the expected style and extra bytes for the CEDIT row,
    // so neither is written as a number.
    ASSERT_TRUE(GetClassInfo(nullptr, "EDIT", &edit));
    const Expected table[] = {
        {"icon", CS_GLOBALCLASS | CS_DBLCLKS, 16, false},
        {"block", CS_GLOBALCLASS | CS_DBLCLKS, 12, false},
        {"toy", CS_GLOBALCLASS | CS_DBLCLKS, 22, false},
        {"color2", CS_GLOBALCLASS | CS_DBLCLKS, 18, false},
        {"spin", CS_GLOBALCLASS, 30, false},
        {"image", CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, 24, false},
        {"DAUBEL_ROOM", 0, DLGWINDOWEXTRA, false},
        {"tvscreen", 0, 0, false},
        {"slider", CS_DBLCLKS, 20, true},
        {"CEDIT", edit.style, edit.cbWndExtra, true},
        {"quillstatic", 0, 16, true},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.name);
        WNDCLASS wc{};
        ASSERT_TRUE(GetClassInfo(instance, e.name, &wc));
        EXPECT_EQ(wc.style, e.style);
        EXPECT_EQ(wc.cbWndExtra, e.extra);
        EXPECT_EQ(wc.cbClsExtra, 0);
        EXPECT_EQ(wc.hbrBackground,
                  e.lightGray ? static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)) : nullptr);
    }
    CtlUnregisterClasses(instance);
    for (const Expected& e : table) {
        WNDCLASS wc{};
        EXPECT_FALSE(GetClassInfo(instance, e.name, &wc)) << e.name;
    }
}

TEST(ControlClasses, RegistrationStopsAtTheFirstFailure) {
    HINSTANCE instance = GetModuleHandle(nullptr);
    WNDCLASS taken{};
    taken.lpfnWndProc = DefWindowProc;
    taken.hInstance = instance;
    taken.lpszClassName = "toy";
    // With "toy" already taken under this instance, registering it again fails. "block" comes
    // before that point and stays registered, while "color2" and "quillstatic" come after it and
    // are not reached.
    ASSERT_TRUE(RegisterClass(&taken));
    EXPECT_EQ(CtlRegisterClasses(instance), 0);
    WNDCLASS wc{};
    EXPECT_TRUE(GetClassInfo(instance, "block", &wc));
    EXPECT_FALSE(GetClassInfo(instance, "color2", &wc));
    EXPECT_FALSE(GetClassInfo(instance, "quillstatic", &wc));
    // The failed registration takes nothing back, so the classes made before it still have to be
    // removed.
    CtlUnregisterClasses(instance);
}

namespace {

// An entry appears only when a window is painted. A window left alone is missing from the map, and
// an empty map means that no icon was painted.
std::map<HWND, int> paints;

LRESULT CALLBACK IconProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        ++paints[w];
        PAINTSTRUCT ps;
        // BeginPaint validates the window. Without it WM_PAINT would keep coming back and the
        // message loop in SetUp would not end.
        BeginPaint(w, &ps);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProc(w, m, wp, lp);
}

struct IconGroup : ::testing::Test {
    HWND dialog = nullptr;
    std::map<int, HWND> icons;
    void SetUp() override {
        WNDCLASS wc{};
        wc.lpfnWndProc = IconProc;
        // Room for the check word that the routines read and write, the same 16 bytes as the
        // "icon" class has. Extra window bytes start at zero, so the icons begin unchecked.
        wc.cbWndExtra = 16;
        wc.lpszClassName = "CountingIcon";
        RegisterClass(&wc);
        dialog = CreateWindowEx(0, "#32770", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr,
                                nullptr, nullptr, nullptr);
        for (int id : {10, 11, 13, 15}) // no 12, no 14
            icons[id] = CreateWindowEx(0, "CountingIcon", "", WS_CHILD | WS_VISIBLE, id * 10, 0, 8,
                                       8, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       nullptr, nullptr);
        UpdateWindow(dialog);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        // The first showing has painted the icons by now. Clearing here leaves the tests to count
        // only the paints they cause.
        paints.clear();
    }
    void TearDown() override { DestroyWindow(dialog); }
    std::map<int, int> Words() {
        std::map<int, int> w;
        for (auto& [id, icon] : icons) w[id] = GetWindowWord(icon, kIconCheckWord);
        return w;
    }
};

} // namespace

TEST_F(IconGroup, CheckRadioSkipsGapsAndRepaintsOnlyWhatChanged) {
    // With 11 checked beforehand the call has two changes to make, clearing 11 and setting 13.
    // Icons 10 and 15 already hold 0 and must not be painted.
    SetWindowWord(icons[11], kIconCheckWord, 1);
    CtlIconCheckRadio(dialog, 10, 15, 13);
    EXPECT_EQ(Words(), (std::map<int, int>{{10, 0}, {11, 0}, {13, 1}, {15, 0}}));
    // Painted at once, each changed control once.
    EXPECT_EQ(paints, (std::map<HWND, int>{{icons[11], 1}, {icons[13], 1}}));
    paints.clear();
    // The group is already in the wanted state, so repeating the call must paint nothing.
    CtlIconCheckRadio(dialog, 10, 15, 13);
    EXPECT_TRUE(paints.empty());
}

TEST_F(IconGroup, SetCheckInvalidatesOnlyOnAChange) {
    RECT update;
    CtlIconSetCheck(dialog, 15, 0); // already 0
    EXPECT_FALSE(GetUpdateRect(icons[15], &update, FALSE));
    CtlIconSetCheck(dialog, 15, 1);
    EXPECT_EQ(GetWindowWord(icons[15], kIconCheckWord), 1);
    // No message is dispatched between the call and this check, so an entry here would mean that
    // the routine painted by itself, as CtlIconCheckRadio does.
    EXPECT_TRUE(paints.empty()); // not painted yet
    EXPECT_TRUE(GetUpdateRect(icons[15], &update, FALSE));
    CtlIconSetCheck(dialog, 14, 1); // no such control: nothing happens
}

namespace {

// A panel template naming the four picture controls, as the tool panels and books do.
const char kPanelScript[] = R"(
300 DIALOG 0, 0, 240, 160
STYLE WS_POPUP | WS_VISIBLE
BEGIN
    CONTROL "", 10, "icon", 0x4 | WS_CHILD | WS_VISIBLE, 5, 5, 30, 30
    CONTROL "", 11, "slider", 0x5 | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 40, 5, 89, 16
    CONTROL "", 12, "color2", 0x204 | WS_CHILD | WS_VISIBLE, 150, 5, 20, 90
    CONTROL "", 13, "image", 0x80 | WS_CHILD | WS_VISIBLE, 5, 40, 120, 90
END
)";

struct PanelState {
    // Must be set before the dialog is created, because WM_INITDIALOG hands it to the image
    // control. The test frees it after the dialog is gone.
    PictureObject* page = nullptr;
    std::vector<WPARAM> commands;
};

PanelState& Panel() {
    static PanelState state;
    return state;
}

INT_PTR CALLBACK PanelProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // Arrives inside CreateDialogIndirectParam, so the slider, the colours and the page are in
    // place by the time that call returns.
    if (message == WM_INITDIALOG) {
        CtlSliderSetup(dialog, 11, 30, 0, 100);
        SetWindowLong(GetDlgItem(dialog, 12), kSwatchFirstLong, LONG(RGB(255, 255, 0)));
        SetWindowLong(GetDlgItem(dialog, 12), kSwatchSecondLong, LONG(RGB(0, 0, 255)));
        CtlImageSetObject(GetDlgItem(dialog, 13), Panel().page);
        return TRUE;
    }
    if (message == WM_COMMAND) {
        Panel().commands.push_back(wParam);
        return TRUE;
    }
    return FALSE;
}

// The template measures in dialog units, so the pixel positions are taken from the windows
// themselves.
RECT ScreenRect(HWND dialog, int id) {
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    return r;
}

using PanelTemplate = ControlTest;

} // namespace

TEST_F(PanelTemplate, TemplatesNamingTheClassesMakeWorkingControls) {
    HMODULE module = modfix::CompileAndLoad("panel", kPanelScript);
    ASSERT_TRUE(module);
    HRSRC found = FindResource(module, MAKEINTRESOURCE(300), RT_DIALOG);
    ASSERT_TRUE(found);
    auto* dialogTemplate = static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(module, found)));
    ImageFrame* red = FrameCreate(kPixRgb, 48, 36, 75);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 48; ++x) {
            uint8_t* p = FrameGetPixelPtr(red, x, y, 1);
            // The bytes run red, green, blue, which makes the page 0xFF0000 when it is read back
            // from the screen.
            p[0] = 255, p[1] = 0, p[2] = 0;
        }
    // The state is static, so commands from an earlier run must be dropped before the new dialog
    // starts adding its own.
    Panel() = PanelState{};
    Panel().page = ObjCreate(0, red, nullptr, nullptr, 1);
    // The template comes from the loaded module, but the instance passed is the program's.
    // "slider" is registered without CS_GLOBALCLASS, so it is found only under the instance that
    // registered it.
    HWND dialog = CreateDialogIndirectParam(App().instance, dialogTemplate, parent, PanelProc, 0);
    ASSERT_TRUE(dialog);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(CtlSliderGetPos(dialog, 11), 30);

    // The swatches and the page show.
    const RECT swatch = ScreenRect(dialog, 12), image = ScreenRect(dialog, 13);
    // Near the bottom left lies the front swatch with the first colour. Near the top right only
    // the back one shows, with the second.
    EXPECT_EQ(winlayer::HeadlessPixel(swatch.left + 5, swatch.bottom - 5), 0xFFFF00u);
    EXPECT_EQ(winlayer::HeadlessPixel(swatch.right - 2, swatch.top + 5), 0x0000FFu);
    EXPECT_EQ(
        winlayer::HeadlessPixel((image.left + image.right) / 2, (image.top + image.bottom) / 2),
        0xFF0000u);

    // A click on the icon and one on the image command; the slider's thumb is dragged to its end.
    const RECT icon = ScreenRect(dialog, 10), slider = ScreenRect(dialog, 11);
    // The queue is emptied after each click, so the icon's command is recorded before the image's
    // and the order can be checked below.
    winlayer::HeadlessClick(icon.left + 10, icon.top + 10);
    winlayer::HeadlessDispatchAll();
    winlayer::HeadlessClick(image.left + 20, image.top + 20);
    winlayer::HeadlessDispatchAll();
    SliderState* s = CtlSliderStateOf(GetDlgItem(dialog, 11));
    ASSERT_TRUE(s);
    // The thumb's position is kept relative to the slider, so the slider's screen corner is added
    // to it.
    const int thumbX = slider.left + s->thumbX, y = slider.top + s->thumbY;
    winlayer::HeadlessMouseMove(thumbX, y);
    winlayer::HeadlessMouseDown(thumbX, y);
    // The pointer goes 40 pixels past the slider's right edge, and the position must stop at the
    // maximum of 100.
    winlayer::HeadlessMouseMove(slider.right + 40, y);
    winlayer::HeadlessMouseUp(slider.right + 40, y);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(CtlSliderGetPos(dialog, 11), 100);
    // The drag may send more than one command, so the count is a lower bound and the slider's is
    // looked for at the end of the list.
    ASSERT_GE(Panel().commands.size(), 3u);
    EXPECT_EQ(Panel().commands[0], 10u);
    EXPECT_EQ(Panel().commands[1], 13u);
    EXPECT_EQ(Panel().commands.back(), 11u);
    DestroyWindow(dialog);
    // The image control was given this page, so the dialog has to go first.
    ObjFree(Panel().page);
    FreeLibrary(module);
}
