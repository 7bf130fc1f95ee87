#include "shell/saver.h"

#include <cstring>

#include "core/app_state.h"
#include "core/paths.h"
#include "core/string_res.h"
#include "media/anim_stage.h"
#include "resources/resource.h"
#include "win/win32.h"

namespace {

SaverState& Saver() {
    static SaverState state{nullptr, nullptr, 60000, 0xFFFFFFFFu, 1, 1};
    return state;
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

int SaverStep(int frame) {
    const SaverState& s = Saver();
    if (!s.stage || !s.clip || !s.armed) return frame;
    AnimTick(s.stage);
    return 0;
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
    s.moduleCounter = s.moduleCounter >= 10 ? 1 : s.moduleCounter + 1;
    return PathJoin(path, size, App().cdFolder, name);
}
