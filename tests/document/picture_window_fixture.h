// Picture windows in the painting-room stand-in: the program module as the instance, the
// "ROOT_IMAGE" class, the recording canvas handler as the live tool, the hook record's current
// picture answered by the picture windows, and a helper that opens a page image in a window.
// Every picture window and the display context are gone at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "core/app_hooks.h"
#include "core/snap_grid.h"
#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/marquee.h"
#include "document/picture_window.h"
#include "document/view_render.h"
#include "image/frame.h"
#include "painting_room_stand_in.h"
#include "program_module.h"
#include "toolkit/tool_state.h"
#include "win/headless.h"
#include "win/win32.h"

class PictureWindowTest : public ::testing::Test {
protected:
    PaintingRoomStandIn room;
    HINSTANCE instance = nullptr;
    int closeCommands = 0;

    void SetUp() override {
        instance = UseProgramModule();
        static bool registered = false;
        if (!registered) registered = PicWndRegisterClass(instance) != 0;
        ASSERT_TRUE(registered);
        AppGetHooks().currentPicture = PicWndCurrentPicture;
        DocGetServices() = DocServices{};
        *ToolGetState() = ToolState{};
        RecordingCanvas::Reset();
        RecordingCanvas::StrokeActive() = &ToolGetState()->strokeActive;
        ToolGetState()->liveHandler = RecordingCanvas::Handler;
        ToolGetState()->currentTool = 10100;
        GridSet(0, 0, 0, 1, 1);
        room.onCommand = [this](WPARAM command) {
            if (LOWORD(command) != 20007) return;
            ++closeCommands;
            if (keepOpenPictures) return;
            PicWndCloseDocuments(0, nullptr);
        };
        ASSERT_TRUE(room.Open(instance));
        winlayer::HeadlessDispatchAll();
        winlayer::HeadlessClearRecords();
    }
    void TearDown() override {
        while (HWND window = AppImageWndAt(0)) DestroyWindow(window);
        room.Close();
        ReleaseCapture();
        ViewReleaseDisplayContext();
        AppGetHooks().currentPicture = nullptr;
        *ToolGetState() = ToolState{};
        RecordingCanvas::Reset();
        RecordingCanvas::StrokeActive() = nullptr;
        GridSet(0, 0, 0, 1, 1);
        FrameSetCurrent(nullptr);
    }

    // An RGB page whose pixel (x, y) is (x, y, x + y) modulo 256.
    static ImageFrame* Gradient(int w = 480, int h = 360, int32_t type = kPixRgb) {
        ImageFrame* f = FrameCreate(type, w, h, 75);
        for (int y = 0; y < h; ++y) {
            uint8_t* row = FrameGetPixelPtr(f, 0, y, 1);
            for (int x = 0; x < w; ++x) {
                if (type == kPixRgb) {
                    row[3 * x] = uint8_t(x), row[3 * x + 1] = uint8_t(y),
                            row[3 * x + 2] = uint8_t(x + y);
                } else {
                    row[x] = uint8_t(x + y);
                }
            }
        }
        return f;
    }
    static uint32_t GradientPixel(int x, int y) {
        return (uint32_t(uint8_t(x)) << 16) | (uint32_t(uint8_t(y)) << 8) | uint8_t(x + y);
    }

    // Opens page in a new picture window and lets it paint; the window.
    HWND Open(ImageFrame* page, const char* title = nullptr) {
        const int before = AppImageWndCount();
        EXPECT_EQ(PicWndOpen(nullptr, title, page, kFileTypeArt, 10719, 1), 1);
        winlayer::HeadlessDispatchAll();
        EXPECT_EQ(AppImageWndCount(), keepOpenPictures ? before + 1 : 1);
        return AppImageWndAt(AppImageWndCount() - 1);
    }
    // Screen pixel at a point of the picture window (which sits at the client's origin).
    static uint32_t At(int x, int y) {
        return winlayer::HeadlessPixel(PaintingRoomStandIn::kClientX + x,
                                       PaintingRoomStandIn::kClientY + y);
    }

    bool keepOpenPictures = false; // command 20007 leaves the open pictures alone
};
