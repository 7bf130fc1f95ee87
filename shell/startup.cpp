/*
 * Brings the program up, runs the message loop and takes everything down again. WinMain either
 * raises a copy that is already running or lets StartSteps build the program in a fixed order,
 * since later steps use what earlier ones made: the display, for one, needs both the scratch block
 * and the main window. What exists is recorded in App() and AppGetResources(). AppShutdown goes by
 * those records, so the same routine serves a normal end and a start that broke off half way.
 */
#include "shell/startup.h"

#include <cstring>

#include "core/app_state.h"
#include "core/memory.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/settings_options.h"
#include "core/settings_shared.h"
#include "core/string_res.h"
#include "core/strings.h"
#include "core/warnings.h"
#include "document/picture_window.h"
#include "image/display.h"
#include "image/frame.h"
#include "image/palette.h"
#include "resources/resource.h"
#include "rooms/room_background.h"
#include "rooms/room_manager.h"
#include "shell/addons_list.h"
#include "shell/bind_services.h"
#include "shell/main_window.h"
#include "shell/message_loop.h"
#include "shell/services.h"
#include "shell/work_folder.h"
#include "ui/control_classes.h"
#include "ui/hint_balloon.h"
#include "win/win32.h"

namespace {

constexpr size_t kScratchBytes = 65536;
constexpr size_t kBrushSlotBytes = 3288;
constexpr char kMainClass[] = "ROOT_MAIN";
constexpr char kSetupFile[] = "DAUBEL2.INI";
constexpr char kDataModule[] = "ROOT.EXE";
constexpr char kClipboardFormat[] = "QUILLMOOR_BRIVORA";

// A block size in bytes and the number of such blocks to reserve. 480 x 360 x 3 gives 518400; 640
// x 480 = 307200 pixels, a 40-byte header and 256 x 4 = 1024 bytes of colours give 308264.
struct Reserve {
    int32_t size;
    int count;
};
// A 480x360 RGB picture, a 640x480 8-bit picture with its header and colour table, and the small
// blocks asked for most often.
constexpr Reserve kReserves[] = {{518400, 2}, {308264, 2}, {1440, 3}, {480, 2}};

// Start-up failed: release what exists; the process ends with 0.
int Fail() {
    AppShutdown();
    return 0;
}

// Step 1: another copy owns the desktop; raise it.
bool RaiseRunningCopy() {
    HWND running = FindWindow(kMainClass, nullptr);
    if (!running) return false;
    if (IsIconic(running))
        ShowWindow(running, SW_SHOWNORMAL);
    else
        BringWindowToTop(running);
    return true;
}

// Step 4: the image library's shared block, asked for twice.
bool TakeSharedBuffers() {
    FrameQuarters quarters;
    if (!FrameSharedBuffers(&quarters) && !FrameSharedBuffers(&quarters)) return false;
    // Remembered for AppShutdown, which gives the block back, by a call with null, when this flag
    // is set.
    AppGetResources().sharedBuffers = 1;
    return true;
}

bool ReserveBlocks() {
    for (const Reserve& r : kReserves)
        for (int i = 0; i < r.count; ++i)
            if (!MemReserve(r.size, 1, 0)) return false;
    return true;
}

// Step 9: the folder of the setup file's data module, without the file name.
bool ReadCdFolder(char* folder) {
    char location[MAX_PATH + 1] = "";
    // The setup file is named without a path, so Windows looks for it in its own folder. A longer
    // value is cut to 260 characters, one more than a path may have, which is how the test below
    // recognises it.
    GetPrivateProfileString("Setup", "CDEXELocation", "", location, sizeof location, kSetupFile);
    if (std::strlen(location) >= MAX_PATH) location[0] = 0; // over-long: not installed
    PathStripFileName(location);
    std::strcpy(folder, location);
    return folder[0] != 0;
}

bool DataModulePresent(const char* folder) {
    char path[MAX_PATH];
    if (!PathJoin(path, sizeof path, folder, kDataModule)) return false;
    WIN32_FIND_DATA found;
    HANDLE search = FindFirstFile(path, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

// Step 10: asks for the CD until the data module is there; false when the user gives up.
bool WaitForCd(const char* folder) {
    // Keeps Windows from showing its own error box when the drive is empty, so that the program's
    // retry question appears instead. The old mode is put back whether the data module was found
    // or the user gave up.
    UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    bool present = DataModulePresent(folder);
    while (!present) {
        char text[512];
        AppLoadString(ResProgramModule(), IDS_CD_MISSING, text, sizeof text);
        if (MessageBox(nullptr, text, App().caption, MB_ICONEXCLAMATION | MB_RETRYCANCEL) !=
            IDRETRY)
            break;
        present = DataModulePresent(folder);
    }
    SetErrorMode(mode);
    return present;
}

// Step 11: the CD folder with its backslash, upper case, and the data module loaded from it.
bool LoadDataModule(const char* folder) {
    AppState& app = App();
    char cd[MAX_PATH], path[MAX_PATH];
    std::strcpy(cd, folder);
    if (!PathAddBackslash(cd, sizeof cd)) return false;
    StrToUpper(cd);
    if (!PathJoin(path, sizeof path, cd, kDataModule)) return false;
    app.dataModule = LoadLibraryEx(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!app.dataModule) return false;
    std::strcpy(app.cdFolder, cd);
    return true;
}

void MakeDrawingObjects() {
    AppState& app = App();
    app.grayBrush = CreateSolidBrush(RGB(128, 128, 128));
    app.lightGrayBrush = CreateSolidBrush(RGB(192, 192, 192));
    // CreateBitmap expects rows padded to 16 bits, hence one WORD for a row of 8 pixels.
    static const WORD kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    if (HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kChecker)) {
        app.patternBrush = CreatePatternBrush(pattern);
        // The brush does not depend on the bitmap once it is made, so the bitmap can go at once.
        DeleteObject(pattern);
    }
    app.grayPen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    app.lightGrayPen = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
}

// Takes the handle by reference to clear it, so that the shutdown can pass over an object that was
// never made or is already gone.
template <typename T> void DeleteDrawingObject(T& object) {
    if (object) DeleteObject(object);
    object = nullptr;
}

bool MakeDisplay() {
    AppResources& res = AppGetResources();
    HDC dc = GetDC(App().mainWindow);
    App().display = DispCreate(dc, static_cast<uint8_t*>(res.scratchBlock), 1, 1);
    ReleaseDC(App().mainWindow, dc);
    return App().display != nullptr;
}

void ApplyEarlySettings() {
    const EarlySettings& early = CfgShared().early;
    FrameSetMemoryReserve(early.frameReserveKb);
    DispSetGamma(App().display, early.gamma[0], early.gamma[1], early.gamma[2]);
}

// kFailed: start-up ends and releases what exists; kFailedBeforeState: it ends before anything
// was made.
enum StartResult { kStarted, kFailed, kFailedBeforeState };

StartResult NoMemory(StartResult result) {
    MsgWarning(IDS_NO_MEMORY_OPERATION);
    return result;
}

// Steps 2 to 31.
StartResult StartSteps(HINSTANCE instance) {
    AppState& app = App();
    ShellServices& services = AppServices();
    AppResources& res = AppGetResources();
    app.instance = instance;
    app.paintingMode = 0;
    app.platform = AppPlatformFromVersion(GetVersion());
    AppBindCoreServices();
    // Has to come before the first test of a service below; with the members still null, those
    // steps would be passed over as if the services did not exist.
    AppBindShellServices();

    // WaitForCd loads its text through ResProgramModule and titles its box with app.caption, so
    // both are set up before the search for the CD.
    ResSetProgramModule(instance);
    ResUseProgramStrings();
    AppLoadString(instance, IDS_CAPTION, app.caption, sizeof app.caption);
    winlayer::CrtSrand(winlayer::CrtTime());
    // The one failure that ends without AppShutdown: no memory block, window class or window has
    // been made yet.
    if (!TakeSharedBuffers()) return NoMemory(kFailedBeforeState);

    if (!(res.scratchBlock = MemAlloc(kScratchBytes))) return NoMemory(kFailed);
    if (!ReserveBlocks()) return NoMemory(kFailed);
    if (!AppRegisterClasses(instance)) return kFailed;

    GetModuleFileName(nullptr, app.programFolder, sizeof app.programFolder);
    PathStripFileName(app.programFolder);
    PathAddBackslash(app.programFolder, sizeof app.programFolder);

    char cd[MAX_PATH];
    if (!ReadCdFolder(cd)) {
        MsgWarning(IDS_NOT_INSTALLED);
        return kFailed;
    }
    if (!WaitForCd(cd) || !LoadDataModule(cd)) return kFailed;

    // An add-ons path that does not fit is not fatal: the folder becomes an empty string and the
    // start goes on.
    if (!PathJoin(app.addonsFolder, sizeof app.addonsFolder, app.programFolder, "Addons") ||
        !PathAddBackslash(app.addonsFolder, sizeof app.addonsFolder))
        app.addonsFolder[0] = 0;
    StrToUpper(app.addonsFolder);
    AppSettleWorkFolder();
    if (services.artistRegisterUninstall) services.artistRegisterUninstall(nullptr);
    AppRebuildAddons();

    app.clipboardFormat = RegisterClipboardFormat(kClipboardFormat);
    for (int i = 0; i < 3; ++i)
        res.accelerators[i] = LoadAccelerators(instance, MAKEINTRESOURCE(101 + i));

    // A frameless window over the whole primary screen, not shown until ShowWindow near the end.
    // AppMainWndProc already receives messages inside this call, while app.mainWindow is still
    // null.
    app.mainWindow = CreateWindowEx(0, kMainClass, nullptr, WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                                    GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                    nullptr, nullptr, instance, nullptr);
    if (!app.mainWindow) return kFailed;
    MakeDrawingObjects();
    res.labelSet = CfgGetInt("LabelSet", 12);
    if (!(res.brushSlots = MemAllocFlags(kBrushSlotBytes, GMEM_ZEROINIT))) return NoMemory(kFailed);
    if (services.strokeEngineInit) {
        // 1 makes the stroke buffers and 0, in AppShutdown, releases them. strokeBuffers is set
        // after success, so a failed make is not followed by a release.
        if (!services.strokeEngineInit(1)) return NoMemory(kFailed);
        res.strokeBuffers = 1;
    }
    if (!MakeDisplay()) return NoMemory(kFailed);
    SetWindowText(app.mainWindow, app.caption);
    CfgLoadOptions(1);
    ApplyEarlySettings();
    if (services.sndStartup) services.sndStartup();
    res.upZoom = CfgGetInt("upZoom", 0);
    if (services.printGetDefaultPrinter) services.printGetDefaultPrinter();
    if (services.showInitState) services.showInitState();
    if (!RoomMakeBackgroundHeader()) return kFailed;
    // Comes before the RoomGoTo below, where noTheme chooses between the sign-in room and the
    // opening room.
    CfgLoadOptions(0);
    ShowWindow(app.mainWindow, SW_SHOWNORMAL);
    UpdateWindow(app.mainWindow);
    SetFocus(app.mainWindow);
    RoomGoTo(instance, CfgOptions().noTheme ? kRoomSignIn : kRoomOpening, kRoomFolderCd);
    return kStarted;
}

} // namespace

AppResources& AppGetResources() {
    static AppResources resources{};
    return resources;
}

// Has to succeed before the main window is created from its class. A failure of the main class or
// the picture window class ends the start; the result of CtlRegisterClasses is not tested.
int AppRegisterClasses(HINSTANCE instance) {
    WNDCLASS main{};
    main.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    main.lpfnWndProc = AppMainWndProc;
    main.hInstance = instance;
    main.hIcon = LoadIcon(instance, MAKEINTRESOURCE(100));
    main.hCursor = LoadCursor(instance, MAKEINTRESOURCE(kCursorOpenHand));
    main.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // RaiseRunningCopy searches for this same class name, which is how a second copy finds the
    // first.
    main.lpszClassName = kMainClass;
    if (!RegisterClass(&main)) return 0;
    if (!PicWndRegisterClass(instance)) return 0;
    CtlRegisterClasses(instance);
    return 1;
}

// May run after a start that stopped part of the way, so the handles and blocks kept in App() and
// AppGetResources() are tested before their release and cleared after it.
void AppShutdown() {
    AppState& app = App();
    AppResources& res = AppGetResources();
    ShellServices& services = AppServices();
    if (services.printFreePrinter) services.printFreePrinter();
    if (res.sharedBuffers) FrameSharedBuffers(nullptr);
    res.sharedBuffers = 0;
    HintFree();
    RoomLoadBackground(0, nullptr, kRoomFolderCd);
    RoomFreeBackgroundObject();
    DeleteDrawingObject(app.grayBrush);
    DeleteDrawingObject(app.lightGrayBrush);
    DeleteDrawingObject(app.patternBrush);
    DeleteDrawingObject(app.grayPen);
    DeleteDrawingObject(app.lightGrayPen);
    if (services.brushFree) services.brushFree();
    if (res.brushSlots) MemFree(res.brushSlots);
    res.brushSlots = nullptr;
    if (res.strokeBuffers && services.strokeEngineInit) services.strokeEngineInit(0);
    res.strokeBuffers = 0;
    // The display context holds the scratch block as its band buffer: it goes first.
    if (App().display) DispDestroy(App().display);
    App().display = nullptr;
    // The display palette is made on the first palette question of the main window.
    PalDeleteDisplayPalette();
    if (res.scratchBlock) MemFree(res.scratchBlock);
    res.scratchBlock = nullptr;
    for (HACCEL& table : res.accelerators) {
        if (table) DestroyAcceleratorTable(table);
        table = nullptr;
    }
    // Destroyed before the control classes are unregistered, because Windows refuses to unregister
    // a class that still has windows; child windows go with their parent.
    if (app.mainWindow && IsWindow(app.mainWindow)) DestroyWindow(app.mainWindow);
    app.mainWindow = nullptr;
    CtlUnregisterClasses(app.instance);
    MemReleaseAll();
    if (app.dataModule) FreeLibrary(app.dataModule);
    app.dataModule = nullptr;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (RaiseRunningCopy()) return 0;
    StartResult result = StartSteps(instance);
    // kFailed goes through Fail to release what was made; either kind of failure ends the process
    // with 0.
    if (result != kStarted) return result == kFailed ? Fail() : 0;
    MSG msg;
    while (AppGetMessage(&msg)) AppDispatchMessage(&msg);
    AppShutdown();
    // The quit message carries the exit code in wParam. msg is a local copy, so messages sent
    // during the shutdown do not change it.
    return static_cast<int>(msg.wParam);
}
