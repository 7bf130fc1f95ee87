/*
 * Turns an add-on's numbered strings into toy windows in a room and shows or hides runs of items
 * by id. The first test compiles a real module with good and bad strings, makes toys from it, and
 * follows the module's ownership: the toys keep its handle, and the room holds it until
 * RoomFreeAddonModules lets it go. Both id walks share one rule, that the first missing id ends
 * them.
 */
#include "rooms/addon_toys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "module_fixture.h"
#include "room_fixture.h"
#include "ui/control_classes.h"
#include "ui/control_protocol.h"
#include "win/handles.h"
#include "win/live_objects.h"
#include "win/win32.h"

namespace {

HMODULE AddonModule() {
    // Ninety characters are too long for a toy's name, so 7004 is refused although its four
    // numbers are good.
    std::string longText(90, 'x');
    return modfix::CompileAndLoad("addon_toys", R"(
STRINGTABLE
BEGIN
    7000 "a,10,20,30,40"
    7001 "b,1,2,3"
    7002 "c,x,2,3,4"
    7003 "d,1,2,3,4,5"
    7004 ")" + longText + R"(,1,2,3,4"
    7005 "e,99999999999,1,2,3"
    7006 ",5,6,7,8"
    7007 "f,-3,4,5,6"
    7008 "g,1,2,,4"
    7010 "after the gap,1,1,1,1"
END
)");
}

} // namespace

TEST(AddonToys, OnlyStringsOfFiveGoodFieldsMakeToysUpToTheFirstMissingOne) {
    // The toys' window classes must be registered before AddonCreateToys can make windows of them.
    CtlRegisterClasses(roomfix::Use().module);
    HWND room = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                               nullptr);
    size_t modulesBefore = winlayer::LiveObjectCounts().modules;
    HMODULE module = AddonModule();
    ASSERT_TRUE(module);
    // Nine strings stand before the gap at 7009 and three make toys. A bad string is skipped
    // without ending the walk, so 7006 and 7007 still count, while 7010 is not reached.
    EXPECT_EQ(AddonCreateToys(room, module, 7000), 3);
    // The rectangles turn width and height into right and bottom: 7007 has x -3 and width 5, so
    // its right edge is 2. An empty name and a negative position are both allowed.
    struct Row {
        int id;
        const char* text;
        RECT rect;
    } rows[] = {
        {7000, "a", {10, 20, 40, 60}},
        {7006, "", {5, 6, 12, 14}},
        {7007, "f", {-3, 4, 2, 10}},
    };
    for (const Row& row : rows) {
        HWND toy = GetDlgItem(room, row.id);
        ASSERT_TRUE(toy) << row.id;
        char text[80];
        GetWindowText(toy, text, sizeof text);
        EXPECT_STREQ(text, row.text);
        RECT r;
        // The room is a borderless popup at 0,0, so screen coordinates equal those in the string.
        GetWindowRect(toy, &r);
        EXPECT_EQ(r.left, row.rect.left) << row.id;
        EXPECT_EQ(r.top, row.rect.top) << row.id;
        EXPECT_EQ(r.right, row.rect.right) << row.id;
        EXPECT_EQ(r.bottom, row.rect.bottom) << row.id;
        EXPECT_EQ(static_cast<uint32_t>(GetWindowLong(toy, kToyModuleLong)),
                  winlayer::HandleValue(module));
    }
    for (int id : {7001, 7002, 7003, 7004, 7005, 7008, 7010})
        EXPECT_FALSE(GetDlgItem(room, id)) << id;
    // The module belongs to the room now.
    EXPECT_EQ(winlayer::LiveObjectCounts().modules, modulesBefore + 1);
    RoomFreeAddonModules(room);
    EXPECT_EQ(winlayer::LiveObjectCounts().modules, modulesBefore);
    DestroyWindow(room);
}

TEST(AddonToys, ARunOfItemsIsShownUpToTheFirstMissingId) {
    HWND room = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                               nullptr);
    // The children start hidden, and 13 is left out to make the gap.
    for (int id : {10, 11, 12, 14})
        CreateWindowEx(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, room,
                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    // IsWindowVisible also asks whether the parent is visible, so without this the checks for
    // shown items would fail.
    ShowWindow(room, SW_SHOW);
    DlgShowItemRange(room, SW_SHOW, 10);
    for (int id : {10, 11, 12}) EXPECT_TRUE(IsWindowVisible(GetDlgItem(room, id))) << id;
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(room, 14)));
    // Starting at 11 leaves 10 alone: the run only goes upwards from the given id.
    DlgShowItemRange(room, SW_HIDE, 11);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(room, 10)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(room, 11)));
    DestroyWindow(room);
}
