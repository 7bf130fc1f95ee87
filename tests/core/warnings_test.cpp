/*
 * Shows warnings and questions through recorded message boxes and checks their text, caption, type
 * and return value. Texts are looked up by number in the program's strings and filled with the
 * arguments; the image error message adds a reason chosen by a code from a hook. Box records, the
 * caption and the hook are shared state, so the fixture clears the first two and the image test
 * removes its hook.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/warnings.h"
#include "module_fixture.h"
#include "program_module.h"
#include "win/headless.h"

namespace {

struct Warnings : ::testing::Test {
    void SetUp() override {
        UseProgramModule();
        winlayer::HeadlessClearRecords();
        MsgClearShownBoxes();
        // With no caption set, boxes fall back to the program's title.
        App().caption[0] = 0;
    }
    // Needs at least one recorded box, since back() on an empty list is undefined.
    static const winlayer::MessageBoxRecord& LastBox() {
        return winlayer::HeadlessMessageBoxes().back();
    }
};

// The hook is a plain function without arguments, so the code it reports is passed through this
// variable.
int g_imageError = 0;
int ImageError() {
    return g_imageError;
}

} // namespace

TEST_F(Warnings, WarningIsRecordedWithItsIdAndText) {
    EXPECT_EQ(MsgWarning(30034, "C:\\ARTISTS\\BOB\\P1.ART"), IDOK);
    ASSERT_EQ(winlayer::HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(LastBox().caption, "Brivora Art Daubel 2");
    EXPECT_EQ(LastBox().text, "File 'C:\\ARTISTS\\BOB\\P1.ART' not found.");
    EXPECT_EQ(LastBox().type, 0x2030u);
    ASSERT_EQ(MsgShownBoxes().size(), 1u);
    EXPECT_EQ(MsgShownBoxes()[0].id, 30034u);
    // The program's own record must agree with what the box really showed.
    EXPECT_EQ(MsgShownBoxes()[0].text, LastBox().text);

    EXPECT_EQ(MsgWarning(30107, "c:\\x.tif", 512, 3), IDOK);
    EXPECT_EQ(LastBox().text, "Cannot write file 'c:\\x.tif'. The new file requires 512K bytes of "
                              "unused disk space. Your disk has only 3K bytes of unused space.");
    lstrcpyn(App().caption, "Bound caption", sizeof App().caption);
    MsgWarning(32510);
    EXPECT_EQ(LastBox().caption, "Bound caption");
}

TEST_F(Warnings, SwitchedOffOrMissingGivesTwo) {
    // Returns the previous setting, here 1 for on.
    EXPECT_EQ(MsgEnableWarnings(0), 1);
    // 2 tells the caller that no box was shown, in contrast to the IDOK of a warning that was.
    EXPECT_EQ(MsgWarning(32510), 2);
    EXPECT_TRUE(winlayer::HeadlessMessageBoxes().empty());
    // Answers are queued before the question, because the box returns at once with the next one.
    winlayer::HeadlessSetMessageBoxAnswers({IDYES});
    EXPECT_EQ(MsgAskYesNo(30003), 1) << "questions are asked even with warnings off";
    EXPECT_EQ(LastBox().type, 0x2024u);
    EXPECT_EQ(MsgEnableWarnings(1), 0);
    EXPECT_EQ(MsgWarning(1), 2);
    winlayer::HeadlessSetMessageBoxAnswers({IDNO});
    EXPECT_EQ(MsgAskYesNo(30003), 0);
    EXPECT_EQ(MsgAskYesNo(1), 0);
    // Just the two questions with an existing string opened a box; the one with a missing string
    // answered 0 unseen.
    EXPECT_EQ(winlayer::HeadlessMessageBoxes().size(), 2u);
}

TEST_F(Warnings, TextIsBoundedAndFromTheProgram) {
    std::string longName(3000, 'n');
    MsgWarning(30034, longName.c_str());
    // The text is cut at 511 characters, and its start is kept.
    EXPECT_EQ(LastBox().text.size(), 511u);
    EXPECT_EQ(LastBox().text.compare(0, 6, "File '"), 0);

    // An add-on as the string module neither supplies formats nor hides warnings.
    HMODULE addon =
        modfix::CompileAndLoad("warnaddon", "STRINGTABLE\nBEGIN\n 30034 \"%s%s%s%s%s%s%n\"\nEND\n");
    ASSERT_NE(addon, nullptr);
    HINSTANCE previous = ResSetStringModule(addon);
    EXPECT_EQ(MsgWarning(30034, "x"), IDOK);
    EXPECT_EQ(LastBox().text, "File 'x' not found.");
    EXPECT_EQ(MsgWarning(30108, "y", 10, 5), IDOK); // the add-on lacks it; still shown
    // Switched back before the library is freed, so no unloaded module stays current.
    ResSetStringModule(previous);
    FreeLibrary(addon);
}

TEST_F(Warnings, ImageErrorTable) {
    AppGetHooks().imageLastError = ImageError;
    struct Case {
        int code;
        const char* text; // nullptr: nothing shown
    } cases[] = {
        {0, "Can't open image : Can't open a picture longer than 32K lines."},
        {1, "Can't open image : Can't open a picture wider than 32K lines."},
        {2, "Can't open image : Error opening an image with more than 16384 lines."},
        {3, "Can't open image : Not enough memory."},
        {4, "Can't open image : Not enough memory for image data."},
        {6, "Can't open image : Can't create cache file in cache directory ''."},
        {7, "Can't open image : Write failed on cache file in directory ''."},
        {8, "Can't open image : Read failed on cache file in directory ''."},
        {9, nullptr},
        {-1, "Can't open image : "}, // no error recorded: the failure is still told
    };
    for (const Case& c : cases) {
        // Clearing for each case lets the count of one box refer to that case alone.
        winlayer::HeadlessClearRecords();
        g_imageError = c.code;
        MsgImageError(30170);
        if (!c.text) {
            EXPECT_TRUE(winlayer::HeadlessMessageBoxes().empty()) << c.code;
            continue;
        }
        ASSERT_EQ(winlayer::HeadlessMessageBoxes().size(), 1u) << c.code;
        EXPECT_EQ(LastBox().text, c.text);
    }
    g_imageError = 5;
    MsgImageError(30170);
    // The message ends with the free disk space of the machine, so just its beginning is compared:
    // rfind from position 0 finds a match at the start or nowhere.
    EXPECT_EQ(LastBox().text.rfind("Can't open image : Not enough disk space for cache file in "
                                   "cache directory ''. Your disk has only ",
                                   0),
              0u);
    winlayer::HeadlessClearRecords();
    MsgImageError(1); // a missing warning string shows nothing
    EXPECT_TRUE(winlayer::HeadlessMessageBoxes().empty());
    // Without a hook the warning still appears, with an empty reason. This also keeps the test's
    // function from serving later tests.
    AppGetHooks().imageLastError = nullptr;
    MsgImageError(30171);
    ASSERT_EQ(winlayer::HeadlessMessageBoxes().size(), 1u);
    EXPECT_EQ(LastBox().text, "Can't complete the operation - .");
}
