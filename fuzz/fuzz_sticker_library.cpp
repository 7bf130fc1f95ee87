// Any bytes as the sticker library of both painting sides: the stickers panel loads it, shows its
// caption and pictures, and places each of its sixteen stickers (in colour, then black and white)
// on a picture. A damaged library, picture or sticker gives the program's own pictures or no
// sticker, never a read outside the module or a broken object.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/extension_lists.h"
#include "core/string_res.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "image/pixel_types.h"
#include "isolated_home.h"
#include "resources/resource.h"
#include "toolkit/tool_state.h"
#include "tools/stickers_tool.h"
#include "ui/control_classes.h"
#include "win/headless.h"
#include "win/layer.h"
#include "win/win32.h"

extern const unsigned char kDaubelProgramModule[];
extern const size_t kDaubelProgramModuleSize;

namespace {

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefFrameProc(window, App().canvasHost, message, wParam, lParam);
}

// The program module, a main window with the picture windows' client, and a white picture.
PictureDoc* Start(const std::string& folder) {
    winlayer::SetProgramModuleImage(kDaubelProgramModule, kDaubelProgramModuleSize);
    HINSTANCE instance = GetModuleHandle(nullptr);
    ResSetProgramModule(instance);
    ResUseProgramStrings();
    CtlRegisterClasses(instance);
    PicWndRegisterClass(instance);
    AppGetHooks().currentPicture = PicWndCurrentPicture;
    MsgEnableWarnings(0);
    AppState& app = App();
    app.instance = instance;
    lstrcpyn(app.cdFolder, (winlayer::WinPathFromHost(folder) + "\\").c_str(), MAX_PATH);
    WNDCLASS wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = instance;
    wc.lpszClassName = "FuzzStickersMain";
    RegisterClass(&wc);
    app.mainWindow = CreateWindowEx(0, "FuzzStickersMain", "", WS_POPUP | WS_VISIBLE, 0, 0, 640,
                                    480, nullptr, nullptr, instance, nullptr);
    CLIENTCREATESTRUCT ccs{nullptr, 1000};
    app.canvasHost = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 10, 10, 480,
                                    360, app.mainWindow, nullptr, instance, &ccs);
    app.active = 1;
    ImageFrame* page = FrameCreate(kPixRgb, 480, 360, 75);
    if (!page) std::abort();
    for (int y = 0; y < 360; ++y) std::fill_n(FrameGetPixelPtr(page, 0, y, 1), 480 * 3, 255);
    if (PicWndOpen(nullptr, nullptr, page, kFileTypeArt, 10719, 1) != 1) std::abort();
    winlayer::HeadlessDispatchAll();
    return PicWndCurrentDoc();
}

void Panel(HINSTANCE instance, int mode, PictureDoc* doc) {
    App().paintingMode = mode;
    StickersGetState() = StickersState{};
    HWND panel =
        CreateDialogParam(instance, MAKEINTRESOURCE(kStickersPanel[mode - 1]), App().mainWindow,
                          reinterpret_cast<DLGPROC>(ToolStickersPanelProc), 0);
    if (!panel) return;
    ShowWindow(panel, SW_SHOW);
    UpdateWindow(panel);
    winlayer::HeadlessDispatchAll();
    for (int pass = 0; pass < (mode == 2 ? 2 : 1); ++pass) {
        if (pass == 1) SendMessage(panel, WM_COMMAND, IDC_STICKERS_BLACK_WHITE, 0);
        for (int id = IDC_STICKERS_FIRST; id <= IDC_STICKERS_LAST; ++id) {
            SendMessage(panel, WM_COMMAND, WPARAM(id), 0);
            // Moved at once: every sticker stays, and the next one is placed beside it.
            StickersGetState().pending = nullptr;
        }
    }
    winlayer::HeadlessDispatchAll();
    DestroyWindow(panel);
    if (PictureObject* first = DocFirstObject(doc)->next) DocDeleteObjects(doc, first, 0);
    winlayer::HeadlessDispatchAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool home = FuzzUseIsolatedHome();
    static const std::string folder = std::getenv("DAUBEL_HOME");
    static PictureDoc* const doc = Start(folder);
    (void)home;
    if (!doc) return 0;
    // The data set's lists name these two files for the first library of each side.
    for (const char* name : {"/STICKER1.LIB", "/STICKER2.LIB"})
        std::ofstream(folder + name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    ExtLoadList(0);
    Panel(App().instance, 1, doc);
    Panel(App().instance, 2, doc);
    return 0;
}
