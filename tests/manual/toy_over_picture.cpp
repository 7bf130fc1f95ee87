// Watch the moving-toy player by hand: a picture window in the painting-room stand-in holding a
// striped page with a round sticker marked as a moving toy, the page rendered as the stage's
// background and the sticker flown as a sprite by the image control's renderings (bound as start-up
// binds them), and the clip module given as the first argument walking over the picture. Not run
// by ctest. Escape or closing the window quits; a second argument quits after that many seconds.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "document/doc_objects.h"
#include "document/doc_services.h"
#include "document/mask_image.h"
#include "document/picture_window.h"
#include "document/toy_player.h"
#include "document/view_render.h"
#include "image/frame.h"
#include "painting_room_stand_in.h"
#include "program_module.h"
#include "shell/bind_services.h"
#include "win/win32.h"

namespace {

ImageFrame* StripedPage() {
    ImageFrame* page = FrameCreate(kPixRgb, 480, 360, 75);
    for (int y = 0; y < 360; ++y) {
        uint8_t* row = FrameGetPixelPtr(page, 0, y, 1);
        for (int x = 0; x < 480; ++x) {
            const bool stripe = ((x + y) / 24) % 2 == 0;
            row[3 * x] = stripe ? 250 : uint8_t(120 + x / 4);
            row[3 * x + 1] = stripe ? 230 : uint8_t(200 - y / 3);
            row[3 * x + 2] = stripe ? 140 : 255;
        }
    }
    return page;
}

// A green round sticker of 80 x 60 at (300, 200).
PictureObject* RoundSticker() {
    ImageFrame* image = FrameCreate(kPixRgb, 80, 60, 75);
    for (int y = 0; y < 60; ++y) {
        uint8_t* row = FrameGetPixelPtr(image, 0, y, 1);
        for (int x = 0; x < 80; ++x) row[3 * x] = 30, row[3 * x + 1] = 170, row[3 * x + 2] = 60;
    }
    MaskImage* mask = MaskCreate(nullptr, 80, 60, 0, 0);
    const InclusiveRect all{0, 0, 79, 59};
    MaskFillEllipse(mask, &all, 0);
    const InclusiveRect place{300, 200, 379, 259};
    PictureObject* sticker = ObjCreate(1, image, mask, &place, 0);
    sticker->kind = kObjectToy;
    return sticker;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: toy_over_picture CLIP-MODULE [SECONDS]\n");
        return 2;
    }
    const DWORD seconds = argc > 2 ? DWORD(std::atoi(argv[2])) : 0;
    HINSTANCE instance = UseProgramModule();
    AppBindCoreServices();
    PicWndRegisterClass(instance);
    PaintingRoomStandIn room;
    room.onCommand = [](WPARAM command) {
        if (LOWORD(command) == 20007) PicWndCloseDocuments(0, nullptr);
    };
    if (!room.Open(instance)) return 1;
    if (!PicWndOpen(nullptr, nullptr, StripedPage(), kFileTypeArt, 10719, 1)) return 1;
    HWND window = AppImageWndAt(0);
    PictureDoc* doc = PicWndCurrentDoc();
    PictureObject* sticker = RoundSticker();
    ObjListAppend(&doc->objects, sticker);
    PicWndRedrawRect(nullptr, 0);

    // As the toys tool starts the player: the picture without its toys as the background, then
    // each toy as a sprite and the clip.
    sticker->marked = 1;
    HBITMAP background = DocGetServices().renderPicture(window);
    sticker->marked = 0;
    if (!background || !ToyPlayerCapture(window, background)) return 1;
    std::printf("sticker flown: %d\n", ToyPlayerAddObject(sticker));
    std::printf("clip added: %d\n", ToyPlayerAddClip(60, 120, argv[1]));
    ToyPlayerStart();

    const DWORD start = GetTickCount();
    MSG msg;
    bool quit = false;
    while (!quit && IsWindow(room.main())) {
        if (seconds && GetTickCount() - start > seconds * 1000) break;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
                quit = true;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        ToyPlayerTick();
        Sleep(10);
    }
    ToyPlayerStop(window);
    sticker->marked = 0;
    while (HWND w = AppImageWndAt(0)) DestroyWindow(w);
    room.Close();
    ViewReleaseDisplayContext();
    return 0;
}
