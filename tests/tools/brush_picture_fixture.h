// A white 480 x 360 RGB picture open in a picture window of the painting-room stand-in, for the
// brush tests that draw into a real window: the outline cursor and the strokes that show as
// they go. Every picture window is gone at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "core/app_hooks.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "image/pixel_types.h"
#include "painting_room_stand_in.h"
#include "program_module.h"
#include "win/headless.h"
#include "win/win32.h"

struct BrushPicture {
    PaintingRoomStandIn room;
    HWND window = nullptr;
    PictureDoc* doc = nullptr;

    // 1 when the picture is open.
    bool Open() {
        HINSTANCE instance = UseProgramModule();
        static bool registered = false;
        if (!registered) registered = PicWndRegisterClass(instance) != 0;
        if (!registered) return false;
        AppGetHooks().currentPicture = PicWndCurrentPicture;
        if (!room.Open(instance)) return false;
        ImageFrame* white = FrameCreate(kPixRgb, 480, 360, 75);
        for (int y = 0; y < 360; ++y) std::memset(FrameGetPixelPtr(white, 0, y, 1), 255, 480 * 3);
        if (PicWndOpen(nullptr, nullptr, white, kFileTypeArt, 10719, 1) != 1) return false;
        winlayer::HeadlessDispatchAll();
        window = AppImageWndAt(0);
        PicWndActivate(window);
        doc = PicWndCurrentDoc();
        return window && doc;
    }
    ~BrushPicture() {
        while (HWND w = AppImageWndAt(0)) DestroyWindow(w);
        room.Close();
        AppGetHooks().currentPicture = nullptr;
    }
    UndoImage* Page() const { return &DocFirstObject(doc)->image; }
    // The screen pixel (0xRRGGBB) under a picture point.
    static uint32_t Screen(int32_t x, int32_t y) {
        ViewPictureToWindow(&x, &y);
        return winlayer::HeadlessPixel(PaintingRoomStandIn::kClientX + x,
                                       PaintingRoomStandIn::kClientY + y) &
               0xFFFFFF;
    }
};
