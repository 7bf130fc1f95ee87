// The program's own resource script compiles and holds what start-up reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "module_fixture.h"

using namespace modfix;

// Builds the program's resource script by running rcc through the shell, then checks the strings,
// menu and accelerators that come out. Each test compiles into a temporary folder of its own and
// stops at once if rcc fails. The first test installs the bytes as the running program's module
// and reads strings through that, while the other two load the file with LoadLibrary and free it
// at the end. Menu and accelerator handles are destroyed before the module is freed.
TEST(ProgramModule, ScriptCompilesWithTheCaption) {
    std::string folder = testsupport::MakeTempFolder("program");
    std::string module = folder + "/program.dll";
    // Paths are in single quotes so that the shell keeps one with spaces as a single argument.
    std::string command = std::string("'") + DAUBEL_RCC + "' '" + DAUBEL_RESOURCES +
                          "/program.rc' -I '" + DAUBEL_RESOURCE_FILES + "' -o '" + module + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<uint8_t> bytes = ReadBytes(module);
    // From here on a null module handle means this image, which both LoadString calls below depend
    // on.
    ASSERT_TRUE(winlayer::SetProgramModuleImage(bytes.data(), bytes.size()));
    char caption[256];
    // LoadString counts characters without the terminator: the caption has 20.
    EXPECT_EQ(LoadString(GetModuleHandle(nullptr), 30000, caption, sizeof caption), 20);
    EXPECT_STREQ(caption, "Brivora Art Daubel 2");
    EXPECT_GT(LoadString(nullptr, 32503, caption, sizeof caption), 0);
    EXPECT_STREQ(caption, "Can't allocate enough memory to complete the operation.");
}

TEST(ProgramModule, MenuAndAcceleratorTables) {
    std::string folder = testsupport::MakeTempFolder("program_menu");
    std::string module = folder + "/program.dll";
    std::string command = std::string("'") + DAUBEL_RCC + "' '" + DAUBEL_RESOURCES +
                          "/program.rc' -I '" + DAUBEL_RESOURCE_FILES + "' -o '" + module + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    HMODULE m = LoadLibrary(winlayer::WinPathFromHost(module).c_str());
    ASSERT_NE(m, nullptr);
    HMENU menu = LoadMenu(m, MAKEINTRESOURCE(104));
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    HMENU brivora = GetSubMenu(menu, 0);
    // The position is searched for by id because the submenu wanted next is found by its place,
    // directly after item 20110. If the id is missing, at stays -1 and the assertion stops the
    // test before at + 1 is used.
    int at = -1;
    for (int i = 0; i < GetMenuItemCount(brivora); ++i)
        if (GetMenuItemID(brivora, i) == 20110) at = i;
    ASSERT_GE(at, 0);
    HMENU names = GetSubMenu(brivora, at + 1);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(GetMenuItemID(names, 0), 5250u);
    char text[64];
    // MF_BYCOMMAND searches submenus too, so the id can be looked up from the top-level menu. The
    // tab in the text separates the label from the shortcut shown beside it.
    GetMenuString(menu, 10150, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Sound\tCtrl+S");
    DestroyMenu(menu);
    struct Table {
        int id;
        int entries;
    } tables[] = {{101, 3}, {102, 14}, {103, 2}};
    for (const Table& t : tables) {
        HACCEL a = LoadAccelerators(m, MAKEINTRESOURCE(t.id));
        ASSERT_NE(a, nullptr) << t.id;
        // With a null buffer, CopyAcceleratorTable copies nothing and returns the number of
        // entries.
        EXPECT_EQ(CopyAcceleratorTable(a, nullptr, 0), t.entries) << t.id;
        DestroyAcceleratorTable(a);
    }
    FreeLibrary(m);
}

TEST(ProgramModule, AcceleratorsKeyByKey) {
    std::string folder = testsupport::MakeTempFolder("program_keys");
    std::string module = folder + "/program.dll";
    std::string command = std::string("'") + DAUBEL_RCC + "' '" + DAUBEL_RESOURCES +
                          "/program.rc' -I '" + DAUBEL_RESOURCE_FILES + "' -o '" + module + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    HMODULE m = LoadLibrary(winlayer::WinPathFromHost(module).c_str());
    ASSERT_NE(m, nullptr);
    struct Key {
        int table;
        BYTE modifiers; // FALT, FCONTROL, FSHIFT
        WORD key;
        WORD command;
    };
    // Letters are written in upper case because a letter's virtual-key code is its upper-case
    // ASCII code. Several keys may share a command: Ctrl+Insert, Ctrl+C and Ctrl+X all give 20104.
    // The rows per table, 3, 14 and 2, agree with the counts checked in MenuAndAcceleratorTables.
    const Key keys[] = {
        {101, FALT, 'A', 10156},           {101, FCONTROL, 'S', 10150},
        {101, FCONTROL, 'T', 20111},       {102, FALT, VK_BACK, 20101},
        {102, FCONTROL, 'Z', 20101},       {102, FSHIFT, VK_DELETE, 20103},
        {102, FCONTROL, VK_INSERT, 20104}, {102, FCONTROL, 'C', 20104},
        {102, FCONTROL, 'X', 20104},       {102, FSHIFT, VK_INSERT, 20106},
        {102, FCONTROL, 'V', 20106},       {102, FCONTROL, VK_HOME, 10262},
        {102, FCONTROL, VK_END, 10263},    {102, FCONTROL, 'A', 20004},
        {102, FCONTROL, 'N', 20001},       {102, FCONTROL, 'O', 20002},
        {102, FCONTROL, 'P', 20006},       {103, FCONTROL, VK_UP, 25000},
        {103, FCONTROL, VK_DOWN, 25001},
    };
    for (int table : {101, 102, 103}) {
        HACCEL a = LoadAccelerators(m, MAKEINTRESOURCE(table));
        ASSERT_NE(a, nullptr) << table;
        // The largest table has 14 entries, so 32 slots hold any of the three whole.
        ACCEL entries[32];
        int n = CopyAcceleratorTable(a, entries, 32);
        std::vector<std::string> seen, expected;
        // An entry becomes text made of flags, key and command, which sorts easily and reads well
        // in a failure. Ctrl+S is FVIRTKEY 1 + FCONTROL 8, giving "9 83 10150". The mask drops
        // flag bits that say nothing about which keys are pressed.
        for (int i = 0; i < n; ++i)
            seen.push_back(
                std::to_string(entries[i].fVirt & (FVIRTKEY | FALT | FCONTROL | FSHIFT)) + " " +
                std::to_string(entries[i].key) + " " + std::to_string(entries[i].cmd));
        for (const Key& k : keys)
            if (k.table == table)
                expected.push_back(std::to_string(FVIRTKEY | k.modifiers) + " " +
                                   std::to_string(k.key) + " " + std::to_string(k.command));
        // Sorting both sides makes the order in the script irrelevant, while a missing, extra or
        // repeated entry still shows as a difference.
        std::sort(seen.begin(), seen.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected) << "table " << table;
        DestroyAcceleratorTable(a);
    }
    FreeLibrary(m);
}
