/*
 * Edits a working copy of the current slot's four indexes and previews them as a running
 * transition. A slider command stores the new position and, except for the delay, marks a preview
 * as requested and invalidates the preview control; the paint hook then draws the slot's own
 * picture and runs the transition over it. A one-shot timer brings the first picture back
 * afterwards. Saving is the only step that copies the values into the slot record, and it must
 * wait until no transition runs, because the run still uses the bitmaps and the control.
 */
#include "rooms/show_settings.h"

#include "codecs/resource_images.h"
#include "codecs/tiff_reader.h"
#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/ui_draw.h"
#include "core/ui_window.h"
#include "image/frame.h"
#include "image/gdi_frames.h"
#include "media/sound.h"
#include "media/transition.h"
#include "rooms/show_slots.h"
#include "rooms/show_state.h"
#include "rooms/show_tables.h"
#include "ui/control_protocol.h"
#include "ui/dialog_registry.h"
#include "ui/hints.h"
#include "ui/image.h"
#include "ui/slider.h"
#include "win/win32.h"

namespace {

constexpr int kSettingsDialog = 4104, kPicture = 6147, kPreview = 6149;
constexpr int kTransitionSlider = 6150, kSpeedSlider = 6151, kSoundSlider = 6152,
              kDelaySlider = 6153, kSave = 6155, kLastSlotPicture = 6154;
constexpr UINT_PTR kBackTimer = 13;
constexpr UINT kBackMs = 500;
constexpr LONG kTrackColour = 0x023399CC, kTickColour = 0x02000000;

// One static instance serves the dialog. requested is set from the moment a preview is asked for
// until RunPreview ends; reposted marks that a slider command has already been posted again during
// that time. The dialog owns both bitmaps, and SaveAndClose deletes them.
struct SettingsDialog {
    HWND dialog;
    int requested, reposted;
    HBITMAP before, after;
    int transition, speed, sound, delay;
};

SettingsDialog& Settings() {
    static SettingsDialog state{};
    return state;
}

HBITMAP ThumbnailBitmap(const char* path, const RECT& client) {
    // The box has inclusive edges, hence the -1: a client area 100 wide and 80 high gives 0..99
    // and 0..79.
    InclusiveRect box{0, 0, client.right - 1, client.bottom - 1};
    ImageFrame* frame =
        TiffReadStream(-1, path, -1, nullptr, 1, &box, 0, nullptr, nullptr, nullptr);
    if (!frame) return nullptr;
    HBITMAP bitmap = GdiFrameToBitmap(frame, nullptr);
    FrameFree(frame);
    return bitmap;
}

// The picture the preview changes to: the next filled slot's, or the program's own picture when
// the slot is the only one.
HBITMAP AfterBitmap(HWND control) {
    int slot = ShowGetSlot();
    int next = ShowNextFilledSlot((slot + 1) % kShowSlots);
    // The search starts one past the current slot and wraps, so slot 23 starts at 0. It returns
    // the current slot itself when no other is filled, and -1 when none is.
    if (next < 0 || next == slot) return ResImgLoadBitmapById(App().instance, kLastSlotPicture);
    RECT client;
    GetClientRect(control, &client);
    return ThumbnailBitmap(ShowSlots()[next].thumbnail, client);
}

void RunPreview(HWND control) {
    SettingsDialog& s = Settings();
    TransSetBusy();
    HintHide();
    // The picture is loaded at the first preview and kept for later ones. If loading fails it
    // stays null, the run is skipped and the next request tries again.
    if (!s.after) s.after = AfterBitmap(control);
    if (s.after) {
        RECT client;
        GetClientRect(control, &client);
        if (const char* name = ShowSoundName(s.sound)) SndPlayNamed(name, kSndLoop);
        HDC target = GetDC(control);
        HDC source = CreateCompatibleDC(target);
        HGDIOBJ old = SelectObject(source, s.after);
        TransitionState state{};
        state.width = client.right;
        state.height = client.bottom;
        ShowGetTransitionEngine().run(ShowTransitionCode(s.transition, s.speed), target, source,
                                      App().instance, &state);
        // A bitmap must not be deleted while selected into a device context, so the old one goes
        // back before the context is deleted and s.after stays free for SaveAndClose to delete.
        SelectObject(source, old);
        DeleteDC(source);
        ReleaseDC(control, target);
        SndStopAll();
        // The final picture stays for 500 ms until WM_TIMER repaints the control. When no timer
        // can be set, the repaint is asked for at once, so that the preview still returns to the
        // first picture.
        if (IsWindow(s.dialog) && !SetTimer(s.dialog, kBackTimer, kBackMs, nullptr))
            InvalidateRect(control, nullptr, FALSE);
    }
    // These marks are cleared even when there was no picture to show; otherwise RequestPreview
    // would take each later request for a second one and merely stop the engine.
    TransClearBusy();
    s.requested = 0;
    s.reposted = 0;
}

// Hooked into the preview control. For WM_PAINT, value carries the device context to draw in.
void PreviewHook(HWND control, LPARAM value, UINT message) {
    SettingsDialog& s = Settings();
    if (message == WM_PAINT) {
        HDC dc = reinterpret_cast<HDC>(value);
        if (s.before && dc) {
            RECT client;
            GetClientRect(control, &client);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(memory, s.before);
            BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
        // The run starts only after the first picture has been drawn, since the transition works
        // on what is on screen. requested stays set during a run, so the busy test keeps a paint
        // arriving meanwhile from starting a nested one.
        if (s.requested && !TransIsBusy()) RunPreview(control);
    } else if (message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK) {
        // A click replays the preview by imitating the transition slider: the zero high word
        // passes the notification test in Command, which reads the unchanged position again and
        // requests a preview.
        PostMessage(s.dialog, WM_COMMAND, kTransitionSlider, 0);
    }
}

// A preview already asked for stops the running one; the command comes again, once, so that the
// latest value is shown next.
void RequestPreview(HWND dialog, WPARAM wParam, LPARAM lParam) {
    SettingsDialog& s = Settings();
    if (s.requested) {
        ShowGetTransitionEngine().stop();
        if (!s.reposted) {
            s.reposted = 1;
            PostMessage(dialog, WM_COMMAND, wParam, lParam);
        }
        return;
    }
    // Nothing runs here. The mark has to be set before the paint arrives, because PreviewHook
    // looks at it to decide whether to run.
    s.requested = 1;
    InvalidateRect(GetDlgItem(dialog, kPreview), nullptr, FALSE);
}

// maximum is the highest index, not the count: 50 transitions give a slider from 0 to 49.
void SetupSlider(HWND dialog, int id, int value, int maximum, WPARAM ticks) {
    CtlSliderSetup(dialog, id, value, 0, maximum);
    HWND slider = GetDlgItem(dialog, id);
    SendMessage(slider, kSliderSetTicks, 0, static_cast<LPARAM>(ticks));
    SetWindowLong(slider, kSliderTrackColorLong, kTrackColour);
    SetWindowLong(slider, kSliderTickColorLong, kTickColour);
}

void Init(HWND dialog) {
    SettingsDialog& s = Settings();
    // The state outlives the dialog, so it is reset for each opening. This overwrites the bitmap
    // handles without deleting them and relies on SaveAndClose having released those of the
    // previous dialog.
    s = SettingsDialog{};
    s.dialog = dialog;
    TransClearBusy();
    UiCenterWindow(dialog);
    const ShowSlotRecord& slot = ShowSlots()[ShowGetSlot()];
    // The sliders work on clamped copies; the record itself is unchanged until SaveAndClose.
    s.transition = ShowClampIndex(slot.transition, kShowTransitions);
    s.speed = ShowClampIndex(slot.speed, kShowSpeeds);
    s.sound = ShowClampIndex(slot.sound, kShowSounds);
    s.delay = ShowClampIndex(slot.delay, kShowDelays);
    SetupSlider(dialog, kTransitionSlider, s.transition, kShowTransitions - 1, 0x10004);
    SetupSlider(dialog, kSpeedSlider, s.speed, kShowSpeeds - 1, 1);
    SetupSlider(dialog, kSoundSlider, s.sound, kShowSounds - 1, 0x10004);
    SetupSlider(dialog, kDelaySlider, s.delay, kShowDelays - 1, 0x10004);
    if (HWND picture = GetDlgItem(dialog, kPicture)) SetWindowWord(picture, kToyOpaqueWord, 1);
    HWND preview = GetDlgItem(dialog, kPreview);
    ImageFrame* frame = slot.thumbnail[0] ? TiffReadFile(slot.thumbnail, -1, nullptr, 0) : nullptr;
    if (frame) {
        s.before = GdiFrameToBitmap(frame, nullptr);
        FrameFree(frame);
    }
    // Without a first picture no hook is set, and as PreviewHook is the sole caller of RunPreview,
    // no transition is shown; the sliders still store their values.
    if (s.before) CtlImageSetHook(preview, PreviewHook);
    InvalidateRect(preview, nullptr, FALSE);
}

void SaveAndClose(HWND dialog, WPARAM wParam, LPARAM lParam) {
    SettingsDialog& s = Settings();
    // A running transition is told to stop and the same command is posted again, so that saving
    // and closing happen on a later pass, after RunPreview has finished with the bitmaps.
    if (TransIsBusy()) {
        ShowGetTransitionEngine().stop();
        PostMessage(dialog, WM_COMMAND, wParam, lParam);
        return;
    }
    KillTimer(dialog, kBackTimer);
    ShowSlotRecord& slot = ShowSlots()[ShowGetSlot()];
    slot.transition = s.transition;
    slot.speed = s.speed;
    slot.sound = s.sound;
    slot.delay = s.delay;
    ShowSaveSlots();
    // The hook goes first, so that a late paint cannot draw from a bitmap deleted below.
    if (HWND preview = GetDlgItem(dialog, kPreview)) CtlImageSetHook(preview, nullptr);
    for (HBITMAP* bitmap : {&s.before, &s.after}) {
        if (*bitmap) DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
    DlgClose(dialog, 1);
}

INT_PTR Command(HWND dialog, WPARAM wParam, LPARAM lParam) {
    SettingsDialog& s = Settings();
    int id = LOWORD(wParam);
    if (id == kSave) {
        SaveAndClose(dialog, wParam, lParam);
        return 1;
    }
    // Only commands with a zero notification code count as slider changes; the save button above
    // is accepted with any code.
    if (HIWORD(wParam) != 0) return 0;
    int* value = id == kTransitionSlider ? &s.transition
                 : id == kSpeedSlider    ? &s.speed
                 : id == kSoundSlider    ? &s.sound
                 : id == kDelaySlider    ? &s.delay
                                         : nullptr;
    if (!value) return 0;
    *value = static_cast<int>(SendMessage(GetDlgItem(dialog, id), kSliderGetPos, 0, 0));
    // The delay does not affect how the transition runs, so it is stored without a preview.
    if (id != kDelaySlider) RequestPreview(dialog, wParam, lParam);
    return 1;
}

} // namespace

INT_PTR CALLBACK ShowSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: Init(dialog); return 1;
    case WM_COMMAND: return Command(dialog, wParam, lParam);
    case WM_TIMER:
        if (wParam != kBackTimer) return 0;
        KillTimer(dialog, kBackTimer);
        // With a new preview pending, its own invalidation repaints the control, so the return to
        // the first picture is skipped.
        if (!Settings().requested) {
            HintHide();
            InvalidateRect(GetDlgItem(dialog, kPreview), nullptr, FALSE);
        }
        return 1;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // The seven colour messages are consecutive, so the difference is a control type from 0 to
        // 6; WM_CTLCOLORDLG gives 4. The brush is returned directly, as Windows expects from a
        // dialog procedure for these messages.
        return reinterpret_cast<INT_PTR>(UiCtlColor(reinterpret_cast<HDC>(wParam), dialog,
                                                    reinterpret_cast<HWND>(lParam),
                                                    static_cast<int>(message - WM_CTLCOLORMSGBOX)));
    case WM_SETCURSOR:
        if (AppGetHooks().setCursorHint)
            AppGetHooks().setCursorHint(reinterpret_cast<HWND>(wParam), lParam, kSettingsDialog);
        return 0;
    // Reports the background as handled, so that the default erase does not fill it.
    case WM_ERASEBKGND: return 1;
    default: return 0;
    }
}
