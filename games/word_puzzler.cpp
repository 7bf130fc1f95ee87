/*
 * Plays a guessing game on one shared state, PuzzlerState, that the room, the key hook and the
 * picture hook use together. Entering the room opens the tile page for the chosen level, picks a
 * word with its picture and masks the word; this order matters, because the picture goes into the
 * open page and the mask is made from the word. Keys lead to PuzzlerGuessLetter and presses to
 * PuzzlerPictureHook, and both charge tries through PuzzlerSpendTries. Winning or losing sets the
 * over flag and posts the answer command, which shows the word and uncovers the picture.
 */
#include "games/word_puzzler.h"

#include <cstdio>
#include <cstring>

#include "codecs/resource_images.h"
#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/extension_lists.h"
#include "core/memory.h"
#include "core/string_res.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "games/book.h"
#include "image/frame.h"
#include "media/sound.h"
#include "resources/resource.h"
#include "rooms/book_pages.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "tools/ext_library.h"
#include "ui/image_geometry.h"
#include "win/win32.h"

namespace {

// The last three ids are buttons and also commands that the game posts to itself: kAnswer when a
// round ends, kBack when no word is found.
constexpr int kPicture = 6512, kWord = 6511, kTries = 6513, kNewGame = 6510, kAnswer = 6515,
              kBack = 6514;
constexpr int kEasy = 6500, kTough = 6501, kMindBender = 6502;
constexpr UINT kPageFormat = 26015, kMissingFile = 30004;
constexpr int kTriesFontHeight = 26, kWordFontHeight = 22;
constexpr int kWords = 16, kLevel3Strings = 50;

bool Equal(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (PuzzlerUpperCase(uint8_t(*a)) != PuzzlerUpperCase(uint8_t(*b))) return false;
    // At least one string has ended here, so the test holds only when both have: "CAT" and "cats"
    // differ.
    return *a == *b;
}

// Where the control shows the page: its client area with the picture fitted into it.
InclusiveRect Fitted(HWND control, const ImageFrame* page) {
    RECT client{};
    GetClientRect(control, &client);
    // InclusiveRect counts its last pixel, so a client area 400 wide runs from 0 to 399.
    const InclusiveRect box{0, 0, client.right - 1, client.bottom - 1};
    return CtlImageFitRect(&box, page->width, page->height, 0);
}

// Maps a length or place from one size to another, rounding toward zero: 50 of 200 becomes 75 of
// 300. The product is taken in 64 bits so that it cannot overflow, and a source size of zero
// leaves v unchanged.
int32_t Scale(int32_t v, int32_t from, int32_t to) {
    return from > 0 ? int32_t(int64_t(v) * to / from) : v;
}

// The game's page while it is the current document. When the page did not open, the current
// document is another one (the child's picture) and the game leaves it alone.
PictureDoc* GamePage() {
    PictureDoc* doc = PicWndCurrentDoc();
    return doc && doc == PuzzlerState().page ? doc : nullptr;
}

void SetFont(HWND room, int id, HFONT font) {
    if (HWND item = GetDlgItem(room, id); item && font)
        SendMessage(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
}

void ShowTries(HWND room) {
    SetDlgItemInt(room, kTries, UINT(PuzzlerState().triesLeft), FALSE);
}

// Sets the flag itself, because the answer button can be pressed in the middle of a round, without
// PuzzlerEndGame.
void ShowAnswer(HWND room) {
    PuzzlerGame& g = PuzzlerState();
    g.over = 1;
    SetDlgItemText(room, kWord, g.word);
    PuzzlerShowTiles(room, 0);
    if (HWND answer = GetDlgItem(room, kAnswer)) ShowWindow(answer, SW_HIDE);
}

// A word, or when no library of the side has one, a warning and the way back to the levels.
void ChooseWordOrLeave(HWND room) {
    if (!GetDlgItem(room, kPicture) || PuzzlerChooseWord(room)) return;
    MsgWarning(kMissingFile);
    // Posted rather than sent, so the caller finishes setting up the round before the room is
    // left.
    PostMessage(room, WM_COMMAND, kBack, 0);
}

// The tiles are covered before the picture changes, so the new one does not start out uncovered,
// and the word is chosen before PuzzlerStartGame masks it.
void NewGame(HWND room) {
    PuzzlerShowTiles(room, 1);
    ChooseWordOrLeave(room);
    PuzzlerStartGame(room);
    if (HWND answer = GetDlgItem(room, kAnswer)) ShowWindow(answer, SW_SHOW);
}

void LeaveGame() {
    // Only the game's own page is closed; another current document stays open.
    if (PictureDoc* doc = GamePage(); doc && AppGetHooks().closeDocuments)
        AppGetHooks().closeDocuments(0, doc);
    MemReleaseTag(kPuzzlerBlockTag);
    RoomGoTo(App().instance, kRoomPuzzlerLevels, kRoomFolderCd);
}

// The window is stored first, for the key hook. The word is emptied before the search, so that a
// failed search leaves an empty line and not the word of an earlier visit.
INT_PTR EnterGame(HWND room, WPARAM wParam, LPARAM lParam) {
    PuzzlerGame& g = PuzzlerState();
    g.window = room;
    PuzzlerMakeFonts(room);
    g.word[0] = g.shown[0] = 0;
    PuzzlerOpenPage(room);
    ChooseWordOrLeave(room);
    PuzzlerStartGame(room);
    SetFocus(room);
    return RoomCommonDlgProc(room, WM_INITDIALOG, wParam, lParam);
}

} // namespace

// One game for the whole program, starting at level 1. The level outlives the rooms, which is how
// the level room hands it to the game room.
PuzzlerGame& PuzzlerState() {
    static PuzzlerGame game{1, "", "", 0, 0, nullptr, nullptr, nullptr, nullptr};
    return game;
}

unsigned char PuzzlerUpperCase(unsigned char letter) {
    if (letter >= 'a' && letter <= 'z') return uint8_t(letter - 32);
    // The same distance of 32 holds for the accented letters: 0xE9 becomes 0xC9. 0xF7 is the
    // division sign, and 0xFF lies outside the range because its capital is not in Latin-1.
    if (letter >= 0xE0 && letter <= 0xFE && letter != 0xF7) return uint8_t(letter - 32);
    return letter;
}

// Takes key-downs whichever control has the focus, and leaves it to PuzzlerGuessLetter to decide
// which of them count.
int PuzzlerKeyHook(MSG* msg) {
    HWND window = PuzzlerState().window;
    if (!window || !msg || msg->message != WM_KEYDOWN) return 0;
    SendMessage(window, WM_KEYDOWN, msg->wParam, msg->lParam);
    return 1;
}

// For a key, value is the key code; for a press, it holds the point in the control's coordinates.
void PuzzlerPictureHook(HWND control, LPARAM value, UINT event) {
    PuzzlerGame& g = PuzzlerState();
    HWND room = g.window ? g.window : GetParent(control);
    if (event == WM_KEYDOWN) {
        PuzzlerGuessLetter(room, WPARAM(value));
        return;
    }
    if (event != WM_LBUTTONDOWN && event != 1) return;
    PictureDoc* doc = GamePage();
    const ImageFrame* page = DocPageImage(doc);
    if (!page) return;
    // The control is a little larger than the page: its points go through the fitted picture.
    const InclusiveRect fit = Fitted(control, page);
    const int32_t fw = fit.right - fit.left + 1, fh = fit.bottom - fit.top + 1;
    // The casts to int16_t keep the sign of a point left of or above the control. Subtracting the
    // fitted corner makes the point relative to the picture, and the margins around it are refused
    // below.
    const int32_t x = int16_t(LOWORD(value)) - fit.left, y = int16_t(HIWORD(value)) - fit.top;
    if (x < 0 || y < 0 || x >= fw || y >= fh) return;
    PictureObject* tile =
        DocObjectAt(doc, Scale(x, fw, page->width), Scale(y, fh, page->height), 1, 1, 0);
    // A marked tile is already uncovered, so pressing it again costs nothing.
    if (!tile || tile->marked) return;
    SndPlayNamed("ICONS", 0);
    tile->marked = 1;
    tile->changed = 1;
    const InclusiveRect& r = tile->rect;
    // The tile's rectangle goes back from page to control coordinates. Adding 1 turns the
    // inclusive edge into RECT's exclusive one, and the 2 pixels make up for rounding: a tile
    // spanning 0 to 99 on a page 800 wide, shown 400 wide, gives -2 to 52 from the picture's left
    // edge.
    RECT area{fit.left + Scale(r.left, page->width, fw) - 2,
              fit.top + Scale(r.top, page->height, fh) - 2,
              fit.left + Scale(r.right + 1, page->width, fw) + 2,
              fit.top + Scale(r.bottom + 1, page->height, fh) + 2};
    InvalidateRect(control, &area, FALSE);
    // The uncovered spot is painted before the try is charged, which may end the round.
    UpdateWindow(control);
    // After the end tiles still come off, but no longer cost a try.
    if (!g.over) PuzzlerSpendTries(room, -1);
}

void PuzzlerOpenPage(HWND room) {
    char format[256];
    ResLoadStringTo(kPageFormat, format);
    HWND control = GetDlgItem(room, kPicture);
    PictureDoc* doc =
        control ? BookOpenPage(format, App().cdFolder, PuzzlerState().level) : nullptr;
    // Stored even when null: GamePage then finds nothing, and the game goes on without tiles.
    PuzzlerState().page = doc;
    if (doc && BookShowPage(control, doc, PuzzlerPictureHook))
        InvalidateRect(control, nullptr, TRUE);
}

int PuzzlerFindWord(HMODULE library, int start, char* buffer) {
    buffer[0] = 0;
    if (!library) return 0;
    const int base = PuzzlerState().level == 3 ? kLevel3Strings : 0;
    for (int i = 0; i < kWords; ++i) {
        // From start 15 the numbers run 15, 16, 1, 2 and on to 14, so each is tried once.
        const int n = (start - 1 + i) % kWords + 1;
        if (LoadString(library, UINT(base + n), buffer, kPuzzlerWordMax + 1) > 0 && buffer[0])
            return n;
    }
    buffer[0] = 0;
    return 0;
}

// Copies into the game's word only on success; a search that finds nothing leaves the old word and
// picture.
int PuzzlerChooseWord(HWND room) {
    PuzzlerGame& g = PuzzlerState();
    if (!GetDlgItem(room, kPicture)) return 0;
    const int kind = App().paintingMode == 2 ? kExtStampS : kExtStampA;
    const int count = ExtCount(kind);
    if (count <= 0) return 0;
    // The loop below goes round from this library: with 5 of them and first 3, the order is 3, 4,
    // 0, 1, 2.
    const int first = winlayer::CrtRand() % count;
    for (int i = 0; i < count; ++i) {
        // Each library stays loaded only while its word and picture are read. The program module
        // is skipped without being freed, for it was not loaded here.
        HMODULE library = ToolLoadExtLibrary(nullptr, 0, 0, kind, (first + i) % count, count);
        // The program module stands in for a library that did not load: it is none.
        if (!library || library == App().instance) continue;
        const int start = winlayer::CrtRand() % kWords + 1;
        char word[kPuzzlerWordMax + 1];
        const int n = PuzzlerFindWord(library, start, word);
        if (n) {
            std::memcpy(g.word, word, sizeof word);
            char name[16];
            std::snprintf(name, sizeof name, "BIG%d", n);
            if (ImageFrame* picture = ResImgLoadTiff(library, name)) {
                // The picture is handed to the page, or freed when there is no page to take it. A
                // word whose picture does not load still counts as found.
                if (PictureDoc* doc = GamePage())
                    DocReplacePageImage(doc, picture);
                else
                    FrameFree(picture);
            }
        }
        FreeLibrary(library);
        if (n) return 1;
    }
    return 0;
}

void PuzzlerStartGame(HWND room) {
    PuzzlerGame& g = PuzzlerState();
    g.over = 0;
    const int objects = DocCountObjects(PicWndCurrentDoc());
    // The number of objects in the current document sets the tries: 11 gives 15, 16 gives 12, and
    // other counts give 10.
    g.triesLeft = objects == 11 ? 15 : objects == 16 ? 12 : 10;
    ShowTries(room);
    size_t i = 0;
    // Spaces show from the start, as they cannot be guessed as letters: "ICE CREAM" becomes "***
    // *****". The mask keeps the word's length, so one index serves both strings.
    for (; g.word[i]; ++i) g.shown[i] = g.word[i] == ' ' ? ' ' : '*';
    g.shown[i] = 0;
    SetDlgItemText(room, kWord, g.shown);
}

void PuzzlerShowTiles(HWND room, int cover) {
    PictureDoc* doc = GamePage();
    PictureObject* page = DocFirstObject(doc);
    // Starts after the page object, so the picture itself is never marked. Here a mark means
    // uncovered.
    for (PictureObject* o = page ? DocNextObject(doc, page, 1, 0) : nullptr; o;
         o = DocNextObject(doc, o, 1, 0)) {
        o->marked = cover ? 0 : 1;
        o->changed = 1;
    }
    if (HWND control = GetDlgItem(room, kPicture)) InvalidateRect(control, nullptr, TRUE);
}

void PuzzlerGuessLetter(HWND room, WPARAM key) {
    PuzzlerGame& g = PuzzlerState();
    if (g.over) return;
    // Windows key codes for A to Z equal the capital letters, so the word is raised to capitals
    // for comparing while the key is used as it comes.
    const uint8_t c = uint8_t(key & 0xFF);
    bool inWord = false, filled = false;
    for (size_t i = 0; g.word[i]; ++i) {
        if (c != PuzzlerUpperCase(uint8_t(g.word[i]))) continue;
        inWord = true;
        // Fills every place of the letter at once: A in "BANANA" gives "*A*A*A". A letter filled
        // before leaves filled false but inWord true, and so costs nothing.
        if (PuzzlerUpperCase(uint8_t(g.shown[i])) != c) {
            g.shown[i] = g.word[i];
            filled = true;
        }
    }
    if (filled) {
        SetDlgItemText(room, kWord, g.shown);
        if (Equal(g.shown, g.word)) {
            // The flag is set before the command is posted, so further keys are ignored until the
            // answer shows.
            PuzzlerEndGame(room, 1);
            PostMessage(room, WM_COMMAND, kAnswer, 0);
        } else {
            SndPlayNamed("GOODANSWER1", 0);
        }
    } else if (c >= 'A' && c <= 'Z' && !inWord) {
        PuzzlerSpendTries(room, -1);
        SndPlayNamed("WRONGANSWER2", 0);
    }
}

// The change is added, so a cost is passed as -1. Reaching zero ends the round as lost.
void PuzzlerSpendTries(HWND room, int change) {
    PuzzlerGame& g = PuzzlerState();
    g.triesLeft += change;
    ShowTries(room);
    if (g.triesLeft > 0) return;
    PuzzlerEndGame(room, 0);
    PostMessage(room, WM_COMMAND, kAnswer, 0);
}

// Sets the flag and plays the winning sound only; showing the answer is left to the command its
// callers post.
void PuzzlerEndGame(HWND, int won) {
    PuzzlerState().over = 1;
    if (won) SndPlayNamed("GOODANSWER3", 0);
}

// The fonts belong to the game state until WM_DESTROY deletes them. A font that could not be made
// leaves the control with the one it has.
void PuzzlerMakeFonts(HWND room) {
    PuzzlerGame& g = PuzzlerState();
    g.triesFont = BookMakeFont(IDS_FACE_BOLD_ITALIC, kTriesFontHeight);
    g.wordFont = BookMakeFont(IDS_FACE_BOLD, kWordFontHeight);
    SetFont(room, kTries, g.triesFont);
    SetFont(room, kWord, g.wordFont);
}

INT_PTR CALLBACK BookPuzzlerLevelDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        int level = 0;
        switch (LOWORD(wParam)) {
        // Enter starts the easy level, since the dialog manager sends IDOK for it when no other
        // default button is set.
        case IDOK:
        case kEasy: level = 1; break;
        case kTough: level = 2; break;
        case kMindBender: level = 3; break;
        default: break;
        }
        if (level) {
            // Stored before the room changes, because the game room reads it while opening its
            // page.
            PuzzlerState().level = level;
            // A second press before the room changes keeps two blocks, not four.
            MemReleaseTag(kPuzzlerBlockTag);
            MemReserve(kPuzzlerBlockSize, 2, kPuzzlerBlockTag);
            RoomGoTo(App().instance, kRoomWordPuzzler, kRoomFolderCd);
            return 1;
        }
    }
    return RoomCommonDlgProc(room, message, wParam, lParam);
}

INT_PTR CALLBACK BookWordPuzzlerDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    PuzzlerGame& g = PuzzlerState();
    switch (message) {
    case WM_INITDIALOG: return EnterGame(room, wParam, lParam);
    case WM_KEYDOWN: PuzzlerGuessLetter(room, wParam); return 1;
    // The word and the tries are black on white; the labels ask as buttons do.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        // Other controls keep the colours that RoomCommonDlgProc gives them.
        if (id != kWord && id != kTries) break;
        return BookBlackOnWhite(wParam);
    }
    case WM_DESTROY:
        for (HFONT* font : {&g.triesFont, &g.wordFont}) {
            if (*font) DeleteObject(*font);
            *font = nullptr;
        }
        // Cleared only while it still names this room, so a game room that has already taken its
        // place keeps its window and page. A null window also makes PuzzlerKeyHook let keys pass.
        if (g.window == room) g.window = nullptr, g.page = nullptr;
        // However the room is left, the game's blocks go with it.
        MemReleaseTag(kPuzzlerBlockTag);
        break;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kAnswer: ShowAnswer(room); return 1;
        case kNewGame: NewGame(room); return 1;
        case kBack:
        // Escape arrives as IDCANCEL and leaves the game just as the back button does.
        case IDCANCEL: LeaveGame(); return 1;
        case 5004:
        // These two commands end here and do not reach RoomCommonDlgProc.
        case 5024: return 1;
        default: break;
        }
        break;
    default: break;
    }
    return RoomCommonDlgProc(room, message, wParam, lParam);
}
