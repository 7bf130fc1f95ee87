// The videos of the Media folder: AVI files of the sizes and lengths the rooms play, with PCM
// sound, and frames that (decoded by ffmpeg, independently of the program, and played by the
// video screen control) show the code colour the region table gives for each frame.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/app_state.h"
#include "data_set.h"
#include "program_module.h"
#include "ui/control_classes.h"
#include "ui/tvscreen.h"
#include "win/headless.h"

namespace {

using dataset::Le16;
using dataset::Le32;

// The first chunk or list with the four-character code inside [at, end), its data offset.
size_t FindChunk(const std::vector<uint8_t>& b, size_t at, size_t end, const char* id) {
    // Steps from header to header on one level: a list that does not match is passed over whole
    // and its children are not searched. To look inside a list, callers start from the offset
    // returned for it.
    while (at + 8 <= end && at + 8 <= b.size()) {
        const uint32_t size = Le32(b, at + 4);
        const bool list = std::memcmp(&b[at], "LIST", 4) == 0;
        if (std::memcmp(&b[at], id, 4) == 0) return at + 8;
        // A list is matched by the type after its size. For a list at 12 the type is at 20 and the
        // result is 24, where its first child begins.
        if (list && at + 12 <= b.size() && std::memcmp(&b[at + 8], id, 4) == 0) return at + 12;
        // Chunk data is padded to an even length, so a chunk of 5 bytes moves the walk on by 8 + 5
        // + 1 = 14.
        at += 8 + size + (size & 1);
    }
    // Zero can mean "not found", because a match lies at least 8 bytes into the file.
    return 0;
}

// The code colours the region table gives for the frames of a video, in frame order.
std::vector<uint32_t> FrameCodes(const std::string& video) {
    std::ifstream in(dataset::Path("regions.tsv"));
    std::vector<uint32_t> codes;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind, name;
        int x = 0, y = 0;
        uint32_t rgb = 0;
        std::getline(fields, kind, '\t');
        std::getline(fields, name, '\t');
        if (kind != "video" || name != video) continue;
        // x and y are read as decimal before std::hex changes the base for the colour. They are
        // read only to get past them.
        fields >> x >> y >> std::hex >> rgb;
        codes.push_back(rgb);
    }
    return codes;
}

TEST(Videos, EachVideoIsAnAviOfItsSizeAndLengthWithPcmSoundAndFrameCodes) {
    const struct {
        const char* name;
        int width, height;
    } videos[] = {{"OPENING.AVI", 320, 240},  {"BRIVORA1.AVI", 240, 180},
                  {"BRIVORA2.AVI", 240, 180}, {"BRIVORA3.AVI", 240, 180},
                  {"BRIVORA4.AVI", 240, 180}, {"BRIVORA5.AVI", 240, 180},
                  {"BRIVORA6.AVI", 240, 180}, {"BRIVORA7.AVI", 240, 180}};
    for (const auto& v : videos) {
        SCOPED_TRACE(v.name);
        const std::vector<uint8_t> b = dataset::Read(std::string("Media/") + v.name);
        ASSERT_GT(b.size(), size_t(12));
        ASSERT_EQ(std::memcmp(&b[0], "RIFF", 4), 0);
        ASSERT_EQ(std::memcmp(&b[8], "AVI ", 4), 0);
        // Offset 12 is past "RIFF", the size and "AVI ", at the first chunk of the file.
        const size_t hdrl = FindChunk(b, 12, b.size(), "hdrl");
        ASSERT_NE(hdrl, 0u);
        const size_t avih = FindChunk(b, hdrl, b.size(), "avih");
        ASSERT_NE(avih, 0u);
        // The AVI main header holds the microseconds per frame at 0, the frame count at 16, and
        // the width and height at 32 and 36.
        const uint32_t perFrame = Le32(b, avih), frames = Le32(b, avih + 16);
        EXPECT_EQ(Le32(b, avih + 32), uint32_t(v.width));
        EXPECT_EQ(Le32(b, avih + 36), uint32_t(v.height));
        // With 100000 microseconds per frame this gives 10 frames a second, and 30 frames last 3
        // seconds.
        const double fps = 1e6 / perFrame, seconds = frames / fps;
        EXPECT_GE(fps, 10.0);
        EXPECT_LE(fps, 15.0);
        EXPECT_GE(seconds, 2.0);
        EXPECT_LE(seconds, 4.0);
        // The two streams: video, and sound as 8-bit PCM.
        bool video = false, pcm = false;
        for (size_t at = hdrl; (at = FindChunk(b, at, b.size(), "strl")) != 0;) {
            const size_t strh = FindChunk(b, at, b.size(), "strh");
            const size_t strf = FindChunk(b, at, b.size(), "strf");
            ASSERT_TRUE(strh && strf);
            if (std::memcmp(&b[strh], "vids", 4) == 0) video = true;
            // The sound format holds the format tag at 0 (1 is PCM), the channel count at 2 and
            // the bits per sample at 14.
            if (std::memcmp(&b[strh], "auds", 4) == 0)
                pcm = Le16(b, strf) == 1 && Le16(b, strf + 2) == 1 && Le16(b, strf + 14) == 8;
            at = strf;
            if (video && pcm) break;
        }
        EXPECT_TRUE(video);
        EXPECT_TRUE(pcm) << "mono 8-bit PCM sound";
        // Every frame decoded shows its code at the region table's square.
        const std::vector<uint32_t> codes = FrameCodes(v.name);
        // The table needs one row per frame, since the decoded frames are matched to the codes by
        // index alone.
        ASSERT_EQ(codes.size(), size_t(frames));
        // ffmpeg writes the frames one after another as bare RGB bytes without headers, so a frame
        // is found by its length alone.
        const std::string command = "ffmpeg -nostdin -loglevel error -i '" +
                                    dataset::Path(std::string("Media/") + v.name) +
                                    "' -f rawvideo -pix_fmt rgb24 -";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::vector<uint8_t> frame(size_t(v.width) * v.height * 3);
        size_t decoded = 0;
        // A frame of 320 x 240 is 230400 bytes. A shorter read ends the loop, so a partial frame
        // at the end is not counted and the total below then falls short.
        while (std::fread(frame.data(), 1, frame.size(), pipe) == frame.size()) {
            // Stops on a frame too many before codes[decoded] would be read past its end.
            ASSERT_LT(decoded, codes.size());
            // The pixel at (12, 12), which lies inside the code's square. In a video 320 wide it
            // starts at byte (12 * 320 + 12) * 3 = 11556.
            const uint8_t* p = &frame[(size_t(12) * v.width + 12) * 3];
            EXPECT_EQ(uint32_t(p[0]) << 16 | p[1] << 8 | p[2], codes[decoded])
                << "frame " << decoded;
            int same = 0;
            for (size_t i = 0; i < frame.size(); i += 3)
                same +=
                    (uint32_t(frame[i]) << 16 | frame[i + 1] << 8 | frame[i + 2]) == codes[decoded];
            // 256 pixels make a square of 16 x 16. More would mean that the picture itself uses
            // the code colour, and fewer that the square is damaged.
            EXPECT_EQ(same, 256) << "frame " << decoded << ": the code is the square's alone";
            ++decoded;
        }
        pclose(pipe);
        EXPECT_EQ(decoded, codes.size());
    }
}

LRESULT CALLBACK VideoParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

// A channel video played by the video screen control shows its frames' codes in order.
TEST(Videos, TheVideoScreenPlaysAChannelFrameByFrame) {
    winlayer::ScreenRecreate(640, 480, 24);
    winlayer::ClockUseManual(1000);
    HINSTANCE program = UseProgramModule();
    App().instance = program;
    CtlRegisterClasses(program);
    WNDCLASS wc{};
    wc.lpfnWndProc = VideoParentProc;
    wc.hInstance = program;
    wc.lpszClassName = "VideoParent";
    RegisterClass(&wc);
    // A popup without border or caption at the screen's corner, with the video control at its own
    // corner, makes screen pixel (12, 12) the same pixel of the video.
    HWND parent = CreateWindowEx(0, "VideoParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
                                 nullptr, nullptr, program, nullptr);
    HWND screen = CreateWindowEx(0, "tvscreen", "", WS_CHILD, 0, 0, 240, 180, parent,
                                 reinterpret_cast<HMENU>(5070), program, nullptr);
    ASSERT_TRUE(parent && screen);
    const std::vector<uint32_t> codes = FrameCodes("BRIVORA1.AVI");
    ASSERT_FALSE(codes.empty());
    ASSERT_EQ(CtlTvscreenPlay(screen, dataset::WinPath("Media/BRIVORA1.AVI").c_str(), 0), 1);
    std::vector<int> shown;
    for (int step = 0; step < 400; ++step) {
        winlayer::HeadlessRun(10);
        // The mask keeps the 24 colour bits, the form in which the table gives the codes.
        const uint32_t p = winlayer::HeadlessPixel(12, 12) & 0xFFFFFF;
        const auto at = std::find(codes.begin(), codes.end(), p);
        // -1 stands for a colour that is no frame's code. find returns the first match, so the
        // order check relies on each frame having a code of its own.
        const int frame = at == codes.end() ? -1 : int(at - codes.begin());
        // A frame that stays over several steps is noted once: 0, 0, -1, 0, 1 is recorded as 0, 1.
        if (frame >= 0 && (shown.empty() || shown.back() != frame)) shown.push_back(frame);
    }
    CtlTvscreenClose(screen);
    DestroyWindow(parent);
    // Half the frames are enough, as a frame may come and go between two looks at the screen. The
    // last one must still be seen.
    ASSERT_GE(shown.size(), codes.size() / 2) << "most frames were seen";
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "in order";
    EXPECT_EQ(shown.back(), int(codes.size()) - 1) << "to the last frame";
}

} // namespace
