// Pictures for the shell's tests: the painting-room stand-in with the program module, the
// picture windows' class and the shell's services bound as start-up binds them, and helpers that
// open a new picture, paint its page and read a page pixel back. Every picture window is gone
// at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/new_picture.h"
#include "document/paint_op.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "painting_room_stand_in.h"
#include "program_module.h"
#include "shell/services.h"
#include "test_support.h"
#include "toolkit/colors.h"
#include "toolkit/tool_state.h"
#include "win/headless.h"
#include "win/win32.h"

class PictureRoomTest : public ::testing::Test {
protected:
    PaintingRoomStandIn room;
    HINSTANCE instance = nullptr;
    std::string folder; // host path of a fresh folder for the test's files

    void SetUp() override {
        instance = UseProgramModule();
        static bool registered = PicWndRegisterClass(instance) != 0;
        ASSERT_TRUE(registered);
        AppGetHooks().currentPicture = PicWndCurrentPicture;
        *ToolGetState() = ToolState{};
        AppServices() = ShellServices{};
        AppBindShellServices();
        ASSERT_TRUE(room.Open(instance));
        folder = testsupport::MakeTempFolder("pictures");
        winlayer::HeadlessDispatchAll();
        winlayer::HeadlessClearRecords();
    }
    void TearDown() override {
        while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
        AppServices() = ShellServices{};
        AppGetHooks().currentPicture = nullptr;
        room.Close();
        App() = AppState{};
    }
    // A Windows path in the test's folder.
    std::string PathOf(const char* name) const {
        return winlayer::WinPathFromHost(folder + "/" + name);
    }
    // A new 480 x 360 RGB picture, current; null when it could not be made.
    static PictureDoc* NewPicture() {
        return PicNew(480, 360, 50, kPixRgb) ? PicWndCurrentDoc() : nullptr;
    }
    // Paints the whole page of the current picture in one colour as one undo step.
    static void PaintPage(uint8_t r, uint8_t g, uint8_t b) {
        ColorRecord colour{};
        colour.red = r;
        colour.green = g;
        colour.blue = b;
        ColorsConvert(&colour, &colour, kColorModelRgb);
        PaintOperation op;
        PaintOpInitColor(&op, &colour, 255, 0);
        PaintOpApply(PicWndCurrentDoc(), &op, 30300);
    }
    // The page pixel as 0xRRGGBB.
    static uint32_t PagePixel(PictureDoc* doc, int x, int y) {
        const uint8_t* p = FrameGetPixelPtr(DocPageImage(doc), x, y, 0);
        return p ? uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] : 0xFFFFFFFFu;
    }
};
