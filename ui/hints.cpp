/*
 * Turns hint ids into balloon text and sound, with a delay before the first balloon. HintShow maps
 * the id, loads the text from the string module, the program or an add-on, and passes it to Queue,
 * which shows it at once while a balloon is up and otherwise stores it for a timer. Both paths
 * meet in Display, which applies the settings, draws and speaks. One static HintState holds the
 * pending hint, the timer and the source of the text.
 */
#include "ui/hints.h"

#include <cstring>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/settings_options.h"
#include "core/string_res.h"
#include "media/sound.h"
#include "media/transition.h"
#include "ui/hint_balloon.h"
#include "win/win32.h"

namespace {

constexpr int kPictureShowMaker = 16028;

HintState& Hints() {
    static HintState state{};
    return state;
}

void StopTimer() {
    HintState& h = Hints();
    if (h.timer) KillTimer(nullptr, h.timer);
    h.timer = 0;
}

void ClearPending() {
    HintState& h = Hints();
    h.pendingId = 0;
    h.pendingFlags = 0;
    h.pendingText[0] = 0;
}

int Draw(const char* text, int flags) {
    HintState& h = Hints();
    if (h.blocked) return 0;
    return HintDraw(text, flags, h.wide);
}

bool Suppressed(int flags) {
    // kHintEverywhere beats the other tests; kHintAlways overrides only the hints option, not an
    // inactive program or a running transition.
    if (flags & kHintEverywhere) return false;
    if (!App().active || TransIsBusy()) return true;
    return !CfgOptions().hints && !(flags & kHintAlways);
}

void Speak(UINT id) {
    // The first byte is either a marker or the start of an add-on's name; the unsigned cast keeps
    // a marker above 127 from turning negative.
    switch (static_cast<unsigned char>(Hints().moduleName[0])) {
    case kHintFromStrings: SndPlayId(static_cast<int>(id), 0); break;
    case kHintFromProgram: {
        HMODULE old = SndSetSource(App().instance);
        SndPlayId(static_cast<int>(id), 0);
        SndSetSource(old);
        break;
    }
    default: // the add-on named in the buffer speaks its own text
        if (auto load = AppGetHooks().addonLoad) {
            HMODULE module = load(Hints().moduleName);
            if (!module) break;
            HMODULE old = SndSetSource(module);
            SndPlayId(static_cast<int>(id), 0);
            SndSetSource(old);
            FreeLibrary(module);
        }
        break;
    }
}

void Display(const char* text, UINT id, int flags) {
    if (!text || Suppressed(flags)) {
        Draw(nullptr, flags);
        return;
    }
    // Draw returns 1 only for a new balloon, so repeating the same hint does not repeat the sound.
    if (Draw(text, flags) && id && !(flags & kHintSilent)) Speak(id);
}

void CALLBACK DelayDone(HWND, UINT, UINT_PTR, DWORD) {
    HintState& h = Hints();
    StopTimer();
    // Copied out first, because ClearPending empties the buffer that Display would read.
    char text[sizeof h.pendingText];
    lstrcpyn(text, h.pendingText, sizeof text);
    UINT id = h.pendingId;
    int flags = h.pendingFlags;
    ClearPending();
    Display(text, id, flags);
}

void Queue(const char* text, UINT id, int flags) {
    HintState& h = Hints();
    if (!text) {
        Draw(nullptr, flags);
        StopTimer();
        return;
    }
    if (HintGetBalloon().shown || (flags & kHintNow)) {
        Display(text, id, flags);
        return;
    }
    lstrcpyn(h.pendingText, text, sizeof h.pendingText);
    h.pendingId = id;
    h.pendingFlags = flags;
    // A running timer is not restarted: a second hint within the delay replaces the first and
    // appears when the first one's time is up.
    if (!h.timer) h.timer = SetTimer(nullptr, 0, kHintDelay, DelayDone);
}

// The text of id from the string module, or from the program with its string module switched in.
bool LoadText(UINT id, bool fromProgram) {
    HintState& h = Hints();
    HINSTANCE old = fromProgram ? ResSetStringModule(ResProgramModule()) : nullptr;
    const char* text = nullptr;
    int found = ResLoadString(id, &text) && text && *text;
    if (found) lstrcpyn(h.text, text, sizeof h.text);
    if (fromProgram) ResSetStringModule(old);
    return found;
}

// The text of id in the add-on module named in the buffer.
bool LoadAddonText(UINT id) {
    HintState& h = Hints();
    auto load = AppGetHooks().addonLoad;
    HMODULE module = load ? load(h.moduleName) : nullptr;
    if (!module) return false;
    h.text[0] = 0;
    // The text is copied into h.text, so the module can be released before the hint is shown.
    bool found = AppLoadString(module, id, h.text, sizeof h.text) > 0;
    FreeLibrary(module);
    return found;
}

} // namespace

const HintState& HintGetState() {
    return Hints();
}

UINT HintRemapId(UINT id, int* flags) {
    int mode = App().paintingMode;
    switch (id) {
    case 5015:
    case 5035:
        if (App().previousRoom == kPictureShowMaker) return id;
        return mode == 1 ? 5044 : 5043;
    // This case and the next write through flags, so it must not be null; the added kHintAlways
    // gets them past a hints option that is off.
    case 5040:
        *flags |= kHintAlways;
        if (mode == 1) return SndIsEnabled() ? 26074 : 26075;
        return SndIsEnabled() ? 26082 : 26083;
    case 5041:
        *flags |= kHintAlways;
        if (mode == 1) return CfgOptions().hints ? 26068 : 26069;
        return CfgOptions().hints ? 26076 : 26077;
    default: break;
    }
    // Neighbouring ids share the first one's hint, so 5053 becomes 5050, while 5058 and 5066 stay
    // as they are.
    if (id >= 5050 && id <= 5055) return 5050;
    if (id >= 5056 && id <= 5057) return 5056;
    if (id >= 5059 && id <= 5061) return 5059;
    if (id >= 5062 && id <= 5065) return 5062;
    return id;
}

void HintShow(UINT id, int flags) {
    if (!id) {
        HintHide();
        return;
    }
    id = HintRemapId(id, &flags);
    HintState& h = Hints();
    // HintDraw loads bitmaps only when none are there, so the wide ones must be freed before the
    // normal ones can be used.
    if (h.wide) {
        HintFree();
        HintCreateFont();
        h.wide = 0;
    }
    bool found = false;
    if (h.roomHook) {
        UINT textId = 0;
        std::memset(h.moduleName, 0, sizeof h.moduleName);
        // A hook that returns 0 ends the call with nothing queued, so a hint already waiting
        // stays.
        if (!h.roomHook(id, h.moduleName, sizeof h.moduleName - 1, &textId)) return;
        h.moduleName[sizeof h.moduleName - 1] = 0;
        unsigned char from = static_cast<unsigned char>(h.moduleName[0]);
        if (from == kHintFromStrings || from == kHintFromProgram)
            found = LoadText(textId, from == kHintFromProgram);
        else
            found = LoadAddonText(textId);
        id = textId;
    } else {
        h.moduleName[0] = static_cast<char>(kHintFromStrings);
        found = LoadText(id, false);
    }
    if (found) Queue(h.text, id, flags);
}

void HintShowText(const char* text, int flags) {
    Queue(text, 0, flags);
}

void HintHide() {
    HintState& h = Hints();
    if (h.blocked) return;
    StopTimer();
    ClearPending();
    HintDraw(nullptr, 0, h.wide);
}

void HintEnable(int on) {
    // Blocking does not remove a balloon: Draw and HintHide then do nothing, so call HintHide
    // first to clear the screen.
    Hints().blocked = !on;
}

void HintUseWide() {
    Hints().wide = 1;
}

void HintSetRoomHook(HintRoomHook hook) {
    Hints().roomHook = hook;
}

void HintClearRoomHook() {
    Hints().roomHook = nullptr;
}
