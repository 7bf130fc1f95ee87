/*
 * Runs the room where a picture button stands for each add-on listed in the settings. On entry,
 * Enter drops any old buttons, loads each module, measures its picture, makes a hidden toy and
 * lays the toys out over rows and pages; from then on ShowPage and TurnPage only show and hide
 * them. A click goes through ButtonOf to EnterAddon, which makes the add-on current and moves to
 * its book room. One static state holds the toys and their modules until WM_DESTROY frees them.
 */
#include "rooms/addons_room.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/app_state.h"
#include "core/busy.h"
#include "core/settings.h"
#include "core/warnings.h"
#include "rooms/addons.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "ui/control_protocol.h"
#include "ui/hints.h"
#include "win/handles.h"
#include "win/win32.h"

namespace {

constexpr int kListBytes = 32767;
constexpr int kMainRoom = 16033;
constexpr UINT kWarnNoButton = 5195, kWarnNoBitmap = 5196, kWarnNoModule = 5197;
// A button picture larger than the room is refused as it stands, before it is loaded.
constexpr LONG kButtonMaxWidth = kRoomWidth, kButtonMaxHeight = kRoomHeight;

// The room's state owns both handles; page counts from 1.
struct Button {
    HWND toy;
    HMODULE module;
    int page;
};

struct AddonsRoomState {
    std::vector<Button> buttons;
    int pageCount, page;
};

AddonsRoomState& State() {
    static AddonsRoomState state{};
    return state;
}

void ShowItem(HWND room, int id, int command) {
    if (HWND item = GetDlgItem(room, id)) ShowWindow(item, command);
}

// The size of the module's button picture from its header, without making the bitmap; false
// when it is missing, malformed or larger than the room.
bool ButtonPictureSize(HMODULE module, SIZE* size) {
    HRSRC found = FindResource(module, MAKEINTRESOURCE(kAddonButtonBitmap), RT_BITMAP);
    // A resource shorter than the header is refused here, so the copy below can't read past its
    // end.
    if (!found || SizeofResource(module, found) < sizeof(BITMAPINFOHEADER)) return false;
    const void* bytes = LockResource(LoadResource(module, found));
    if (!bytes) return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    // A negative height marks a picture stored top row first; its size is the absolute value.
    LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    if (header.biWidth <= 0 || height <= 0 || header.biWidth > kButtonMaxWidth ||
        height > kButtonMaxHeight)
        return false;
    // Only a picture whose header fits the room gets this far. The bitmap lives just long enough
    // to be measured.
    HBITMAP bitmap = LoadBitmap(module, MAKEINTRESOURCE(kAddonButtonBitmap));
    if (!bitmap) return false;
    BITMAP info{};
    bool ok = GetObject(bitmap, sizeof info, &info) != 0;
    DeleteObject(bitmap);
    size->cx = info.bmWidth;
    size->cy = info.bmHeight;
    return ok && info.bmWidth > 0 && info.bmHeight > 0;
}

int CountRows(HWND room, std::vector<RECT>* rows) {
    for (int id = kAddonFirstRow;; ++id) {
        HWND row = GetDlgItem(room, id);
        if (!row) break;
        RECT r;
        GetWindowRect(row, &r);
        MapWindowPoints(nullptr, room, reinterpret_cast<POINT*>(&r), 2);
        rows->push_back(r);
    }
    return static_cast<int>(rows->size());
}

void ShowPage() {
    AddonsRoomState& s = State();
    for (const Button& b : s.buttons)
        if (b.toy) ShowWindow(b.toy, b.page == s.page ? SW_SHOW : SW_HIDE);
}

void MakeButtons(HWND room) {
    AddonsRoomState& s = State();
    std::vector<char> names(kListBytes, 0);
    int listed = CfgEnumValues("Addons", names.data(), nullptr, names.size());
    std::vector<RECT> rows;
    // Rows are counted while no button exists: row ids run up from 5120, and ten of them would
    // lead straight into 5130, the first button id.
    CountRows(room, &rows);
    std::vector<SIZE> sizes;
    std::vector<const char*> made;
    const char* name = names.data();
    // The names lie one after another, each with its terminator; an empty one ends the list even
    // if listed promises more.
    for (int k = 0; k < listed && *name; ++k, name += std::strlen(name) + 1) {
        // A name the current add-on can't hold would be cut to some other add-on's name.
        HMODULE module = std::strlen(name) <= kAddonNameChars ? AddonLoad(name) : nullptr;
        if (!module) {
            MsgWarning(kWarnNoModule, name);
            continue;
        }
        SIZE size{};
        if (!ButtonPictureSize(module, &size)) {
            MsgWarning(kWarnNoBitmap, name);
            FreeLibrary(module);
            continue;
        }
        // Numbered by the buttons kept, not by the names read, so the id less kAddonFirstButton is
        // the index ButtonOf looks up. If the second of three add-ons fails, the others get 5130
        // and 5131.
        int id = kAddonFirstButton + static_cast<int>(s.buttons.size());
        // Made hidden, since its page and place are settled only once all sizes are known.
        HWND toy = CreateWindowEx(0, "toy", name, WS_CHILD, 0, 0, size.cx, size.cy, room,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), App().instance,
                                  nullptr);
        if (!toy) {
            MsgWarning(kWarnNoButton, name);
            FreeLibrary(module);
            continue;
        }
        SetWindowWord(toy, kToyBitmapIdWord, static_cast<WORD>(kAddonButtonBitmap));
        SetWindowLong(toy, kToyModuleLong, static_cast<LONG>(winlayer::HandleValue(module)));
        s.buttons.push_back(Button{toy, module, 1});
        sizes.push_back(size);
    }
    if (rows.empty() || s.buttons.empty()) {
        s.pageCount = 1;
        return;
    }
    std::vector<AddonPlace> places(s.buttons.size());
    s.pageCount = AddonLayOutButtons(rows.data(), static_cast<int>(rows.size()), sizes.data(),
                                     static_cast<int>(sizes.size()), places.data());
    for (size_t i = 0; i < places.size(); ++i) {
        s.buttons[i].page = places[i].page;
        SetWindowPos(s.buttons[i].toy, nullptr, places[i].x, places[i].y, places[i].width,
                     places[i].height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void FreeButtons() {
    AddonsRoomState& s = State();
    for (Button& b : s.buttons) {
        // The toy goes before the module it draws from.
        if (b.toy && IsWindow(b.toy)) DestroyWindow(b.toy);
        if (b.module) FreeLibrary(b.module);
    }
    s.buttons.clear();
    s.pageCount = s.page = 0;
}

void Enter(HWND room) {
    AddonSetCurrentName(nullptr);
    FreeButtons();
    MakeButtons(room);
    // Set after FreeButtons, which puts the page back to 0.
    State().page = 1;
    ShowPage();
    ShowItem(room, kAddonPreviousPage, SW_HIDE);
    if (State().pageCount <= 1) ShowItem(room, kAddonNextPage, SW_HIDE);
    HintSetRoomHook(AddonRoomHint);
}

void TurnPage(HWND room, int step) {
    AddonsRoomState& s = State();
    // The inner max keeps the upper bound from falling below the lower one, which clamp requires.
    s.page = std::clamp(s.page + step, 1, std::max(s.pageCount, 1));
    ShowItem(room, kAddonPreviousPage, SW_HIDE);
    ShowItem(room, kAddonNextPage, SW_HIDE);
    ShowPage();
    // The way back is shown after any turn, the way on only when pages remain. With three pages, a
    // step from 1 to 2 shows both buttons, and the next step leaves only kAddonPreviousPage.
    ShowItem(room, step < 0 ? kAddonNextPage : kAddonPreviousPage, SW_SHOW);
    bool more = step < 0 ? s.page > 1 : s.page < s.pageCount;
    if (more) ShowItem(room, step < 0 ? kAddonPreviousPage : kAddonNextPage, SW_SHOW);
}

const Button* ButtonOf(WPARAM command) {
    AddonsRoomState& s = State();
    // Checked first because the subtraction is unsigned and would wrap.
    if (command < static_cast<WPARAM>(kAddonFirstButton)) return nullptr;
    size_t k = command - kAddonFirstButton;
    return k < s.buttons.size() ? &s.buttons[k] : nullptr;
}

void EnterAddon(const Button& button) {
    char name[kAddonNameChars + 1] = "";
    GetWindowText(button.toy, name, sizeof name);
    // Only the two add-on rooms: any other id would close this room and open none.
    int target = AddonRoomOf(button.module);
    if (!target) return;
    // The book room draws on the current add-on, so that is set before the move.
    AddonSetCurrentName(name);
    HintClearRoomHook();
    RoomGoTo(App().instance, target, kRoomFolderAddon);
}

} // namespace

int AddonLayOutButtons(const RECT* rows, int rowCount, const SIZE* sizes, int count,
                       AddonPlace* out) {
    // Nothing is written to out in this case.
    if (!rows || rowCount <= 0 || count <= 0) return 1;
    int page = 1, row = 0;
    LONG left = rows[0].left;
    for (int i = 0; i < count; ++i) {
        // In a row from 0 to 300, buttons 120 wide take 0 and 120; the third would end at 360,
        // past 300, so it opens the next row.
        LONG w = sizes[i].cx;
        // A button too wide for any row stays alone on a fresh row rather than paging for ever.
        if (left + w > rows[row].right && left > rows[row].left) {
            if (++row == rowCount) {
                row = 0;
                ++page;
            }
            left = rows[row].left;
        }
        out[i] = AddonPlace{page,
                            row + 1,
                            static_cast<int>(left),
                            0,
                            static_cast<int>(w),
                            static_cast<int>(sizes[i].cy)};
        left += w;
    }
    // Spread each row of each page.
    for (int i = 0; i < count;) {
        int j = i;
        long total = 0;
        while (j < count && out[j].page == out[i].page && out[j].row == out[i].row)
            total += out[j++].width;
        const RECT& r = rows[out[i].row - 1];
        // The free width is shared by the gaps between the buttons and at both ends: two buttons
        // of 120 in 300 leave 60 for three gaps, so they stand at 20 and 160. A button that is too
        // wide gets gap 0 and starts at the row's left edge.
        long gap = std::max(0L, (static_cast<long>(r.right - r.left) - total) / (j - i + 1));
        long x = r.left + gap;
        for (int k = i; k < j; ++k) {
            out[k].x = static_cast<int>(x);
            // A button 60 high in a row 100 high starts 20 below the row's top.
            out[k].y = static_cast<int>(r.top + (r.bottom - r.top - out[k].height) / 2);
            x += out[k].width + gap;
        }
        i = j;
    }
    return page;
}

// The answer is the length of what is put in moduleName: an add-on's button puts its name there,
// while a single marker character stands for the program or the current strings.
int AddonRoomHint(UINT id, char* moduleName, int size, UINT* textId) {
    *textId = id;
    if (id == static_cast<UINT>(kAddonPreviousPage) || id == static_cast<UINT>(kAddonNextPage)) {
        moduleName[0] = static_cast<char>(kHintFromProgram);
        return 1;
    }
    if (const Button* button = ButtonOf(id); button && button->toy) {
        // A name cut to the buffer would speak with some other add-on's voice: no hint then.
        if (GetWindowTextLength(button->toy) >= size) return 0;
        GetWindowText(button->toy, moduleName, size);
        *textId = kAddonHintString;
        int length = static_cast<int>(std::strlen(moduleName));
        if (length > 0) return length;
    }
    moduleName[0] = static_cast<char>(kHintFromStrings);
    return 1;
}

int AddonRoomPage() {
    return State().page;
}

int AddonRoomPageCount() {
    return State().pageCount;
}

INT_PTR CALLBACK AddonRoomDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        BusyPushWaitCursor();
        INT_PTR result = RoomCommonDlgProc(room, message, wParam, lParam);
        Enter(room);
        BusyPopWaitCursor();
        return result;
    }
    case WM_PAINT: {
        BusyPushWaitCursor();
        INT_PTR result = RoomCommonDlgProc(room, message, wParam, lParam);
        BusyPopWaitCursor();
        return result;
    }
    case WM_DESTROY:
        // The room that follows may have put in a hook of its own already.
        if (HintGetState().roomHook == AddonRoomHint) HintClearRoomHook();
        FreeButtons();
        break;
    case WM_COMMAND:
        // wParam is compared whole, so only commands with a zero notification code match.
        if (wParam == static_cast<WPARAM>(kAddonPreviousPage) ||
            wParam == static_cast<WPARAM>(kAddonNextPage)) {
            TurnPage(room, wParam == static_cast<WPARAM>(kAddonNextPage) ? 1 : -1);
            return 1;
        }
        if (wParam == static_cast<WPARAM>(kAddonsBack)) {
            HintClearRoomHook();
            RoomGoTo(App().instance, kMainRoom, kRoomFolderCd);
            return 1;
        }
        if (const Button* button = ButtonOf(wParam)) {
            EnterAddon(*button);
            return 1;
        }
        break;
    default: break;
    }
    return RoomCommonDlgProc(room, message, wParam, lParam);
}
