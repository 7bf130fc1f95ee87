/*
 * Keeps one static stage on which a picture's toys and clips move together, driven from outside by
 * ToyPlayerTick. Capturing and adding create the stage on demand through Stage, ToyPlayerStart
 * sets it running, and ToyPlayerDiscard tears it down so that the next capture begins with a new
 * one.
 */
#include "document/toy_player.h"

#include "document/doc_services.h"
#include "document/picture_object.h"
#include "document/toy_clip.h"
#include "media/anim_stage.h"
#include "media/sound.h"
#include "win/win32.h"

namespace {

constexpr int kTextObject = 2;

ToyPlayerState& Player() {
    static ToyPlayerState state{};
    return state;
}

AnimStage* Stage() {
    ToyPlayerState& s = Player();
    if (!s.stage) s.stage = AnimStageCreate();
    return s.stage;
}

} // namespace

const ToyPlayerState& ToyPlayerGetState() {
    return Player();
}

int ToyPlayerCapture(HWND window, HBITMAP bitmap) {
    return AnimSetBackground(Stage(), window, bitmap, 0);
}

void ToyPlayerStart() {
    AnimStage* stage = Stage();
    AnimResetTimers(stage);
    // ToyClipBuild was called with forPlayer set, so each clip with a sound has its replay
    // callback, which this call reaches.
    AnimNotifyAll(stage);
    Player().running = 1;
}

void ToyPlayerStop(HWND window) {
    if (Player().running) ToyPlayerDiscard(window);
}

void ToyPlayerDiscard(HWND window) {
    ToyPlayerState& s = Player();
    s.running = 0;
    if (!s.stage) return;
    auto render = DocGetServices().renderPicture;
    // The fresh picture must become the background before the sprites go and the stage repaints,
    // so that the window is left showing the picture without toys.
    if (HBITMAP picture = render ? render(window) : nullptr)
        AnimSetBackground(s.stage, window, picture, 0);
    AnimRemoveAll(s.stage);
    AnimRepaint(s.stage);
    AnimStageDestroy(s.stage);
    s.stage = nullptr;
}

int ToyPlayerAddObject(PictureObject* object) {
    if (!object) return 0;
    if (object->kind == kTextObject) return 1;
    AnimStage* stage = Stage();
    auto render = DocGetServices().renderObject;
    HBITMAP bitmap = render ? render(object) : nullptr;
    if (!bitmap) return 0;
    object->marked = 1;
    const POINT origin{object->rect.left, object->rect.top};
    const int id = AnimAddSprite(stage, bitmap, nullptr, &origin);
    AnimJump(stage, id, 0, 0);
    DeleteObject(bitmap);
    return 1;
}

int ToyPlayerAddClip(int x, int y, const char* moduleFile) {
    AnimStage* stage = Stage();
    HMODULE module =
        moduleFile ? LoadLibraryEx(moduleFile, nullptr, LOAD_LIBRARY_AS_DATAFILE) : nullptr;
    if (!stage || !module) return 0;
    const int id = ToyClipBuild(stage, 0, 1, x, y, module, 1);
    if (id) {
        AnimSetRestart(stage, id, 1);
        AnimRestartScripts(stage, id);
    }
    FreeLibrary(module);
    return id ? 1 : 0;
}

void ToyPlayerTick() {
    // Reads the field rather than calling Stage, so a tick does not create a stage.
    AnimTick(Player().stage);
    SndPump();
}

int ToyPlayerIsRunning() {
    return Player().running;
}
