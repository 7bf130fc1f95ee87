/*
 * Checks that a room dialog and its children end up at the plain pixel numbers of their template,
 * although the dialog manager first scales those numbers by its base units. The first test goes
 * the whole way from a compiled template through CreateDialogParam to the window rectangles. The
 * second calls the unscaling directly with chosen base units, so its results don't depend on a
 * font.
 */
#include "ui/room_class.h"

#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "module_fixture.h"
#include "program_module.h"
#include "ui/control_classes.h"
#include "win/win32.h"

namespace {

RECT RectIn(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    // With a parent, both corners (hence 2 points) are turned from screen into the parent's client
    // coordinates, which is how a template gives them.
    if (HWND parent = GetParent(window))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

INT_PTR CALLBACK Quiet(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG;
}

} // namespace

TEST(RoomClass, TemplateNumbersArePixelsAfterTheDialogManagersUnits) {
    UseProgramModule();
    HMODULE module = modfix::CompileAndLoad("room_class", R"(
300 DIALOG 7, 9, 640, 480
STYLE WS_CHILD | WS_VISIBLE
CLASS "DAUBEL_ROOM"
BEGIN
    CONTROL "", 10, "STATIC", WS_CHILD | WS_VISIBLE, 478, 215, 121, 121
    CONTROL "", 11, "STATIC", WS_CHILD | WS_VISIBLE, 1, 3, 5, 7
END
)");
    ASSERT_TRUE(module);
    // The class belongs to the module the template comes from.
    ASSERT_TRUE(CtlRegisterClasses(module));
    // The template has WS_CHILD, so the room can't be created without a window to hold it.
    HWND owner = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                nullptr, nullptr, nullptr);
    HWND room = CreateDialogParam(module, MAKEINTRESOURCE(300), owner, Quiet, 0);
    ASSERT_TRUE(room);
    struct Row {
        HWND window;
        RECT expected;
    } rows[] = {
        {room, {7, 9, 647, 489}},
        {GetDlgItem(room, 10), {478, 215, 599, 336}},
        {GetDlgItem(room, 11), {1, 3, 6, 10}},
    };
    for (const Row& row : rows) {
        RECT r = RectIn(row.window);
        EXPECT_EQ(r.left, row.expected.left);
        EXPECT_EQ(r.top, row.expected.top);
        EXPECT_EQ(r.right, row.expected.right);
        EXPECT_EQ(r.bottom, row.expected.bottom);
    }
    // The order matters: a window class can't be unregistered while a window of it exists, and the
    // module has to outlast the classes registered for it.
    DestroyWindow(room);
    DestroyWindow(owner);
    CtlUnregisterClasses(module);
    FreeLibrary(module);
}

// Neither 7 nor 13 divides evenly here: the right edge is 141 x 4 / 7 = 80.57 and has to come out
// as 80.
TEST(RoomClass, OddBaseUnitsDivideWithTruncation) {
    HWND parent = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND child = CreateWindowEx(0, "STATIC", "", WS_CHILD, 70, 130, 71, 131, parent, nullptr,
                                nullptr, nullptr);
    HWND lone = CreateWindowEx(0, "STATIC", "", WS_POPUP, 70, 130, 71, 131, nullptr, nullptr,
                               nullptr, nullptr);
    RoomUnscaleChildrenBy(parent, 7, 13);
    RoomUnscaleChildrenBy(lone, 7, 13);
    // 70*4/7, 130*8/13, 141*4/7, 261*8/13
    RECT r = RectIn(child);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 80);
    EXPECT_EQ(r.right, 80);
    EXPECT_EQ(r.bottom, 160);
    // A window without a parent is left alone.
    GetWindowRect(lone, &r);
    EXPECT_EQ(r.left, 70);
    EXPECT_EQ(r.right, 141);
    DestroyWindow(lone);
    DestroyWindow(parent);
}
