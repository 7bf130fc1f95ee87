/*
 * Turns the bitmaps, strings and offset tables of a clip module into sprites on an animation stage
 * and runs them in blocking loops. ToyClipBuild makes one sprite, gives it frames, offsets and a
 * script, then calls itself for the child clips; a top clip ends by starting its sound.
 * ToyClipPlayModal wraps such a build in a tick loop and disposes of stage and module, while
 * ToyPlayBitmapScript runs a single bitmap without a clip.
 */
#include "document/toy_clip.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "codecs/resource_images.h"
#include "core/app_hooks.h"
#include "core/string_res.h"
#include "core/strings.h"
#include "media/anim_stage.h"
#include "media/sound.h"
#include "win/win32.h"

namespace {

// The largest clip number whose children can still be numbered.
constexpr int kLastParentClip = (INT_MAX - 9) / 10;

// Frames count from 1, so clip 12, frame 3 gives "TIF_12C". Callers keep frame within
// kToyClipMaxFrames, since 27 would run past Z.
void FrameName(char* name, size_t size, int clip, int frame) {
    std::snprintf(name, size, "TIF_%i%c", clip, char('A' + frame - 1));
}

bool FrameExists(HMODULE module, int clip, int frame) {
    char name[32];
    FrameName(name, sizeof name, clip, frame);
    return FindResource(module, name, RT_BITMAP) != nullptr;
}

// The string's text, or false when the module has none (or the clip number is no string id).
bool ClipString(HMODULE module, int id, char* text, int size) {
    // Emptied first because ToyClipBuild ignores the result for the script: a clip number above
    // 0xFFFF, such as 111111, then gets an empty one.
    text[0] = 0;
    return id > 0 && id <= 0xFFFF && AppLoadString(module, UINT(id), text, size) > 0;
}

int ClipNumber(HMODULE module, int id, int fallback) {
    char text[32];
    return ClipString(module, id, text, sizeof text) ? StrToInt(text) : fallback;
}

int ChildCount(HMODULE module, int clip) {
    if (clip > kLastParentClip) return 0;
    // At the largest allowed clip, 214748363, first is 2147483631 and still fits an int. Counting
    // stops at the first gap: with clips 11, 12 and 14, clip 1 has two children.
    const int first = clip * 10 + 1;
    int count = 0;
    while (count < INT_MAX - first && FrameExists(module, first + count, 1)) ++count;
    return count;
}

int ConsecutiveFrames(HMODULE module, int clip) {
    int count = 0;
    while (count < kToyClipMaxFrames && FrameExists(module, clip, count + 1)) ++count;
    return count;
}

// The pairs of "OFF_<clip>", as many as the resource holds whatever its count says.
void ApplyOffsets(AnimStage* stage, int id, HMODULE module, int clip) {
    char name[32];
    std::snprintf(name, sizeof name, "OFF_%i", clip);
    HRSRC resource = FindResource(module, name, "OFFSETS");
    if (!resource) return;
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    if (!bytes || size < 2) return;
    // Joins two little-endian bytes, so the data needs no alignment; the cast restores the sign,
    // and FF FF becomes -1.
    auto word = [bytes](size_t at) { return int16_t(uint16_t(bytes[at] | bytes[at + 1] << 8)); };
    int count = word(0);
    // Two bytes hold the count and four each pair. A 12-byte resource has room for (12 - 2) / 4 =
    // 2 pairs, so a stated count of 5 is cut to 2.
    const int held = int((size - 2) / 4);
    if (count > held) count = held;
    if (count <= 0) return;
    std::vector<int16_t> pairs(size_t(count) * 2);
    for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = word(2 + i * 2);
    AnimSetFrameOffsets(stage, id, pairs.data(), count);
}

void StartClipSound(AnimStage* stage, int id, HMODULE module, int forPlayer) {
    char sound[256];
    if (!ClipString(module, kToyClipStringSound, sound, sizeof sound)) return;
    const int loop = ClipNumber(module, kToyClipStringLoop, 0);
    const int noRestart = ClipNumber(module, kToyClipStringNoRestart, 0);
    int flags = kSndKeep;
    if (loop) flags |= kSndLoop;
    if (forPlayer) flags |= kSndMixerQueue | kSndMark;
    SndPlayNamed(sound, flags);
    // The moving-toy player overrides the no-restart string, because ToyPlayerStart uses the
    // notification to start the sounds again.
    if (noRestart && !forPlayer) return;
    // The sound is replayed by its name: its channel goes to other sounds in turn.
    AnimSetNotify(stage, id, ToyClipReplaySound);
    // No other sound may start between SndPlayNamed and here, or SndLastChannel would give the
    // wrong channel. ToyClipReplaySound gets loop as value1 and the channel as value2.
    AnimSetNotifyData(stage, id, sound, loop, SndLastChannel());
}

bool LeftButtonDown() {
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
}

// One step of a modal play: the stage's tick and the mixer's feed.
void ModalTick(AnimStage* stage) {
    AnimTick(stage);
    SndPump();
}

} // namespace

void ToyClipReplaySound(int, const char* name, int value1, int value2) {
    if (name && name[0]) SndReplayNamed(value2, name, kSndKeep | (value1 ? kSndLoop : 0));
}

// Child numbers grow tenfold per level and ChildCount gives 0 past kLastParentClip, which ends the
// recursion: from clip 1 (1, 11, 111 and so on) it goes at most ten levels deep.
int ToyClipBuild(AnimStage* stage, int parentId, int clip, int x, int y, HMODULE module,
                 int forPlayer) {
    if (!stage || !module || clip <= 0) return 0;
    const bool top = parentId == 0;
    int frames = 0, children = 0;
    if (top) {
        frames = ClipNumber(module, kToyClipStringFrames, 1);
        children = ClipNumber(module, kToyClipStringChildren, 1);
    } else {
        frames = ConsecutiveFrames(module, clip);
    }
    if (frames > kToyClipMaxFrames) frames = kToyClipMaxFrames;
    const int childCount = ChildCount(module, clip);
    if (!top) children = childCount;

    int id = 0;
    bool failed = false;
    const POINT origin{x, y};
    for (int i = 1; i <= frames && !failed; ++i) {
        SndPump();
        char name[32];
        FrameName(name, sizeof name, clip, i);
        HBITMAP bitmap = ResImgLoadBitmap(module, name);
        // A later frame that does not load is left out. Without frame 1 there is no sprite, so the
        // next frame that does load makes the build fail.
        if (!bitmap) continue;
        if (i == 1)
            id = top ? AnimAddSprite(stage, bitmap, nullptr, &origin)
                     : AnimAddChildSprite(stage, parentId, bitmap, nullptr);
        else if (!id || !AnimAddFrame(stage, id, bitmap, nullptr))
            failed = true;
        DeleteObject(bitmap);
    }
    if (failed) return 0;
    if (id) {
        ApplyOffsets(stage, id, module, clip);
        char script[kToyClipScriptBytes];
        ClipString(module, clip, script, sizeof script);
        AnimSetScript(stage, id, script);
        // For a top clip this value is only a switch: non-zero builds the whole run that
        // ChildCount found, not that many children.
        if (children)
            for (int k = 1; k <= childCount; ++k)
                ToyClipBuild(stage, id, clip * 10 + k, 0, 0, module, forPlayer);
    }
    // Without a sprite no sound starts: nothing would be there to stop a looping one.
    if (top && id) StartClipSound(stage, id, module, forPlayer);
    return id;
}

void ToyClipPlayModal(HWND window, int x, int y, const char* moduleFile, int waitForClick,
                      HMODULE module, int spriteId, AnimStage* stage) {
    if (!stage) stage = AnimStageCreate();
    if (!stage) {
        if (module) FreeLibrary(module); // the caller's module is ours to free
        return;
    }
    if (!module && moduleFile)
        module = LoadLibraryEx(moduleFile, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        AnimStageDestroy(stage);
        return;
    }
    if (!spriteId) spriteId = ToyClipBuild(stage, 0, 1, x, y, module, 0);
    AnimRestartScripts(stage, spriteId);
    AppCurrentPicture picture{};
    if (AppCurrentPictureGet(&picture) && picture.window) UpdateWindow(picture.window);
    if (spriteId && AnimAttachWindow(stage, window)) {
        // noted is the button state that lets the play go on. With waitForClick and the button
        // held it is true, so the release ends the play; otherwise a button that is down ends it,
        // even before the first tick.
        const bool noted = waitForClick && LeftButtonDown();
        while (AnimIsBusy(stage, spriteId)) {
            if (LeftButtonDown() != noted) break;
            ModalTick(stage);
        }
    }
    AnimRemoveAll(stage);
    AnimStageDestroy(stage);
    SndStopAll();
    FreeLibrary(module);
}

void ToyPlayBitmapScript(HWND window, const RECT* rect, HMODULE module, int bitmapId,
                         AnimStage* stage, const char* script) {
    if (!window || !IsWindowVisible(window)) return;
    // own is set only for a stage made here, so the cleanup at the end leaves a caller's stage
    // alone.
    AnimStage* own = stage ? nullptr : AnimStageCreate();
    AnimStage* used = stage ? stage : own;
    if (!used) return;
    int id = 0;
    if (HBITMAP bitmap = ResImgLoadBitmapById(module, bitmapId)) {
        id = AnimAddSprite(used, bitmap, nullptr, nullptr);
        DeleteObject(bitmap);
    }
    if (id && AnimAttachWindow(used, window, rect)) {
        char errors[80];
        AnimRunScript(used, id, script ? script : "", errors, sizeof errors);
        while (AnimIsBusy(used, id) && !LeftButtonDown()) ModalTick(used);
    }
    if (own) {
        AnimRemoveAll(own);
        AnimStageDestroy(own);
    }
}
