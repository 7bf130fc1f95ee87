/*
 * Runs two add-on book rooms, a colouring book and a question book, each through its own dialog
 * procedure. Both enter the same way, with the painting room opened alongside, and share the page
 * opening and the Back and Paint commands; what they don't consume goes on to RoomCommonDlgProc.
 * The question book also keeps two strips and, in one shared QuestionState, the two page objects
 * that a click is compared with. A click on the topmost object, or the answer command, reveals the
 * answer.
 */
#include "rooms/addon_books.h"

#include <cstring>

#include "core/app_state.h"
#include "core/string_res.h"
#include "document/doc_objects.h"
#include "document/flatten.h"
#include "document/picture_window.h"
#include "media/sound.h"
#include "rooms/addon_toys.h"
#include "rooms/addons.h"
#include "rooms/book_pages.h"
#include "rooms/painting_room.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "tools/tool_services.h"
#include "ui/control_protocol.h"
#include "ui/dialog_registry.h"
#include "ui/hints.h"
#include "win/handles.h"
#include "win/win32.h"

namespace {

constexpr int kPaintingRoom = 4220;
constexpr int kAddonsRoom = 16031;
constexpr UINT kColoringFormat = 26026, kQuestionFormat = 26027;

// Either both members are set or both are null. The module reference belongs to the strip and is
// given up in FreeStrip.
struct Strip {
    HWND toy;
    HMODULE module;
};

// The object pointers are borrowed from the open page's document and serve only for comparison
// with a clicked object; they must be cleared when those objects are deleted.
struct QuestionState {
    Strip cover, page;
    PictureObject* firstAbove; // the first object above the page
    PictureObject* topmost;
};

QuestionState& Question() {
    static QuestionState state{};
    return state;
}

// On leaving: the hook unless the room that follows is a book of its own.
void ClearOwnHook() {
    // The hook is compared first so that one installed by another room is left alone. Between the
    // two add-on books it stays, since both use the same function.
    int current = App().currentRoom;
    if (HintGetState().roomHook == AddonBookHint && current != kAddonColoringRoom &&
        current != kAddonQuestionRoom)
        HintClearRoomHook();
}

void ShowItem(HWND room, int id, int command) {
    if (HWND item = GetDlgItem(room, id)) ShowWindow(item, command);
}

void StopToys() {
    if (auto stop = ToolGetServices().toolStopToys) stop();
}

// Plays sound id of the current add-on's module.
void PlayAddonSound(int id) {
    HMODULE module = AddonLoad(nullptr);
    if (!module) return;
    HMODULE old = SndSetSource(module);
    SndPlayId(id, 0);
    // Puts back the previous source, so that later sounds do not look in the add-on's module.
    SndSetSource(old);
    FreeLibrary(module);
}

Strip MakeStrip(HWND room, int id, int x, int y, int width, int height, bool visible) {
    Strip strip{};
    strip.module = AddonLoad(nullptr);
    if (!strip.module) return strip;
    strip.toy = CreateWindowEx(0, "toy", "", WS_CHILD | (visible ? WS_VISIBLE : 0), x, y, width,
                               height, room, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               App().instance, nullptr);
    if (!strip.toy) {
        // Without a window nothing would use the module, so its reference is given back and the
        // caller gets an empty strip.
        FreeLibrary(strip.module);
        strip.module = nullptr;
        return strip;
    }
    SetWindowLong(strip.toy, kToyModuleLong,
                  static_cast<LONG>(winlayer::HandleValue(strip.module)));
    SetWindowPos(strip.toy, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    return strip;
}

// The window goes before the module because it holds the module's handle. Clearing the strip makes
// a second call harmless, and an empty strip is accepted.
void FreeStrip(Strip* strip) {
    if (strip->toy && IsWindow(strip->toy)) DestroyWindow(strip->toy);
    if (strip->module) FreeLibrary(strip->module);
    *strip = Strip{};
}

void Enter(HWND room) {
    AppState& app = App();
    HintSetRoomHook(AddonBookHint);
    app.paintingMode = 2;
    // The painting room is opened on entry and remains registered under its number, which is how
    // Back finds it to destroy it.
    DlgOpen(-1, app.instance, app.mainWindow, kPaintingRoom, RoomPaintingDlgProc2);
    ShowItem(room, kBookDaubel.paint, SW_HIDE);
    BookHidePage(GetDlgItem(room, kBookPageImage));
    if (RoomEntryFolderKind() == kRoomFolderAddon)
        AddonCreateToys(room, AddonLoad(nullptr), kAddonDecorationFirst);
}

// The decorations belong to the cover: they are shown here and hidden again by OpenPage.
void ShowCover(HWND room) {
    StopToys();
    DlgShowItemRange(room, SW_SHOW, kAddonDecorationFirst);
    BookHidePage(GetDlgItem(room, kBookPageImage));
}

// The add-on's page n with the hook; 1 when it opened.
PictureDoc* OpenPage(HWND room, int n, UINT formatId, void (*hook)(HWND, LPARAM, UINT)) {
    StopToys();
    HMODULE module = AddonLoad(nullptr);
    if (!module) return nullptr;
    char format[256] = "", folder[MAX_PATH];
    bool named = AppLoadString(module, formatId, format, sizeof format) > 0;
    FreeLibrary(module);
    // The format string is already copied, so the module could be released before this test.
    if (!named || AddonGetFolder(nullptr, folder, sizeof folder) <= 0) return nullptr;
    PictureDoc* doc = BookOpenPage(format, folder, n);
    if (!doc || !BookShowPage(GetDlgItem(room, kBookPageImage), doc, hook)) return nullptr;
    // Hidden only after the page is shown, so a page that fails to open leaves the cover's
    // decorations in place.
    DlgShowItemRange(room, SW_HIDE, kAddonDecorationFirst);
    return doc;
}

void Paint(HWND room) {
    StopToys();
    HintClearRoomHook();
    if (RoomPagePath()[0]) RoomOpenForPainting(room, RoomPagePath());
}

// Undoes what Enter set up: the hint hook, the painting room and the painting mode. The picture
// window is deactivated before the painting room is destroyed.
void Back() {
    HintClearRoomHook();
    PicWndActivate(nullptr);
    if (HWND painting = DlgFind(kPaintingRoom)) {
        DlgUnregister(painting);
        DestroyWindow(painting);
    }
    App().paintingMode = 0;
    RoomGoTo(App().instance, kAddonsRoom, kRoomFolderProgram);
}

// The commands both books share; 1 when consumed here, else the common procedure follows.
bool SharedCommand(HWND room, WPARAM command, INT_PTR* result) {
    *result = 1;
    if (command == static_cast<WPARAM>(kAddonBackToy)) {
        Back();
        return true;
    }
    if (BookCommandKind(command) == kBookPaint) {
        Paint(room);
        return true;
    }
    return false;
}

void ShowAnswer(HWND room) {
    PictureDoc* doc = BookCurrentPage();
    if (doc && doc->objects.first) {
        // The first object is the page itself, so marking starts with the second.
        for (PictureObject* o = doc->objects.first->next; o; o = o->next) o->marked = 1;
        if (HWND image = GetDlgItem(room, kBookPageImage)) {
            ShowWindow(image, SW_SHOW);
            InvalidateRect(image, nullptr, FALSE);
            // Paints at once instead of waiting for the next WM_PAINT from the queue.
            UpdateWindow(image);
        }
    }
    // Hiding the answer button also ends the question: AnswerHook ignores clicks while it is not
    // visible.
    ShowItem(room, kBookDaubel.answer, SW_HIDE);
    ShowItem(room, kAddonCoverStrip, SW_HIDE);
    ShowItem(room, kAddonPageStrip, SW_HIDE);
}

void AnswerHook(HWND control, LPARAM value, UINT message) {
    if (message != WM_LBUTTONDOWN) return;
    HWND room = GetParent(control);
    HWND answer = GetDlgItem(room, kBookDaubel.answer);
    PictureDoc* doc = BookCurrentPage();
    if (!answer || !IsWindowVisible(answer) || !doc) return;
    // The casts keep the sign of each 16-bit half, so 0xFFFF becomes -1 rather than 65535.
    const int32_t x = static_cast<int16_t>(LOWORD(value)), y = static_cast<int16_t>(HIWORD(value));
    PictureObject* hit = DocObjectAt(doc, x, y, 0, 0, 1);
    const QuestionState& q = Question();
    // The topmost object is tested first, so when just one object lies above the page, and both
    // pointers name it, a click on it counts as the answer. A click that hits nothing falls
    // through to the last sound.
    if (hit && hit == q.topmost) {
        PlayAddonSound(kAddonTopSound);
        ShowAnswer(room);
    } else if (hit && hit == q.firstAbove) {
        PlayAddonSound(kAddonAboveSound);
    } else {
        PlayAddonSound(kAddonElsewhereSound);
    }
}

// Flattens the objects and then deletes all but the first before handing over to Paint. The two
// saved pointers are cleared with them, as they would otherwise point at deleted objects.
void PaintQuestion(HWND room) {
    if (PictureDoc* doc = BookCurrentPage(); doc && doc->objects.first) {
        DocFlattenObjects(doc, 1, 0, 0);
        DocDeleteObjects(doc, doc->objects.first->next, 0);
        Question().firstAbove = Question().topmost = nullptr;
    }
    Paint(room);
}

} // namespace

// Names the module that holds the hint text and returns the length of that name. The Back toy
// takes its text from the add-on when the add-on's name is available; otherwise a single marker
// byte, kHintFromStrings, stands in place of a name and the length is 1.
int AddonBookHint(UINT id, char* moduleName, int size, UINT* textId) {
    *textId = id;
    if (id == static_cast<UINT>(kAddonBackToy)) {
        int length = AddonGetCurrentName(moduleName, size);
        if (length > 0) return length;
    }
    moduleName[0] = static_cast<char>(kHintFromStrings);
    return 1;
}

INT_PTR CALLBACK AddonColoringBookDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: Enter(room); break;
    case WM_DESTROY: ClearOwnHook(); break;
    case WM_COMMAND: {
        INT_PTR result;
        if (SharedCommand(room, wParam, &result)) return result;
        if (BookIsCover(wParam)) {
            ShowCover(room);
        } else if (int n = BookPageNumber(wParam)) {
            // A page that did not open ends the command here; after one that did, the common
            // procedure still sees the command.
            if (!OpenPage(room, n, kColoringFormat, BookToyClickHook)) return 1;
        }
        break;
    }
    default: break;
    }
    return RoomCommonDlgProc(room, message, wParam, lParam);
}

INT_PTR CALLBACK AddonQuestionBookDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    QuestionState& q = Question();
    switch (message) {
    case WM_INITDIALOG:
        Enter(room);
        q.cover = MakeStrip(room, kAddonCoverStrip, 16, 407, 604, 55, true);
        q.page = MakeStrip(room, kAddonPageStrip, 135, 415, 349, 48, false);
        q.firstAbove = q.topmost = nullptr;
        // Sent, not posted, so the cover is set up before this message goes on to the common
        // procedure. The strips must exist by then, because the cover command shows one and hides
        // the other.
        SendMessage(room, WM_COMMAND, static_cast<WPARAM>(kBookDaubel.cover), 0);
        break;
    case WM_DESTROY:
        ClearOwnHook();
        FreeStrip(&q.cover);
        FreeStrip(&q.page);
        q.firstAbove = q.topmost = nullptr;
        break;
    case WM_COMMAND: {
        // Must come before SharedCommand, which would consume the paint command without flattening
        // the page.
        if (BookCommandKind(wParam) == kBookPaint) {
            PaintQuestion(room);
            return 1;
        }
        INT_PTR result;
        if (SharedCommand(room, wParam, &result)) return result;
        if (BookCommandKind(wParam) == kBookAnswer) {
            ShowAnswer(room);
            return 1;
        }
        if (BookIsCover(wParam)) {
            ShowCover(room);
            ShowItem(room, kAddonCoverStrip, SW_SHOW);
            ShowItem(room, kAddonPageStrip, SW_HIDE);
        } else if (int n = BookPageNumber(wParam)) {
            PictureDoc* doc = OpenPage(room, n, kQuestionFormat, AnswerHook);
            if (!doc) return 1;
            // With objects A, B and C above the page, these become A and C; a click on B then
            // counts as elsewhere.
            q.firstAbove = doc->objects.first->next;
            q.topmost = doc->objects.last;
            ShowItem(room, kAddonCoverStrip, SW_HIDE);
            ShowItem(room, kAddonPageStrip, SW_SHOW);
            PlayAddonSound(kAddonPageSound);
        }
        break;
    }
    default: break;
    }
    return RoomCommonDlgProc(room, message, wParam, lParam);
}
