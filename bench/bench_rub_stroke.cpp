// Rub to reveal: one mouse move of a rubbing stroke in the room's page (a 48-pixel dab into the
// cover's mask, the recomposite of the rubbed part of the page, the brush outline taken away and
// drawn again), 12 pixels a move as a child's hand goes at 150 moves a second. Beside it: one
// repaint of the whole page control, and memcpy of the page's 518,400 bytes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "codecs/bmp_writer.h"
#include "codecs/tiff_header.h"
#include "core/app_state.h"
#include "core/warnings.h"
#include "document/art_file.h"
#include "document/doc_objects.h"
#include "document/mask_image.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "games/rub.h"
#include "image/frame.h"
#include "rgb_picture.h"
#include "rooms/book_pages.h"
#include "rooms/room_background.h"
#include "tools/brush/stroke_paint.h"
#include "ui/control_classes.h"
#include "ui/dialog_registry.h"
#include "win/layer.h"
#include "win/win32.h"

// Builds a working room in a temporary folder, then times single mouse moves in it. Make writes a
// background and a covered page to disk, points the application state at them, opens the room and
// presses the button, so a stroke is already under way when timing starts. The timed work calls
// the picture hook directly, without the message queue, and keeps its position in the shared Room.
// Window classes have to be registered before their windows are made, and the button pressed
// before the first move.
extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace {

using namespace bench;

constexpr size_t kRowBytes = size_t(kWidth) * 3;

// Gives all three channels the same value, hence an even grey. The caller owns the frame.
ImageFrame* Filled(int w, int h, uint8_t value) {
    ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
    for (int y = 0; y < h; ++y) std::memset(FrameGetPixelPtr(f, 0, y, 1), value, size_t(w) * 3);
    return f;
}

struct Room {
    std::vector<uint8_t> rows = RgbPicture();
    // Takes its size from rows, so it must stay declared after it.
    std::vector<uint8_t> target = std::vector<uint8_t>(rows.size());
    HWND main = nullptr, room = nullptr, page = nullptr;
    int x = 100, step = 12;
};

std::shared_ptr<Room> Make() {
    auto r = std::make_shared<Room>();
    MsgEnableWarnings(0);
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array, not a
    // literal.
    char name[] = "/tmp/daubel-bench-rub-XXXXXX";
    const std::string host = mkdtemp(name);
    setenv("DAUBEL_HOME", host.c_str(), 1);
    const std::string folder = winlayer::WinPathFromHost(host);
    winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
    HINSTANCE program = GetModuleHandle(nullptr);
    AppState& app = App();
    app.instance = program;
    app.active = 1;
    CtlRegisterClasses(program);
    PicWndRegisterClass(program);
    RoomMakeBackgroundHeader();
    StrokeEngineInit(1);
    r->main = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                             nullptr, nullptr, nullptr);
    app.mainWindow = r->main;
    // An MDICLIENT window needs this structure as its creation parameter; 1000 is the id of its
    // first child.
    CLIENTCREATESTRUCT ccs{nullptr, 1000};
    app.canvasHost = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD, 10, 10, 480, 360, r->main,
                                    nullptr, nullptr, &ccs);

    // The room's background, and page 1: the test picture under a cover that shows everywhere.
    ImageFrame* background = Filled(640, 480, 200);
    BmpWriteFile((folder + "\\jokes.bmp").c_str(), nullptr, background, nullptr, kSaveRgb, 0);
    FrameFree(background);
    PictureDoc doc{};
    ImageFrame* picture = FrameCreate(kPixRgb, kWidth, kHeight, 75);
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(FrameGetPixelPtr(picture, 0, y, 1), &r->rows[size_t(y) * kRowBytes], kRowBytes);
    // The picture and the cover below now belong to doc and go with DocDeleteObjects once the file
    // is written; only the background is freed by hand.
    DocAddPageObject(&doc, picture, nullptr, nullptr);
    doc.width = kWidth, doc.height = kHeight;
    const InclusiveRect all{0, 0, kWidth - 1, kHeight - 1};
    ObjListAppend(&doc.objects, ObjCreate(1, Filled(kWidth, kHeight, 150),
                                          MaskCreate(nullptr, kWidth, kHeight, 1, 0), &all, 0));
    ArtWrite(&doc, (folder + "\\jokes_01.art").c_str(), kPicTypeArt, kSaveRgb, 1);
    DocDeleteObjects(&doc, nullptr, 0);

    lstrcpyn(app.cdFolder, (folder + "\\").c_str(), MAX_PATH);
    app.paintingMode = 2;
    app.currentRoom = kRoomRub;
    r->room = reinterpret_cast<HWND>(DlgOpen(3, program, r->main, kRoomRub, BookRubDlgProc));
    SendMessage(r->room, WM_COMMAND, 5026, 0);
    r->page = GetDlgItem(r->room, kBookPageImage);
    // The hook takes the point packed in one value, x in the low word and y in the high word. No
    // button-up follows, so the timed moves continue this stroke.
    RubPictureHook(r->page, MAKELPARAM(r->x, 180), WM_LBUTTONDOWN);
    if (!RubGetState().stroke) std::fprintf(stderr, "bench_rub_stroke: no stroke began\n");
    return r;
}

} // namespace

int main(int argc, char** argv) {
    AddCase("RubMove/48px", [] {
        std::shared_ptr<Room> r = Make();
        Comparison c;
        c.keep = {r};
        c.work = [r] {
            // Turns round before leaving 100 to 380, so each move is exactly 12 pixels: from 100
            // the last stop is 376, since 388 is too far, and the next is 364. At 100 it turns
            // again, to 112.
            if (r->x + r->step > 380 || r->x + r->step < 100) r->step = -r->step;
            r->x += r->step;
            RubPictureHook(r->page, MAKELPARAM(r->x, 180), WM_MOUSEMOVE);
        };
        // These are bare pointers into the Room's vectors, which c.keep holds alive.
        c.references.push_back({"memcpy", MemcpyRows(r->rows.data(), kRowBytes, r->target.data(),
                                                     kRowBytes, kRowBytes, kHeight)});
        c.references.push_back({"repaint", [r] {
                                    // Invalidating only marks the area; UpdateWindow sends
                                    // WM_PAINT at once, which puts the painting inside the timed
                                    // call.
                                    InvalidateRect(r->page, nullptr, FALSE);
                                    UpdateWindow(r->page);
                                }});
        // The 1.0 matters: 1 / 150 in integers would be 0. One move has about 6.7 ms.
        c.realSeconds = 1.0 / 150;
        c.goals.push_back({"of_repaint", 0.2});
        return c;
    });
    return Main(argc, argv);
}
