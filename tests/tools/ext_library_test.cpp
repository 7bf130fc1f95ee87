// Panels' icon runs pointed at extension libraries: which key is looked up, what the icons'
// window words become, and the program module's pictures when there is no library.
#include "tools/ext_library.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app_state.h"
#include "core/extension_lists.h"
#include "core/string_res.h"
#include "module_fixture.h"
#include "test_support.h"
#include "win/handles.h"
#include "win/win32.h"

namespace {

// Key "1" names a library that exists, "2" a second one, "3" a file that is not there.
const char* kLists = R"(
EXTNAME_Toy RCDATA
BEGIN
    "1=toy07.dll\0", "2=STAMP12B.DLL\0", "3=gone.dll\0", "\0"
END
)";

// Points a row of four icon controls at libraries in a temporary CD folder and reads back what was
// stored in their window words. The modules are compiled once for the suite, while the windows and
// the application state are made anew for each test.
class ExtLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        program = modfix::CompileAndLoad("extlib_program", kLists);
        cdHost = new std::string(testsupport::MakeTempFolder("extlib_cd"));
        // String 0 of each library holds its own name, so the caption tells which file was loaded.
        // The file for key "3" is deliberately not made.
        for (const char* name : {"toy07", "STAMP12B"})
            modfix::Compile(*cdHost, name,
                            std::string("STRINGTABLE\nBEGIN\n    0 \"Library ") + name +
                                "\"\nEND\n");
    }
    void SetUp() override {
        ASSERT_NE(program, nullptr);
        ResSetProgramModule(program);
        App().instance = program;
        lstrcpyn(App().cdFolder, (winlayer::WinPathFromHost(*cdHost) + "\\").c_str(), MAX_PATH);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        // Just enough room for the two values read below: a 2-byte word at offset 10 and a 4-byte
        // long at offset 12, which ends at byte 16.
        wc.cbWndExtra = 16;
        wc.lpszClassName = "IconWords";
        RegisterClass(&wc);
        panel_ = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 640, 100, nullptr, nullptr,
                                nullptr, nullptr);
        for (int id = 17900; id < 17904; ++id)
            CreateWindowEx(0, "IconWords", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 40, panel_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(panel_);
        // Takes the module and the CD folder out of the shared state so that later tests do not
        // see them.
        App() = AppState{};
    }
    int Picture(int id) { return GetWindowWord(GetDlgItem(panel_, id), 10); }
    // The window long holds the module as a 32-bit value, which has to be mapped back to a handle
    // before it can be compared.
    HMODULE ModuleOf(int id) {
        return winlayer::HandleFromValue<HMODULE>(
            static_cast<uint32_t>(GetWindowLong(GetDlgItem(panel_, id), 12)));
    }
    static HMODULE program;
    static std::string* cdHost;
    HWND panel_ = nullptr;
};
HMODULE ExtLibrary::program = nullptr;
std::string* ExtLibrary::cdHost = nullptr;

} // namespace

TEST_F(ExtLibrary, ALibraryShowsItsPicturesFromOneAndTheButtonShows9999) {
    struct Case {
        int index, entries;
        const char* caption; // string 0 of the module loaded
    };
    // No entries use key "1"; index 5 of 4 entries uses key "2".
    for (const Case& c : {Case{0, 0, "Library toy07"}, Case{5, 4, "Library STAMP12B"},
                          Case{4, 3, "Library STAMP12B"}}) {
        // With entries present, the key is index modulo entries plus one: index 4 of 3 entries
        // gives 1 + 1 = 2, so the index may run past the end of the list.
        HMODULE module = ToolLoadExtLibrary(panel_, 17900, 4, kExtToy, c.index, c.entries);
        ASSERT_NE(module, program) << c.index << " of " << c.entries;
        char caption[kLibStringSize];
        EXPECT_EQ(ToolLibString(module, 0, caption), static_cast<int>(std::strlen(c.caption)));
        EXPECT_STREQ(caption, c.caption);
        EXPECT_EQ(Picture(17900), kLibraryButtonPicture);
        for (int id = 17901; id < 17904; ++id) {
            // Control 17901 shows picture 1 and 17903 picture 3, counted from the button at 17900.
            EXPECT_EQ(Picture(id), id - 17900);
            EXPECT_EQ(ModuleOf(id), module);
        }
        // The test frees the library it was given, after the last check that uses it. In the next
        // test the result is the program module, which must not be freed.
        FreeLibrary(module);
    }
}

TEST_F(ExtLibrary, AMissingKeyOrFileLeavesTheProgramModulesOwnPictures) {
    for (int index : {2 /* key 3: no such file */, 7 /* key 8: not listed */}) {
        HMODULE module = ToolLoadExtLibrary(panel_, 17900, 4, kExtToy, index, 10);
        EXPECT_EQ(module, program) << index;
        for (int id = 17900; id < 17904; ++id) {
            EXPECT_EQ(Picture(id), id) << "each control shows the picture of its own id";
            EXPECT_EQ(ModuleOf(id), program);
        }
    }
    // The old text shows that a null module empties the buffer and does not just return 0.
    char caption[kLibStringSize] = "stale";
    EXPECT_EQ(ToolLibString(nullptr, 0, caption), 0);
    EXPECT_STREQ(caption, "");
}

TEST_F(ExtLibrary, TheFileNumberIsTheFirstRunOfDigitsOfTheFileName) {
    struct Case {
        int index, entries, number;
    };
    // "toy07.dll" gives 7, with the leading zero dropped, and "STAMP12B.DLL" gives 12, stopping at
    // the B. Where no number can be had, the result is the index itself: 2 for gone.dll and 9 for
    // the unlisted key 10.
    for (const Case& c : {Case{0, 3, 7}, Case{1, 3, 12}, Case{4, 3, 12}, Case{0, 0, 7},
                          Case{2, 3, 2} /* listed but missing */, Case{9, 10, 9} /* unlisted */})
        EXPECT_EQ(ToolLibFileNumber(c.index, c.entries, kExtToy), c.number)
            << c.index << " of " << c.entries;
}
