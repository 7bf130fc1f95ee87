/*
 * Shows the stored artists four at a time and signs one in, making a new artist when a name is
 * typed. One static state holds the list position and the chosen name, and the name field's
 * visibility and focus decide between picking and creating. A label click, the go toy and Enter
 * each put a name in that state and call SignIn, which leaves the artist and folder in the
 * application state before the main room opens. Refresh rereads the count that scrolling, typing
 * and the delete commands rely on. The program menu's popup of names to delete is rebuilt
 * separately, straight from the store.
 */
#include "rooms/sign_in_room.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "core/app_state.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/string_res.h"
#include "core/strings.h"
#include "core/warnings.h"
#include "media/sound.h"
#include "rooms/artists_store.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "ui/cedit.h"
#include "ui/control_protocol.h"
#include "ui/label.h"
#include "win/win32.h"

namespace {

// The labels take consecutive ids, 5204 to 5207, so label k is kFirstLabel + k throughout.
constexpr int kGoToy = 5200, kUpToy = 5202, kDownToy = 5203, kFirstLabel = 5204, kLabels = 4,
              kNameField = 5209;
constexpr int kMainRoom = 16033;
constexpr int kWelcomeSound = 110;
constexpr UINT kFaceString = 26053, kTooManyArtists = 26060, kAskDelete = 26059,
               kFolderUnusable = 30035, kPreferencesItem = 20110;
constexpr int kFontHeight = 30;
constexpr size_t kFolderLetters = 8;

// The one static object outlasts the window, so Init and Refresh reset what a new visit must not
// inherit.
struct SignInRoom {
    int count; // artists listed, read at every refresh
    int first; // index of the artist in the top label
    // The name SignIn works on. Callers fill it first, and CreateArtist replaces it with the
    // trimmed name so that the folder lookup after it finds the new artist.
    char chosen[kArtistNameMax + 1];
    int goToyStarted; // the go toy started this name: "icons" was played already
    RECT field;       // the name field's template rectangle in room coordinates
    // Made by MakeFont and owned by the room until WM_DESTROY deletes it.
    HFONT font;
};

SignInRoom& Room() {
    static SignInRoom state{};
    return state;
}

HWND Item(HWND room, int id) {
    return GetDlgItem(room, id);
}

// IsWindowVisible is also false while a parent window is hidden, so the answer is true only when
// the room itself shows.
bool FieldVisible(HWND room) {
    return IsWindowVisible(Item(room, kNameField)) != 0;
}

void Show(HWND room, int id, bool show) {
    if (HWND item = Item(room, id)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void FocusMain() {
    if (App().mainWindow) SetFocus(App().mainWindow);
}

// A null pointer counts as an empty text, and a text that is too long is cut to its buffer with
// the terminator kept.
void SetCurrentArtist(const char* name, const char* folder) {
    AppState& app = App();
    lstrcpyn(app.artistName, name ? name : "", sizeof app.artistName);
    lstrcpyn(app.artistFolder, folder ? folder : "", sizeof app.artistFolder);
}

// The field's text, at most 79 characters, with its first character raised when asked.
std::string FieldText(HWND room, bool raise = true) {
    char text[kArtistNameMax + 1] = {};
    GetWindowText(Item(room, kNameField), text, sizeof text);
    // The cast keeps letters above 127 from reaching toupper as negative values, which it does not
    // accept. An empty text stays empty.
    if (raise) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// Besides writing the names, this sets the room's mode: with artists listed the field hides and
// the main window takes the focus, otherwise the field opens and takes it.
void FillNames(HWND room, int from) {
    SignInRoom& s = Room();
    for (int k = 0; k < kLabels; ++k) {
        char name[MAX_PATH];
        if (!ArtistGetName(name, from + k)) continue;
        HWND label = Item(room, kFirstLabel + k);
        SetWindowText(label, name);
        InvalidateRect(label, nullptr, FALSE);
        UpdateWindow(label);
    }
    if (s.count > 0) {
        Show(room, kNameField, false);
        Show(room, kGoToy, true);
        FocusMain();
    } else {
        Show(room, kNameField, true);
        Show(room, kGoToy, false);
        SetFocus(Item(room, kNameField));
    }
}

void Refresh(HWND room) {
    SignInRoom& s = Room();
    s.first = 0;
    s.count = ArtistCount(nullptr);
    for (int k = 0; k < kLabels; ++k) Show(room, kFirstLabel + k, s.count > k);
    FillNames(room, 0);
    Show(room, kUpToy, false);
    Show(room, kDownToy, s.count > kLabels);
    // Under the last name shown, or at its own place once four names show.
    int top = s.field.top;
    // The first unused label marks the place: with two artists the field moves to the top of label
    // 2, just under the second name.
    if (s.count < kLabels) {
        RECT label;
        GetWindowRect(Item(room, kFirstLabel + s.count), &label);
        MapWindowPoints(nullptr, room, reinterpret_cast<POINT*>(&label), 2);
        top = label.top;
    }
    SetWindowPos(Item(room, kNameField), nullptr, s.field.left, top, s.field.right - s.field.left,
                 s.field.bottom - s.field.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Artist 0 becomes the current one until somebody signs in. With an empty list both texts stay
    // empty.
    SetCurrentArtist("", "");
    s.chosen[0] = 0;
    char name[MAX_PATH], folder[MAX_PATH];
    if (ArtistGetName(name, 0)) {
        ArtistGetFolder(folder, sizeof folder, name);
        SetCurrentArtist(name, folder);
    }
}

// While the field shows, the go toy needs text to act on; with the field hidden it needs a listed
// artist.
void GoToyRule(HWND room) {
    if (FieldVisible(room))
        Show(room, kGoToy, GetWindowTextLength(Item(room, kNameField)) > 0);
    else
        Show(room, kGoToy, Room().count > 0);
}

// A failed join gives an empty text, which FolderUsable counts as unusable.
std::string FolderPath(const char* folder) {
    char path[MAX_PATH];
    if (!PathJoin(path, sizeof path, App().workFolder, folder)) return "";
    return path;
}

bool FolderUsable(const std::string& path) {
    int bits = 0;
    return !path.empty() && FileGetAttrBits(path.c_str(), &bits) && (bits & kAttrFolder) &&
           FileCheckAccess(path.c_str(), 2) == 1;
}

// The first eight letters and digits of the name, in order.
std::string FolderNameOf(const std::string& name) {
    std::string folder;
    // "Mary-Ann Lee" gives "MaryAnnL". A name without letters or digits gives an empty folder
    // name, which CreateArtist refuses.
    for (char c : name)
        if (IsCharAlphaNumeric(c) && folder.size() < kFolderLetters) folder += c;
    return folder;
}

// The constant result lets a caller play the refusal sound and fail in one return statement.
bool Refuse() {
    SndPlayNamed("WrongAnswer2", 0);
    return false;
}

// A new artist from the name field: stored, made current, and given its folder.
bool CreateArtist(HWND room) {
    SignInRoom& s = Room();
    std::string name = FieldText(room);
    // A name of nothing but spaces has no first character to find and becomes empty, so it is
    // refused below.
    size_t from = name.find_first_not_of(' '), to = name.find_last_not_of(' ');
    name = from == std::string::npos ? "" : name.substr(from, to - from + 1);
    lstrcpyn(s.chosen, name.c_str(), sizeof s.chosen);
    // The folder takes the letters as they were typed; a name must give a folder of its own and
    // be one the store can keep as a name.
    std::string folder = FolderNameOf(FieldText(room, false));
    if (name.empty() || folder.empty() || !CfgIsSafeName(name.c_str()) ||
        (CfgUsesProfileFile() && !CfgProfileHolds(name.c_str())))
        return Refuse();
    int count = ArtistCount(nullptr);
    // Names are compared in capitals because Windows takes ANNA and anna as the same folder. "Anna
    // Bell 1" and "Annabell 2" both give ANNABELL, so the second is refused. The capital form is
    // then what gets stored, while the very first artist keeps the letters as typed.
    if (count > 0) {
        std::string upper = folder;
        StrToUpper(upper.data());
        for (int i = 0; i < count; ++i) {
            char other[MAX_PATH], otherFolder[MAX_PATH];
            if (!ArtistGetName(other, i)) continue;
            ArtistGetFolder(otherFolder, sizeof otherFolder, other);
            StrToUpper(otherFolder);
            if (upper == otherFolder) return Refuse();
        }
        folder = upper;
    }
    if (!ArtistAdd(name.c_str(), folder.c_str())) return Refuse();
    SetCurrentArtist(name.c_str(), folder.c_str());
    std::string path = FolderPath(folder.c_str());
    // The result is not looked at, because the call also fails on a folder that exists already.
    // FolderUsable decides instead, and it takes back the store entry when the folder can't be
    // used.
    if (!path.empty()) CreateDirectory(path.c_str(), nullptr);
    if (!FolderUsable(path)) {
        // No artist without a folder to keep the pictures in.
        ArtistDelete(name.c_str());
        SetCurrentArtist("", "");
        MsgWarning(kFolderUnusable, path.c_str());
        return false;
    }
    ArtistAdoptPictures(nullptr);
    return true;
}

// Signs in the chosen name, or the new artist when the name field has the focus. A known artist
// whose folder is missing or read-only is made anew once.
bool SignIn(HWND room) {
    SignInRoom& s = Room();
    // Read before the loop, since the focus is what tells a typed name from a picked one.
    bool create = GetFocus() == Item(room, kNameField);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SetCurrentArtist("", "");
        if (create && !CreateArtist(room)) return false;
        if (!s.chosen[0]) return false;
        char folder[MAX_PATH];
        if (ArtistGetFolder(folder, sizeof folder, s.chosen) && FolderUsable(FolderPath(folder))) {
            SetCurrentArtist(s.chosen, folder);
            ArtistAdoptPictures(nullptr);
            return true;
        }
        if (create) return false; // made just now and still unusable
        // The old entry has to go first, or CreateArtist could find its folder name taken and
        // refuse. The name is put in the field because CreateArtist reads it from there, not from
        // chosen.
        ArtistDelete(s.chosen);
        SetWindowText(Item(room, kNameField), s.chosen);
        create = true;
    }
    return false;
}

void OpenMainRoom() {
    RoomGoTo(App().instance, kMainRoom, kRoomFolderCd);
}

// k is the place on screen, so the artist's index is first + k: label 1 with first at 2 is artist
// 3, counting from 0.
void ClickLabel(HWND room, int k) {
    SignInRoom& s = Room();
    if (FieldVisible(room)) {
        Show(room, kNameField, false);
        // The hidden field keeps no focus, so that the click signs in the name clicked.
        if (GetFocus() == Item(room, kNameField)) FocusMain();
        InvalidateRect(room, nullptr, FALSE);
        UpdateWindow(room);
    }
    char name[MAX_PATH];
    if (!ArtistGetName(name, s.first + k)) name[0] = 0;
    lstrcpyn(s.chosen, name, sizeof s.chosen);
    if (!SignIn(room)) return;
    CtlBlink(Item(room, kFirstLabel + k));
    OpenMainRoom();
}

// Signs in the typed name, then shows the end of the list and clicks its last label, so the main
// room is opened by ClickLabel and not here. An empty field does nothing.
void Enter(HWND room) {
    SignInRoom& s = Room();
    std::string text = FieldText(room);
    if (text.empty()) return;
    lstrcpyn(s.chosen, text.c_str(), sizeof s.chosen);
    if (!SignIn(room)) return;
    if (!s.goToyStarted) SndPlayNamed("icons", 0);
    s.goToyStarted = 0;
    Refresh(room);
    // With six artists first becomes 2, and label 3 below is artist 5, the last. With two artists
    // first stays 0 and label 1 is clicked.
    s.first = std::max(s.count - kLabels, 0);
    FillNames(room, s.first);
    InvalidateRect(room, nullptr, FALSE);
    UpdateWindow(room);
    ClickLabel(room, std::min(s.count - 1, kLabels - 1));
}

// With artists listed Refresh hides the field again; with none it stays open and empty.
void Escape(HWND room) {
    SetWindowText(Item(room, kNameField), "");
    Refresh(room);
}

void GoToy(HWND room) {
    SignInRoom& s = Room();
    if (FieldVisible(room)) {
        // Clicking the toy may have moved the focus, and SignIn creates an artist only when the
        // field has it.
        SetFocus(Item(room, kNameField));
        s.goToyStarted = 1;
        Enter(room);
        return;
    }
    char name[MAX_PATH];
    if (!ArtistGetName(name, 0)) name[0] = 0;
    lstrcpyn(s.chosen, name, sizeof s.chosen);
    if (!SignIn(room)) return;
    CtlBlink(Item(room, kFirstLabel));
    OpenMainRoom();
}

// Moves the list by one name and shows or hides the up and down toys to match. With four artists
// or fewer there is nothing to scroll.
void Scroll(HWND room, int step) {
    SignInRoom& s = Room();
    if (s.count <= kLabels) return;
    int before = s.first;
    if (step < 0) {
        if (s.first > 0) {
            --s.first;
            Show(room, kDownToy, true);
            if (s.first == 0) Show(room, kUpToy, false);
        } else {
            Show(room, kUpToy, false);
        }
    } else {
        // With six artists first runs from 0 to 2; at 2 the sum 2 + 4 reaches the count and the
        // down toy hides.
        if (s.first < s.count - kLabels) {
            ++s.first;
            Show(room, kUpToy, true);
            if (s.first + kLabels >= s.count) Show(room, kDownToy, false);
        } else {
            Show(room, kDownToy, false);
        }
    }
    if (s.first != before) FillNames(room, s.first);
    FocusMain();
}

void TypedCharacter(HWND room, WPARAM wParam, LPARAM lParam) {
    SignInRoom& s = Room();
    HWND field = Item(room, kNameField);
    // A character typed into the field went there already; this one is the echo of a key the
    // field passed on.
    if (GetFocus() == field) return;
    // The limit is checked before the field opens, so a full list of 25 gives the warning and no
    // typing.
    if (s.count >= kSignInMaxArtists) {
        Show(room, kNameField, false);
        MsgWarning(kTooManyArtists, kSignInMaxArtists);
        Escape(room);
        return;
    }
    Show(room, kNameField, true);
    SetFocus(field);
    InvalidateRect(field, nullptr, TRUE);
    UpdateWindow(field);
    // The character arrived while the field was without focus, so it is sent on by hand; otherwise
    // the first letter of the name would be lost.
    SendMessage(field, WM_CHAR, wParam, lParam);
    GoToyRule(room);
}

// Deletes the pictures, then the folder, then the store entry. The folder name is fetched up front
// because it belongs to that entry, and an index without a name ends before the question is asked.
void DeleteArtist(HWND room, int index) {
    char name[MAX_PATH], folder[MAX_PATH];
    if (!ArtistGetName(name, index)) name[0] = 0;
    if (!ArtistGetFolder(folder, sizeof folder, name)) folder[0] = 0;
    // ArtistPicturePaths takes no argument to tell it whose pictures are meant, so the artist is
    // made current first.
    SetCurrentArtist(name, folder);
    if (!name[0] || !MsgAskYesNo(kAskDelete, name)) return;
    for (const std::string& path : ArtistPicturePaths()) ArtistDeletePicture(path.c_str());
    if (folder[0]) {
        std::string path = FolderPath(folder);
        if (!path.empty()) RemoveDirectory(path.c_str()); // only an empty folder goes
    }
    ArtistDelete(name);
    SetCurrentArtist("", "");
    Refresh(room);
}

void MakeFont(HWND room) {
    SignInRoom& s = Room();
    char face[LF_FACESIZE] = "";
    const char* text = nullptr;
    if (ResLoadString(kFaceString, &text)) lstrcpyn(face, text, sizeof face);
    // The negative height asks for 30 units of character height without the internal leading. An
    // empty face name leaves the choice of font to Windows.
    s.font = CreateFont(-kFontHeight, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, face);
    for (int id : {kFirstLabel, kFirstLabel + 1, kFirstLabel + 2, kFirstLabel + 3, kNameField})
        SendMessage(Item(room, id), WM_SETFONT, reinterpret_cast<WPARAM>(s.font), 0);
}

// The order matters: the common procedure must accept the room first, and the field's rectangle
// must be saved before Refresh, which uses it and moves the field.
INT_PTR Init(HWND room, WPARAM wParam, LPARAM lParam) {
    SignInRoom& s = Room();
    if (!RoomCommonDlgProc(room, WM_INITDIALOG, wParam, lParam)) return FALSE;
    s.goToyStarted = 0;
    SetWindowWord(Item(room, kGoToy), kToyOpaqueWord, 1);
    MakeFont(room);
    GetWindowRect(Item(room, kNameField), &s.field);
    MapWindowPoints(nullptr, room, reinterpret_cast<POINT*>(&s.field), 2);
    Refresh(room);
    if (FieldVisible(room)) SetFocus(Item(room, kNameField));
    SndPlayId(kWelcomeSound, 0);
    return FALSE; // the focus is set
}

INT_PTR Command(HWND room, WPARAM wParam, LPARAM lParam) {
    SignInRoom& s = Room();
    int id = LOWORD(wParam), code = HIWORD(wParam);
    // The name field reports with a code in the high word, so the id is split off here. The tests
    // further down compare the whole wParam and match only when the high word is zero.
    if (id == kNameField && code == kCeditEnter) {
        Enter(room);
        return TRUE;
    }
    if (id == kNameField && code == kCeditEscape) {
        Escape(room);
        return TRUE;
    }
    // With three artists the commands 5250 to 5252 are taken; max treats a negative count as an
    // empty list.
    if (static_cast<int>(wParam) >= kDeleteArtistFirst &&
        static_cast<int>(wParam) < kDeleteArtistFirst + std::max(s.count, 0)) {
        DeleteArtist(room, static_cast<int>(wParam) - kDeleteArtistFirst);
        return TRUE;
    }
    switch (static_cast<int>(wParam)) {
    case kGoToy: GoToy(room); return TRUE;
    case kUpToy: Scroll(room, -1); return TRUE;
    case kDownToy: Scroll(room, 1); return TRUE;
    default: break;
    }
    if (static_cast<int>(wParam) >= kFirstLabel &&
        static_cast<int>(wParam) < kFirstLabel + kLabels) {
        ClickLabel(room, static_cast<int>(wParam) - kFirstLabel);
        return TRUE;
    }
    return RoomCommonDlgProc(room, WM_COMMAND, wParam, lParam);
}

// The position of the "Delete Name" popup: the item after "Preferences..." in menu or one of
// its popups.
bool FindDeletePopup(HMENU menu, HMENU* parent, int* position) {
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        // The next item must itself be a popup, otherwise the search goes on. With
        // "Preferences..." at position 2 the answer is position 3 of that same menu.
        if (GetMenuItemID(menu, i) == kPreferencesItem && i + 1 < n && GetSubMenu(menu, i + 1)) {
            *parent = menu;
            *position = i + 1;
            return true;
        }
        // Popups are searched depth first, and the first match ends the whole search with parent
        // and position set.
        if (HMENU sub = GetSubMenu(menu, i))
            if (FindDeletePopup(sub, parent, position)) return true;
    }
    return false;
}

} // namespace

void ArtistDeleteMenuUpdate(HMENU menu) {
    HMENU parent = nullptr;
    int position = 0;
    if (!menu || !FindDeletePopup(menu, &parent, &position)) return;
    HMENU popup = GetSubMenu(parent, position);
    // Outside the sign-in room the popup keeps its old items and is only grayed.
    if (App().currentRoom != kSignInRoom) {
        EnableMenuItem(parent, static_cast<UINT>(position), MF_BYPOSITION | MF_GRAYED);
        return;
    }
    while (GetMenuItemCount(popup) > 0) DeleteMenu(popup, 0, MF_BYPOSITION);
    int count = ArtistCount(nullptr);
    for (int i = 0; i < count; ++i) {
        char name[MAX_PATH];
        if (!ArtistGetName(name, i)) name[0] = 0;
        char text[MAX_PATH + 16];
        // Artist 0 named Anna becomes "&1 Anna" with command 5250; Command subtracts the base
        // again to get the index.
        std::snprintf(text, sizeof text, "&%d %s", i + 1, name);
        AppendMenu(popup, MF_STRING, static_cast<UINT_PTR>(kDeleteArtistFirst + i), text);
    }
    EnableMenuItem(parent, static_cast<UINT>(position),
                   MF_BYPOSITION | (count > 0 ? MF_ENABLED : MF_GRAYED));
}

INT_PTR CALLBACK ArtistSignInDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return Init(room, wParam, lParam);
    case WM_CHAR: TypedCharacter(room, wParam, lParam); return TRUE;
    case WM_KEYDOWN:
        if (Room().count >= kSignInMaxArtists)
            Show(room, kNameField, false);
        else
            GoToyRule(room);
        return TRUE;
    case WM_COMMAND: return Command(room, wParam, lParam);
    case WM_CTLCOLOREDIT: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        // For this message a dialog procedure returns the brush itself. A stock brush needs no
        // deleting.
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    }
    case WM_DESTROY:
        if (Room().font) DeleteObject(Room().font);
        // The state outlives the window, so the deleted handle must not stay in it.
        Room().font = nullptr;
        return RoomCommonDlgProc(room, message, wParam, lParam);
    default: return RoomCommonDlgProc(room, message, wParam, lParam);
    }
}
