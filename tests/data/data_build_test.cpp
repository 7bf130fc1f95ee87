// The data build runs again to the same bytes: a picture, a toy, the effect sounds, a spoken
// text made afresh (no speech cache), a clip, pages, a designer's parts and a video's frames
// equal what the build wrote.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "data_set.h"
#include "module_fixture.h"
#include "test_support.h"

namespace {

// Runs the data build tool as a separate process and judges it by its exit code and the files it
// leaves. One test rebuilds samples of the data set into a temporary folder and compares them byte
// by byte with the built set; the other feeds broken input and expects a refusal with line
// numbers. Both go through this function, which pastes its arguments into a shell command, so
// callers quote their paths and may add redirections. A tool that does not exit normally gives -1,
// which matches neither expected code, 0 or 1.
int RunMkdata(const std::string& arguments) {
    // fontconfig's caches live until the tool ends; the sanitizer need not report them.
    std::string command =
        std::string("ASAN_OPTIONS=detect_leaks=0 '") + DAUBEL_MKDATA + "' " + arguments;
    int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(DataBuild, RunsAgainToTheSameBytes) {
    const std::string out = testsupport::MakeTempFolder("data_again");
    const std::string source = DAUBEL_DATA_SOURCES;
    ASSERT_EQ(RunMkdata("picture '" + source + "/backgrounds/root.svg' '" + out + "/root.bmp' '" +
                        DAUBEL_PROGRAM_MODULE + "'"),
              0);
    ASSERT_EQ(RunMkdata("picture '" + source + "/module/5200.svg' '" + out + "/5200.bmp'"), 0);
    // The list holds one string number, so only string 5200 is spoken here; its sound is compared
    // below as waves/5200.wav.
    modfix::WriteText(out + "/speech.txt", "5200\n");
    ASSERT_EQ(RunMkdata("sounds '" + source + "/sounds/effects.txt' '" + out + "/speech.txt' '" +
                        DAUBEL_PROGRAM_MODULE + "' '" + out + "/sounds'"),
              0);
    // A clip, two books of pages, a designer module's parts and a video's frames.
    ASSERT_EQ(RunMkdata("clip toy0208 119 124 ball Sproing1 0 '" + out + "'"), 0);
    ASSERT_EQ(RunMkdata("pages circus '" + out + "' '" + out + "/circus.tsv'"), 0);
    ASSERT_EQ(RunMkdata("pages shapes '" + out + "' '" + out + "/shapes.tsv'"), 0);
    ASSERT_EQ(RunMkdata("designer vehicle '" + out + "'"), 0);
    ASSERT_EQ(
        RunMkdata("video-frames BRIVORA3.AVI 240 180 30 3 '" + out + "' '" + out + "/rows.tsv'"),
        0);
    const std::string work = DAUBEL_DATA_WORK;
    struct {
        std::string again, built;
    } const pairs[] = {
        {out + "/toy0208_1C.bmp", work + "/clips/toy0208/toy0208_1C.bmp"},
        {out + "/toy0208.rc", work + "/clips/toy0208/toy0208.rc"},
        {out + "/circus03.art", dataset::Path("CD/circus03.art")},
        {out + "/shapes01.tif", dataset::Path("CD/shapes01.tif")},
        {out + "/shapes.tsv", work + "/pages/shapes.tsv"},
        {out + "/B2.tif", work + "/modules/vehicle/B2.tif"},
        {out + "/vehicle.rc", work + "/modules/vehicle/vehicle.rc"},
        {out + "/frame017.ppm", work + "/videos/BRIVORA3/frame017.ppm"},
        {out + "/sound.wav", work + "/videos/BRIVORA3/sound.wav"},
        {out + "/root.bmp", dataset::Path("CD/root.bmp")},
        {out + "/5200.bmp", std::string(DAUBEL_DATA_WORK) + "/module/5200.bmp"},
        {out + "/sounds/waves/MENUS.wav",
         std::string(DAUBEL_DATA_WORK) + "/sounds/waves/MENUS.wav"},
        {out + "/sounds/waves/BUBBLES1.wav",
         std::string(DAUBEL_DATA_WORK) + "/sounds/waves/BUBBLES1.wav"},
        {out + "/sounds/waves/5200.wav", std::string(DAUBEL_DATA_WORK) + "/sounds/waves/5200.wav"},
    };
    for (const auto& p : pairs) {
        std::vector<uint8_t> again = modfix::ReadBytes(p.again), built = modfix::ReadBytes(p.built);
        // Two empty results would compare equal, so an output that was never written has to fail
        // here.
        EXPECT_FALSE(again.empty()) << p.again;
        // Comparing inside EXPECT_TRUE makes a failure print the two paths instead of the contents
        // of the vectors.
        EXPECT_TRUE(again == built) << p.again << " differs from " << p.built;
    }
}

TEST(DataBuild, RefusesBrokenRecipesAndMissingStringsWithTheirLines) {
    const std::string out = testsupport::MakeTempFolder("data_broken");
    modfix::WriteText(out + "/effects.txt", "good sine 440 = 100 0.5\nbad sine 440 = 100 7\n");
    modfix::WriteText(out + "/speech.txt", "65000\n");
    // The redirection is part of the arguments and takes effect in the shell, which puts the
    // tool's error output into a file for the checks below.
    EXPECT_EQ(RunMkdata("sounds '" + out + "/effects.txt' '" + out + "/speech.txt' '" +
                        DAUBEL_PROGRAM_MODULE + "' '" + out + "/sounds' 2> '" + out + "/errors'"),
              1);
    std::vector<uint8_t> e = modfix::ReadBytes(out + "/errors");
    std::string errors(e.begin(), e.end());
    EXPECT_NE(errors.find("effects.txt:2:"), std::string::npos) << errors;
    // Both complaints must come from the same run: a broken recipe may not keep the string list
    // from being checked.
    EXPECT_NE(errors.find("speech.txt:1: string 65000 is missing"), std::string::npos) << errors;
    // A refused run must not leave a bank script behind.
    EXPECT_FALSE(std::filesystem::exists(out + "/sounds/bank.rc"));
}

} // namespace
