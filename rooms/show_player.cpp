/*
 * Plays the filled slots in a loop. Init opens the first slide, the first paint starts its toys
 * and the timer, and each tick or click runs NextSlide, which closes the old picture, opens the
 * next one and draws the transition between them. While a transition runs, leaving and pausing
 * only stop it and post their command again. Pausing kills the timer and stops toys and sound, and
 * resuming starts them again. The room's state is static and is reset at each entry.
 */
#include "rooms/show_player.h"

#include "core/app_state.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "media/sound.h"
#include "rooms/gallery.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "rooms/show_slots.h"
#include "rooms/show_state.h"
#include "rooms/show_tables.h"
#include "ui/hints.h"
#include "ui/image.h"
#include "win/win32.h"

namespace {

constexpr int kLeave = 6113, kSlide = 6114, kPause = 6145, kResume = 6146, kShowMaker = 16028;
constexpr char kProjector[] = "projector";

struct PlayerRoom {
    HWND window;
    // shown is the slot on the screen; next is where the search for the following filled slot
    // begins, and it wraps from the last slot to 0.
    int next, shown; // slots
    int armed;       // the slide timer runs
    int toysRunning;
    int firstPaintDone;
    int timerStarted;
};

PlayerRoom& Player() {
    static PlayerRoom state{};
    return state;
}

HWND Slide() {
    return GetDlgItem(Player().window, kSlide);
}

void Show(int id, int show) {
    if (HWND item = GetDlgItem(Player().window, id)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

int HasToy() {
    const PictureDoc* doc = PicWndCurrentDoc();
    if (!doc) return 0;
    for (const PictureObject* o = doc->objects.first; o; o = o->next)
        if (o->kind == kObjectToy && !o->hidden) return 1;
    return 0;
}

// toysRunning is set only after a real start, so StopToys does not call stop for toys that never
// ran.
void StartToys() {
    PlayerRoom& p = Player();
    if (!HasToy() || !GalleryGetToyCalls().start) return;
    GalleryGetToyCalls().start(Slide());
    p.toysRunning = 1;
}

void StopToys() {
    PlayerRoom& p = Player();
    if (p.toysRunning && GalleryGetToyCalls().stop) GalleryGetToyCalls().stop();
    p.toysRunning = 0;
}

// Clearing armed matters as much as killing the timer: a WM_TIMER already in the queue still
// arrives, and the window procedure ignores it because of this flag.
void KillSlideTimer() {
    PlayerRoom& p = Player();
    if (p.window) KillTimer(p.window, kShowSlideTimer);
    p.armed = 0;
}

void Arm(int slot) {
    PlayerRoom& p = Player();
    // The delay is in seconds, so 5 gives 5000 ms; a negative slot or a short delay is raised to
    // the minimum.
    int ms = slot >= 0 ? ShowSlots()[slot].delay * 1000 : 0;
    if (ms < kShowMinimumDelayMs) ms = kShowMinimumDelayMs;
    p.armed = SetTimer(p.window, kShowSlideTimer, ms, nullptr) != 0;
}

// More than one slot holds a picture.
int HasSeveralSlides() {
    int first = ShowNextFilledSlot(0);
    // With a single filled slot the search from the one after it comes round to the same slot, and
    // the answer is 0.
    return first >= 0 && ShowNextFilledSlot((first + 1) % kShowSlots) != first;
}

int OpenSlot(int slot) {
    PicOpenRequest request{kPicTypeArt, ShowSlots()[slot].picture, 0};
    return PicOpen(&request);
}

void NextSlide() {
    PlayerRoom& p = Player();
    // Stopped first so that no tick can start another change while this one is under way.
    KillSlideTimer();
    int slot = ShowNextFilledSlot(p.next);
    if (slot < 0) return; // nothing left to show: the show stops
    if (p.toysRunning) {
        StopToys();
        SndStopAll();
        // SndStopAll has also silenced the projector, so its loop is started again.
        SndPlayNamed(kProjector, kSndLoop);
    }
    SndPump();
    // The slide leaving goes first, as it is (the screen keeps it until the transition covers
    // it): opening the next one would otherwise keep its played toys' changes as a new picture.
    HWND control = Slide();
    CtlImageSetObject(control, nullptr);
    if (PictureDoc* old = PicWndCurrentDoc()) PicWndCloseDocuments(0, old);
    // A picture that can't be opened skips the transition, but the slot still counts as shown, so
    // the show moves on after its delay.
    PictureDoc* doc = OpenSlot(slot) ? PicWndCurrentDoc() : nullptr;
    if (doc) {
        CtlImageSetObject(control, doc->objects.first);
        if (HBITMAP bitmap = CtlImageRenderPicture(control)) {
            HintHide();
            // The sound, transition and speed come from the slide being left. p.shown still names
            // it, which is why it is updated only at the end.
            const ShowSlotRecord& leaving = ShowSlots()[p.shown];
            if (const char* name = ShowSoundName(leaving.sound)) SndPlayNamed(name, kSndLoop);
            RECT client;
            GetClientRect(control, &client);
            HDC target = GetDC(control);
            HDC source = CreateCompatibleDC(target);
            HGDIOBJ kept = SelectObject(source, bitmap);
            TransitionState state{};
            state.width = client.right;
            state.height = client.bottom;
            // Marks the time in which Leave and Command must stop the engine instead of acting at
            // once.
            TransSetBusy();
            ShowGetTransitionEngine().run(ShowTransitionCode(leaving.transition, leaving.speed),
                                          target, source, App().instance, &state);
            TransClearBusy();
            // The bitmap has to be out of the device context before it can be deleted.
            SelectObject(source, kept);
            DeleteDC(source);
            ReleaseDC(control, target);
            DeleteObject(bitmap);
        }
        InvalidateRect(control, nullptr, FALSE);
        SndStopAll();
        SndPlayNamed(kProjector, kSndLoop);
        StartToys();
        SndPump();
    }
    // The room may have been destroyed during the transition; a timer must not be set on a window
    // that is gone.
    if (!IsWindow(p.window)) return;
    if (!ShowPlayerIsPaused()) Arm(slot);
    p.shown = slot;
    p.next = (slot + 1) % kShowSlots;
}

void Init(HWND room) {
    PlayerRoom& p = Player();
    // The static state outlives the room, so what an earlier visit left is wiped before anything
    // reads it.
    p = PlayerRoom{};
    p.window = room;
    TransClearBusy();
    ShowSetPlayerOpen(1);
    ShowSetPlayerPaused(0);
    ShowLoadSlots();
    int first = ShowNextFilledSlot(0);
    if (first >= 0) {
        // The first slide is placed directly, with no transition, because there is no slide before
        // it.
        if (OpenSlot(first))
            if (PictureDoc* doc = PicWndCurrentDoc())
                CtlImageSetObject(Slide(), doc->objects.first);
        p.shown = first;
        p.next = (first + 1) % kShowSlots;
    }
    Show(kResume, 0);
    SndPlayNamed(kProjector, kSndLoop);
}

void Paint(HWND room) {
    PlayerRoom& p = Player();
    PAINTSTRUCT ps;
    if (HDC dc = BeginPaint(room, &ps)) RoomPaintBackground(dc);
    EndPaint(room, &ps);
    // Toys wait until the room's background has been painted once.
    if (!p.firstPaintDone) {
        p.firstPaintDone = 1;
        StartToys();
    }
    // The first delay also counts from the first paint, not from the loading. A show with one
    // slide gets no timer here.
    if (!p.timerStarted) {
        p.timerStarted = 1;
        if (HasSeveralSlides()) Arm(p.shown);
    }
}

void Leave(HWND room, WPARAM wParam, LPARAM lParam) {
    // During a transition this call can be nested inside NextSlide. The engine is told to stop and
    // the command is posted again, so the pictures are closed only after NextSlide has returned.
    if (TransIsBusy()) {
        ShowGetTransitionEngine().stop();
        PostMessage(room, WM_COMMAND, wParam, lParam);
        return;
    }
    KillSlideTimer();
    StopToys();
    SndStopAll();
    // The control lets go of the picture's objects before the document that holds them is closed.
    CtlImageSetObject(Slide(), nullptr);
    // The slide is closed as it is: keeping its played toys' changes would copy it into the
    // gallery.
    if (PictureDoc* doc = PicWndCurrentDoc()) PicWndCloseDocuments(0, doc);
    ShowSetPlayerOpen(0);
    RoomGoTo(App().instance, kShowMaker, kRoomFolderCd);
}

INT_PTR Command(HWND room, WPARAM wParam, LPARAM lParam) {
    int id = LOWORD(wParam);
    if (id == kLeave) {
        Leave(room, wParam, lParam);
        return 1;
    }
    if (id == kPause || id == kResume) {
        if (TransIsBusy()) {
            ShowGetTransitionEngine().stop();
            PostMessage(room, WM_COMMAND, wParam, lParam);
            return 1;
        }
        // The paused state decides, not which of the two buttons sent the command.
        if (!ShowPlayerIsPaused()) {
            ShowPlayerPause();
            return 1;
        }
        // A resume by the toy shows the next slide at once.
        ShowPlayerResume();
        // Follows the resume because NextSlide sets the timer only when the show is no longer
        // paused; it also replaces the timer just set for the old slide.
        NextSlide();
        return 1;
    }
    // While the timer runs, any other command moves on to the next slide and is used up here.
    // Otherwise it goes to the common procedure.
    if (Player().armed) {
        NextSlide();
        return 1;
    }
    return RoomCommonDlgProc(room, WM_COMMAND, wParam, lParam);
}

} // namespace

int ShowPlayerPause() {
    PlayerRoom& p = Player();
    if (!ShowPlayerIsOpen() || ShowPlayerIsPaused() || !IsWindow(p.window)) return 0;
    KillSlideTimer();
    StopToys();
    SndStopAll();
    Show(kPause, 0);
    Show(kResume, 1);
    // Repaints the room, since swapping the two buttons uncovers background.
    InvalidateRect(p.window, nullptr, FALSE);
    ShowSetPlayerPaused(1);
    return 1;
}

int ShowPlayerResume() {
    PlayerRoom& p = Player();
    if (!ShowPlayerIsOpen() || !ShowPlayerIsPaused() || !IsWindow(p.window)) return 0;
    Show(kResume, 0);
    Show(kPause, 1);
    SndPlayNamed(kProjector, kSndLoop);
    StartToys();
    // The slide on the screen gets its full delay again, not the part that was left when the show
    // was paused.
    if (HasSeveralSlides()) Arm(p.shown);
    ShowSetPlayerPaused(0);
    return 1;
}

INT_PTR CALLBACK ShowPlayerDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        if (!RoomCommonDlgProc(room, message, wParam, lParam)) return FALSE;
        Init(room);
        return TRUE;
    case WM_PAINT: Paint(room); return 1;
    case WM_TIMER:
        if (wParam != kShowSlideTimer) return 0;
        if (Player().armed) NextSlide();
        return 1;
    case WM_COMMAND: return Command(room, wParam, lParam);
    case WM_DESTROY:
        // Ends a running transition, so that NextSlide can return and find the window gone.
        if (TransIsBusy()) ShowGetTransitionEngine().stop();
        KillSlideTimer();
        StopToys();
        SndStopAll();
        // Only the room that still owns the state clears it, so a player that has been entered
        // since is left alone.
        if (Player().window == room) {
            // Must come before the window is cleared, because Slide finds the control through it.
            CtlImageSetObject(Slide(), nullptr);
            Player().window = nullptr;
            ShowSetPlayerOpen(0);
            ShowSetPlayerPaused(0);
        }
        return RoomCommonDlgProc(room, message, wParam, lParam);
    default: return RoomCommonDlgProc(room, message, wParam, lParam);
    }
}
