// The moving toys' clip modules of the set: every toy number the rooms name and the screen
// saver's clips have their module, each module holds a still picture, a script that reads
// without an error and a sound the bank has, and each plays through the clip player on the
// manual clock to its end by itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/app_state.h"
#include "data_needs.h"
#include "data_set.h"
#include "document/toy_clip.h"
#include "media/anim_script.h"
#include "media/sound.h"
#include "program_module.h"
#include "resource.h"
#include "win/headless.h"

namespace {

namespace fs = std::filesystem;
using dataset::Le16;
using dataset::Le32;

// The clip files of a folder of the set: toy*.toy and tbweed*.toy.
std::vector<std::string> ClipFiles(const std::string& relative) {
    std::vector<std::string> files;
    // With the error code a folder that cannot be opened yields an empty list instead of an
    // exception; the file count checked by the play test then shows the loss.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dataset::Path(relative), ec)) {
        const std::string name = e.path().filename().string();
        // Only the extension decides. The stored path is relative to the set, as the dataset
        // functions expect it.
        if (e.path().extension() == ".toy") files.push_back(relative + "/" + name);
    }
    // The order of a directory listing is unspecified; sorting makes runs report in the same
    // order.
    std::sort(files.begin(), files.end());
    return files;
}

// Every clip module of the set, the add-ons' too.
std::vector<std::string> AllClipFiles() {
    std::vector<std::string> files = ClipFiles("CD");
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dataset::Path("Program/Addons"), ec))
        for (const std::string& f : ClipFiles("Program/Addons/" + e.path().filename().string()))
            files.push_back(f);
    return files;
}

TEST(ClipModules, EveryToyTheRoomsNameAndEverySaverClipHasItsModule) {
    HINSTANCE program = UseProgramModule();
    dataset::Missing missing("clip modules");
    std::vector<int> templates = {4200, 4220};
    for (int room = datasetneeds::kFirstRoom; room <= datasetneeds::kLastRoom; ++room)
        templates.push_back(room);
    int named = 0;
    for (int id : templates) {
        dataset::Template t =
            dataset::ReadTemplate(dataset::ResourceBytes(program, MAKEINTRESOURCE(id), RT_DIALOG));
        for (const dataset::Control& c : t.controls) {
            // atoi gives 0 for text that is no number, so toy controls without a fixed clip are
            // passed over.
            if (c.className != "toy" || std::atoi(c.text.c_str()) <= 0) continue;
            ++named;
            // Numbers below 7000 come from the data folder.
            ASSERT_LT(std::atoi(c.text.c_str()), 7000) << id << "/" << c.id;
            // The text goes into the file name unchanged, so leading zeros count: "0042" looks for
            // toy0042.toy.
            if (!fs::exists(dataset::Path("CD/toy" + c.text + ".toy")))
                missing.add(std::to_string(id) + "/" + std::to_string(c.id) + " toy" + c.text);
        }
    }
    char format[64] = "";
    // The saver's file names come from the program's own format string, filled with 1 to 10 below.
    ASSERT_GT(LoadString(program, IDS_SAVER_MODULE, format, sizeof format), 0);
    for (unsigned n = 1; n <= 10; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, format, n);
        if (!fs::exists(dataset::Path(std::string("CD/") + name))) missing.add(name);
    }
    missing.Check();
    // Guards against a pass without any work, as when the templates could not be read and no
    // control was seen.
    EXPECT_GT(named, 40) << "the decorations and the hub's clips were read";
}

// The colour at the middle of an 8-bit frame bitmap (its code colour), or -1.
long CentreColour(const std::vector<uint8_t>& dib, int& width, int& height) {
    // A bitmap resource has no file header, so the fields lie 14 bytes earlier than in a file.
    // Only uncompressed 8-bit data is accepted, with its full table of 256 four-byte colours (1024
    // bytes), because pixels are addressed directly.
    if (dib.size() < 40 + 1024 || Le16(dib, 14) != 8 || Le32(dib, 16) != 0) return -1;
    width = int(Le32(dib, 4)), height = int(Le32(dib, 8));
    // Rows are padded to four bytes: a width of 50 takes 52.
    const size_t stride = (size_t(width) + 3) & ~size_t(3);
    if (width <= 0 || height <= 0 || 40 + 1024 + stride * height > dib.size()) return -1;
    // Rows are stored bottom up, so the top row is the last one in the data.
    auto at = [&](int x, int y) { return dib[40 + 1024 + stride * (height - 1 - y) + x]; };
    const uint8_t index = at(width / 2, height / 2);
    // A middle equal to the top left corner means that no mark stands out from the background.
    if (index == at(0, 0)) return -1;
    // Table entries are stored blue, green, red; they are put together as 0xRRGGBB to be compared
    // with the screen's pixels.
    const uint8_t* q = &dib[40 + 4 * index];
    return long(q[2]) << 16 | long(q[1]) << 8 | q[0];
}

LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

// Gives each test a fresh screen, a clock under its control, running sound and a visible host
// window for the player.
class ClipPlay : public testing::Test {
protected:
    void SetUp() override {
        winlayer::ScreenRecreate(640, 480, 24);
        winlayer::ClockUseManual(kStart);
        // The folder is stored with its trailing backslash.
        std::strcpy(App().cdFolder, (dataset::WinPath("CD") + "\\").c_str());
        // When this fails, the test body is skipped but TearDown still runs, with host still null;
        // hence its IsWindow test.
        ASSERT_EQ(SndStartup(), 1);
        WNDCLASS wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "ClipPlayHost";
        RegisterClass(&wc);
        host = CreateWindowEx(0, "ClipPlayHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                              nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        SndShutdown();
        if (IsWindow(host)) DestroyWindow(host);
        winlayer::ClockSetAutoAdvance(0);
        winlayer::ClockUseReal();
    }
    static constexpr DWORD kStart = 10000;
    HWND host = nullptr;
};

TEST_F(ClipPlay, EveryClipHasItsPartsAndPlaysToItsEnd) {
    dataset::Module bank("CD/ROOT_SND.SND");
    ASSERT_NE(bank.handle, nullptr);
    const std::vector<std::string> files = AllClipFiles();
    ASSERT_GT(files.size(), size_t(50));
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        int width = 0, height = 0;
        // Declared outside the block because the playback needs them after the module's scope has
        // ended.
        long code = -1;
        {
            dataset::Module clip(file);
            ASSERT_NE(clip.handle, nullptr);
            code = CentreColour(dataset::ResourceBytes(clip.handle, "TIF_1a", RT_BITMAP), width,
                                height);
            EXPECT_GE(code, 0) << "the still picture with its code colour at the middle";
            char text[kToyClipScriptBytes] = "";
            ASSERT_GT(LoadString(clip.handle, 1, text, sizeof text), 0) << "clip 1's script";
            char errors[200];
            ScriptParser parser = ScriptParserMake(text, errors, sizeof errors);
            int commands = 0;
            // A skipped command is reported with the parser's message and reading goes on, so one
            // run lists all bad commands of a script.
            for (int c; (c = ScriptNextCommand(&parser)) != kScriptEnd;) {
                EXPECT_NE(c, kScriptSkipped) << errors;
                ++commands;
            }
            EXPECT_GT(commands, 0);
            char frames[16] = "";
            ASSERT_GT(LoadString(clip.handle, kToyClipStringFrames, frames, sizeof frames), 0);
            const int count = std::atoi(frames);
            EXPECT_GE(count, 2);
            EXPECT_LE(count, 8);
            for (int f = 0; f < count; ++f) {
                // Frames are lettered from A: a count of 3 asks for TIF_1A, TIF_1B and TIF_1C.
                const std::string frame = std::string("TIF_1") + char('A' + f);
                EXPECT_NE(FindResource(clip.handle, frame.c_str(), RT_BITMAP), nullptr) << frame;
            }
            EXPECT_NE(FindResource(clip.handle, "OFF_1", "OFFSETS"), nullptr);
            char sound[64] = "";
            // The sound is optional; only a clip that names one has to find it in the bank.
            if (LoadString(clip.handle, kToyClipStringSound, sound, sizeof sound) > 0) {
                EXPECT_NE(FindResource(bank.handle, sound, "WAVE"), nullptr) << sound;
            }
        }
        // Played at (100, 100) on a clock that moves on by itself: the code colour shows on
        // the way, and the clip ends within a few seconds without a click.
        bool seen = false;
        const DWORD start = winlayer::ClockPeek();
        // Set up before the player is called, because that call returns only when the clip is
        // over. The callback looks at the screen 40 ms into the clip, in an area reaching beyond
        // the clip on all sides.
        winlayer::HeadlessAt(start + 40, [&] {
            for (uint32_t p : winlayer::HeadlessReadScreen(RECT{60, 60, 200 + width, 200 + height}))
                seen = seen || long(p) == code;
        });
        // Time moves by itself only during playback; it is stopped again so that the readings
        // below are not affected.
        winlayer::ClockSetAutoAdvance(1);
        ToyClipPlayModal(host, 100, 100, dataset::WinPath(file).c_str(), 0, nullptr, 0, nullptr);
        winlayer::ClockSetAutoAdvance(0);
        EXPECT_TRUE(seen) << "the clip was drawn";
        // Unsigned subtraction gives the time the clip took on the test clock, which has to lie
        // between 300 and 8000 ms.
        EXPECT_LT(winlayer::ClockPeek() - start, DWORD(8000)) << "the clip ends by itself";
        EXPECT_GT(winlayer::ClockPeek() - start, DWORD(300)) << "the clip moves for a while";
    }
}

} // namespace
