// Clip module tests: modules compiled with rcc from frame bitmaps, offsets and strings, a sound
// bank of two sounds of different lengths, a host window of one colour on the 24-bit headless
// screen and the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "media/mixer_session.h"
#include "media/sound.h"
#include "module_fixture.h"
#include "wave_fixture.h"
#include "win/headless.h"
#include "win/win32.h"

namespace clipfix {

constexpr uint32_t kKey = 0xFF00FF; // the transparent colour at each frame's top-left
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBack = 0x0000FF;
constexpr int kHostWidth = 200, kHostHeight = 150;
constexpr DWORD kStart = 10000;

// A 24-bit BMP file of w x h pixels of ink, its top-left pixel the key colour.
inline std::vector<uint8_t> InkBmp(int w, int h, uint32_t ink) {
    const int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> b;
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    put(0x4D42, 2), put(54 + stride * h, 4), put(0, 4), put(54, 4);
    put(40, 4), put(w, 4), put(h, 4), put(1, 2), put(24, 2), put(0, 4), put(stride * h, 4);
    put(2835, 4), put(2835, 4), put(0, 4), put(0, 4);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) put(x == 0 && y == 0 ? kKey : ink, 3);
        for (int p = w * 3; p < stride; ++p) b.push_back(0);
    }
    return b;
}

// The bounding box of the screen pixels of one colour over the host (empty when none).
inline RECT InkBounds(uint32_t color) {
    std::vector<uint32_t> px = winlayer::HeadlessReadScreen(RECT{0, 0, kHostWidth, kHostHeight});
    RECT box{kHostWidth, kHostHeight, 0, 0};
    for (size_t i = 0; i < px.size(); ++i) {
        if (px[i] != color) continue;
        const LONG x = LONG(i % kHostWidth), y = LONG(i / kHostWidth);
        box = RECT{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                   std::max(box.bottom, y + 1)};
    }
    return box.right ? box : RECT{0, 0, 0, 0};
}

inline LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

class ClipTest : public testing::Test {
protected:
    void SetUp() override {
        winlayer::ScreenRecreate(640, 480, 24);
        winlayer::ClockUseManual(kStart);
        folder = testsupport::MakeTempFolder("clips");
        modfix::WriteBytes(folder + "/red.bmp", InkBmp(8, 8, kRed));
        modfix::WriteBytes(folder + "/green.bmp", InkBmp(8, 8, kGreen));
        modfix::WriteBytes(folder + "/beep.wav",
                           wavefix::Wave(1, 11025, 8, std::vector<uint8_t>(1102, 200)));
        modfix::WriteBytes(folder + "/honk.wav",
                           wavefix::Wave(1, 11025, 8, std::vector<uint8_t>(3306, 60)));
        modfix::Compiled bank = modfix::Compile(folder, "bank",
                                                "BEEP WAVE \"beep.wav\"\n"
                                                "HONK WAVE \"honk.wav\"\n"
                                                "TRUMPETTRUMPETTRU WAVE \"beep.wav\"\n");
        ASSERT_EQ(bank.status, 0) << bank.errors;
        std::rename(bank.module.c_str(), (folder + "/ROOT_SND.SND").c_str());
        modfix::WriteText(folder + "/MIXER.INI",
                          "[default]\nBrivoraWaveBlockLen=512\nBrivoraWaveBlocks=4\n");
        std::strcpy(App().cdFolder, (winlayer::WinPathFromHost(folder) + "\\").c_str());
        ASSERT_EQ(SndStartup(), 1);
        ASSERT_TRUE(SndPlayNamed("BEEP", 0));
        beepLength = PlayingLength(SndLastChannel());
        ASSERT_TRUE(SndPlayNamed("HONK", 0));
        honkLength = PlayingLength(SndLastChannel());
        ASSERT_NE(beepLength, honkLength);
        SndStopAll();

        WNDCLASS wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "ClipHost";
        RegisterClass(&wc);
        host = CreateWindowEx(0, "ClipHost", "", WS_POPUP | WS_VISIBLE, 0, 0, kHostWidth,
                              kHostHeight, nullptr, nullptr, nullptr, nullptr);
        HDC dc = GetDC(host);
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        RECT all{0, 0, kHostWidth, kHostHeight};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ReleaseDC(host, dc);
    }
    void TearDown() override {
        SndShutdown();
        if (IsWindow(host)) DestroyWindow(host);
        winlayer::ClockSetAutoAdvance(0);
        winlayer::ClockUseReal();
    }

    // Compiles the resource script (frames name "red.bmp" and "green.bmp") as name.toy; its
    // Windows path, or "" when rcc refused it.
    std::string ModuleFile(const std::string& name, const std::string& script) {
        modfix::Compiled c = modfix::Compile(folder, name, script);
        EXPECT_EQ(c.status, 0) << c.errors;
        if (c.status != 0) return "";
        const std::string toy = folder + "/" + name + ".toy";
        std::rename(c.module.c_str(), toy.c_str());
        return winlayer::WinPathFromHost(toy);
    }
    HMODULE Module(const std::string& name, const std::string& script) {
        const std::string file = ModuleFile(name, script);
        return file.empty() ? nullptr
                            : LoadLibraryEx(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }

    // The converted length of the wave that the channel plays (0 when it plays nothing).
    static uint32_t PlayingLength(int channel) {
        MixerChannel* q = MixerState().active ? MixerState().active->queues[channel] : nullptr;
        return q && q != kMixerClosed && q->wave ? q->wave->length : 0;
    }
    static bool Loops(int channel) {
        MixerChannel* q = MixerState().active->queues[channel];
        return q && q != kMixerClosed && q->params.loops == kMixLoopForever;
    }
    static int ChannelsPlaying() {
        int n = 0;
        for (int ch = 0; ch < kSndChannels; ++ch) n += PlayingLength(ch) != 0;
        return n;
    }

    std::string folder;
    HWND host = nullptr;
    uint32_t beepLength = 0, honkLength = 0;
};

} // namespace clipfix
