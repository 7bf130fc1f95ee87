/*
 * Decides when the screen saver starts, steps, changes its clip and stops, all on one shared
 * SaverState. The message loop feeds SaverOnMessage, which compares the tick of the last activity
 * with the idle time and calls SaverStart, SaverStop and SaverStep; SaverFrameDue tells when the
 * next step is wanted. A stage that is not null means that a saver is running, even when no clip
 * could be built on it.
 */
#include "shell/saver.h"

#include <cstring>

#include "core/app_state.h"
#include "core/memory.h"
#include "core/paths.h"
#include "core/string_res.h"
#include "document/toy_clip.h"
#include "document/toy_player.h"
#include "media/anim_stage.h"
#include "media/sound.h"
#include "resources/resource.h"
#include "rooms/room_manager.h"
#include "shell/services.h"
#include "win/win32.h"

namespace {

constexpr size_t kSaverMemory = 409600;
// ShowCursor keeps a count, so a single call need not hide the pointer. The same number of calls
// in both directions leaves the count where it was.
constexpr int kCursorSteps = 20;
constexpr DWORD kModuleSwitch = 30000;
constexpr DWORD kNoActivity = 0xFFFFFFFFu;
// A running saver is stepped at this pace; its sprites keep their own timers within it.
constexpr DWORD kFramePace = 10;

// lastActivity starts as kNoActivity, so the idle clock does not run until a first activity
// message has been recorded.
SaverState& Saver() {
    static SaverState state{nullptr, nullptr, 60000, 0xFFFFFFFFu, 1, 1};
    return state;
}

// The painting room while a picture is up there, else the current room.
HWND HostWindow() {
    if (App().paintingUp && App().canvasHost) return GetParent(App().canvasHost);
    return RoomGetWindow();
}

bool IsActivity(UINT message) {
    switch (message) {
    case WM_PAINT:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: return true;
    default: return false;
    }
}

// Whether more than span milliseconds have gone since the last activity. The unsigned
// difference alone holds across the tick counter's wrap; "no activity yet" never expires.
bool IdleLongerThan(DWORD span, DWORD now) {
    DWORD last = Saver().lastActivity;
    return last != kNoActivity && now - last > span;
}

} // namespace

const SaverState& SaverGetState() {
    return Saver();
}

void SaverSetIdleTime(DWORD milliseconds) {
    Saver().idleTime = milliseconds;
}

void SaverEnable(int armed) {
    Saver().armed = armed;
}

int SaverIsEnabled() {
    return Saver().armed;
}

void SaverStart(int) {
    SaverState& s = Saver();
    if (ToyPlayerIsRunning() || s.stage) return;
    s.stage = AnimStageCreate();
    if (!s.stage) return;
    HWND host = HostWindow();
    // Returning here leaves s.stage set, so further starts do nothing until SaverStop clears it.
    if (!host || MemAvailable() < kSaverMemory || !AnimAttachWindow(s.stage, host)) return;
    s.armed = 1;
    for (int i = 0; i < kCursorSteps; ++i) ShowCursor(FALSE);
    char path[MAX_PATH];
    HMODULE module = SaverNextModule(path, sizeof path)
                         ? LoadLibraryEx(path, nullptr, LOAD_LIBRARY_AS_DATAFILE)
                         : nullptr;
    if (module) {
        if (const int id = ToyClipBuild(s.stage, 0, 1, 0, 0, module, 0)) {
            AnimRestartScripts(s.stage, id);
            s.clip = AnimFindSprite(s.stage, id);
        }
        FreeLibrary(module);
    }
    for (int i = 0; i < kCursorSteps; ++i) ShowCursor(TRUE);
}

void SaverStop() {
    SaverState& s = Saver();
    if (!s.stage) return;
    SndStopAll();
    AnimRemoveAll(s.stage);
    AnimStageDestroy(s.stage);
    s.stage = nullptr;
    s.clip = nullptr;
}

int SaverStep(int frame) {
    const SaverState& s = Saver();
    if (!s.stage || !s.clip || !s.armed) return frame;
    AnimTick(s.stage);
    return 0;
}

void SaverOnMessage(const MSG* msg, int got) {
    SaverState& s = Saver();
    // While the saver is disarmed or its idle time is 0, no activity is recorded and nothing is
    // started, stopped or stepped here.
    if (!s.armed || !s.idleTime) return;
    if (got && msg && IsActivity(msg->message)) {
        s.lastActivity = GetTickCount();
        SaverStop();
    }
    DWORD now = GetTickCount();
    if (!s.stage) {
        if (IdleLongerThan(s.idleTime, now)) {
            s.lastActivity = now;
            SaverStart(0);
        }
    } else if (IdleLongerThan(kModuleSwitch, now)) {
        // The switch restarts the clock; with the old tick, the next call would change the module
        // again.
        s.lastActivity = now;
        SaverStop();
        SaverStart(0);
    }
    SaverStep(0);
}

int SaverFrameDue(DWORD* tick) {
    const SaverState& s = Saver();
    if (!s.stage || !s.armed) return 0;
    const DWORD now = GetTickCount();
    // One more than the span, because IdleLongerThan asks for more than 30000. With lastActivity
    // 1000 the switch is due at 31001: at tick 5000 the frame at 5010 comes first, at tick 30995
    // the switch comes before the frame at 31005.
    DWORD due = s.lastActivity + kModuleSwitch + 1;
    // The signed difference keeps the comparison right when the tick counter wraps.
    if (s.clip && static_cast<int32_t>(due - (now + kFramePace)) > 0) due = now + kFramePace;
    *tick = due;
    return 1;
}

void SaverSetAnimation(AnimStage* stage, void* clip) {
    Saver().stage = stage;
    Saver().clip = clip;
}

int SaverNextModule(char* path, size_t size) {
    SaverState& s = Saver();
    char format[64], name[64];
    if (!path || !AppLoadString(ResProgramModule(), IDS_SAVER_MODULE, format, sizeof format))
        return 0;
    wnsprintf(name, sizeof name, format, s.moduleCounter);
    // The counter moves on before the path is joined, so a path that does not fit still uses up
    // its number.
    s.moduleCounter = s.moduleCounter >= 10 ? 1 : s.moduleCounter + 1;
    return PathJoin(path, size, App().cdFolder, name);
}
