// The class table and the icon-group routines.
#include "ui/control_classes.h"

#include <gtest/gtest.h>

#include <map>

#include "win/win32.h"

namespace {

struct Expected {
    const char* name;
    UINT style;
    int extra;
    bool lightGray;
};

} // namespace

TEST(ControlClasses, EveryClassHasTheTablesAttributesAndGoesAtShutdown) {
    HINSTANCE instance = GetModuleHandle(nullptr);
    ASSERT_EQ(CtlRegisterClasses(instance), 1);
    WNDCLASS edit{};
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
    ASSERT_TRUE(RegisterClass(&taken));
    EXPECT_EQ(CtlRegisterClasses(instance), 0);
    WNDCLASS wc{};
    EXPECT_TRUE(GetClassInfo(instance, "block", &wc));
    EXPECT_FALSE(GetClassInfo(instance, "color2", &wc));
    EXPECT_FALSE(GetClassInfo(instance, "quillstatic", &wc));
    CtlUnregisterClasses(instance);
}

namespace {

std::map<HWND, int> paints;

LRESULT CALLBACK IconProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
        ++paints[w];
        PAINTSTRUCT ps;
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
    SetWindowWord(icons[11], kIconCheckWord, 1);
    CtlIconCheckRadio(dialog, 10, 15, 13);
    EXPECT_EQ(Words(), (std::map<int, int>{{10, 0}, {11, 0}, {13, 1}, {15, 0}}));
    // Painted at once, each changed control once.
    EXPECT_EQ(paints, (std::map<HWND, int>{{icons[11], 1}, {icons[13], 1}}));
    paints.clear();
    CtlIconCheckRadio(dialog, 10, 15, 13);
    EXPECT_TRUE(paints.empty());
}

TEST_F(IconGroup, SetCheckInvalidatesOnlyOnAChange) {
    RECT update;
    CtlIconSetCheck(dialog, 15, 0); // already 0
    EXPECT_FALSE(GetUpdateRect(icons[15], &update, FALSE));
    CtlIconSetCheck(dialog, 15, 1);
    EXPECT_EQ(GetWindowWord(icons[15], kIconCheckWord), 1);
    EXPECT_TRUE(paints.empty()); // not painted yet
    EXPECT_TRUE(GetUpdateRect(icons[15], &update, FALSE));
    CtlIconSetCheck(dialog, 14, 1); // no such control: nothing happens
}
