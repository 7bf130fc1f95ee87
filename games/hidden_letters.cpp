/*
 * Plays a letter hunt on a page whose pixels encode the game: red picks a slot of the word, green
 * is the letter's character code and blue picks a piece of that letter. LettersScan builds the
 * slot table from marker pixels, LettersPictureHook clears a piece's mask bit when it is pressed,
 * and LettersCheckDone moves on to the next open slot. LettersRowFilter reads the same masks, so a
 * changed bit shows as a new colour at the next repaint. Finishing, asking for the answer or
 * painting rewrites the page as line art, after which no pixel counts as a letter.
 */
#include "games/hidden_letters.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/app_state.h"
#include "core/busy.h"
#include "core/string_res.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "games/book.h"
#include "games/rgb_blocks.h"
#include "image/frame.h"
#include "image/pixel_types.h"
#include "media/sound.h"
#include "resources/resource.h"
#include "rooms/book_pages.h"
#include "win/win32.h"

namespace {

// The toggles are two runs of 13 controls, 8903 to 8915 and 8916 to 8928; a control and its
// partner are 13 ids apart.
constexpr int kPageImage = 10014, kCoverPicture = 8900, kInstruction = 8901, kWord = 8902,
              kFirstToggle = 8903, kToggles = 13;
constexpr UINT kPageFormat = 26017;
constexpr int kFontHeight = 24;
constexpr int kMarkerFirst = 201, kMarkerLast = 220;

struct LettersRoom {
    LettersTable table;
    HWND room;
    HFONT font;
};

LettersRoom& Room() {
    static LettersRoom room{};
    return room;
}

// LettersRowFilter repeats this range in its lane test, so the two must change together.
bool Printable(uint8_t green) {
    return green >= 32 && green <= 126;
}

bool IsLetterPixel(const uint8_t* rgb) {
    return rgb[0] != 0 && Printable(rgb[1]);
}

// Either test is enough because piecesLeft starts at the highest piece number plus one, not at a
// count: pieces 0 and 2 give piecesLeft 3 and mask 5, and after both are pressed piecesLeft is 1
// but the mask is 0. An empty slot is done from the start.
bool Done(const LetterSlot& slot) {
    return slot.piecesLeft == 0 || slot.mask == 0;
}

// The slot of each red value (-1 beyond the table, or red 0) and the mask bit of each blue.
struct Decode {
    std::array<int8_t, 256> slot;
    std::array<uint16_t, 256> bit;
};

const Decode& Decoder() {
    static const Decode decode = [] {
        Decode d{};
        for (int v = 0; v < 256; ++v) {
            // Band numbers start at 1, slots and pieces at 0: 3, 103, 153 and 203 all give index
            // 2, while 0 gives -1 and so has neither slot nor bit.
            const int n = LettersBandNumber(uint8_t(v)) - 1;
            d.slot[size_t(v)] = int8_t(n >= 0 && n < kLettersSlots ? n : -1);
            d.bit[size_t(v)] = uint16_t(n >= 0 && n < kLettersPieces ? 1u << n : 0u);
        }
        return d;
    }();
    return decode;
}

// The look of a letter pixel by its red and blue, for the slot masks it was made from: red
// gives its slot and whether it is a hint (below 100) or invisible, blue its piece (none: never
// hidden). Found pieces are magenta, hidden hints blue, hidden invisible pieces white. red and
// blue hold byte offsets into look, whose rows are the codes of red and columns those of blue.
struct LetterLooks {
    static constexpr int kColumns = kLettersPieces + 1;
    std::array<uint16_t, 256> red;
    std::array<uint8_t, 256> blue;
    uint8_t look[2 * kLettersSlots * kColumns * 3];
    uint16_t masks[kLettersSlots];
    bool made;
};

// The table is rebuilt only when a slot mask has changed. The reference is to static storage,
// whose contents change on the next call with other masks.
const LetterLooks& LooksFor(const LettersTable& t) {
    static LetterLooks looks{};
    uint16_t masks[kLettersSlots];
    for (int s = 0; s < kLettersSlots; ++s) masks[s] = t.slots[s].mask;
    if (looks.made && !std::memcmp(masks, looks.masks, sizeof masks)) return looks;
    constexpr int kColumns = LetterLooks::kColumns;
    const Decode& d = Decoder();
    for (size_t v = 0; v < 256; ++v) {
        // A red without a slot is given slot 0 to keep the offset inside the table; callers must
        // test for a letter pixel before using the look. Red 103 has slot 2 and lies above 100, so
        // its code is 2 + kLettersSlots.
        const int code = std::max<int>(d.slot[v], 0) + (v >= 100 ? kLettersSlots : 0);
        looks.red[v] = uint16_t(code * kColumns * 3);
        looks.blue[v] = uint8_t((d.bit[v] ? __builtin_ctz(d.bit[v]) : kLettersPieces) * 3);
    }
    static constexpr uint8_t kFound[3] = {255, 0, 255}, kHint[3] = {0, 0, 255},
                             kInvisible[3] = {255, 255, 255};
    for (int code = 0; code < 2 * kLettersSlots; ++code)
        for (int n = 0; n < kColumns; ++n) {
            const bool hidden = n < kLettersPieces && (masks[code % kLettersSlots] >> n & 1);
            const uint8_t* look = !hidden ? kFound : code < kLettersSlots ? kHint : kInvisible;
            std::memcpy(&looks.look[(code * kColumns + n) * 3], look, 3);
        }
    std::memcpy(looks.masks, masks, sizeof masks);
    looks.made = true;
    return looks;
}

// The byte offset in its block of the pixel of each lane of a gathered block.
constexpr std::array<uint8_t, kRgbBlockPixels> kLaneOffsets = [] {
    std::array<uint8_t, kRgbBlockPixels> offsets{};
    for (int i = 0; i < kRgbBlockPixels; ++i) offsets[size_t(i)] = uint8_t(RgbLanePixel(i) * 3);
    return offsets;
}();

// Moves the current slot past finished and empty slots, never beyond the last slot in use.
void MoveToOpenSlot(LettersTable& t) {
    while (t.current < t.used - 1 && Done(t.slots[t.current])) ++t.current;
}

void InvalidatePage(HWND room) {
    if (HWND page = GetDlgItem(room, kPageImage)) InvalidateRect(page, nullptr, TRUE);
}

void ShowItem(HWND room, int id, bool show) {
    if (HWND item = GetDlgItem(room, id)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void Disable(HWND room, int id) {
    if (HWND item = GetDlgItem(room, id)) EnableWindow(item, FALSE);
}

void OnPage(HWND room, PictureDoc* doc, int) {
    Room().room = room;
    LettersScan(DocPageImage(doc));
    LettersShowWord(room);
    InvalidatePage(room);
}

void OnPaint(HWND, PictureDoc*) {
    LettersMakeLineArt();
}

const int kPageControls[] = {kWord};

const BookGameRow kRow{
    kRoomHiddenLetters, kPageFormat, kPageImage,       kCoverPicture,      kInstruction,
    kPageControls,      1,           LettersRowFilter, LettersPictureHook, OnPage,
    LettersShowAnswer,  OnPaint};

} // namespace

const LettersTable& LettersState() {
    return Room().table;
}

// The four bands repeat the same numbers, so one slot or piece can come in several kinds of pixel.
// The value 100 still belongs to the first band.
int LettersBandNumber(uint8_t value) {
    if (value <= 100) return value;
    if (value <= 150) return value - 100;
    if (value <= 200) return value - 150;
    return value - 200;
}

void LettersClear() {
    Room().table = LettersTable{};
}

void LettersScan(ImageFrame* page) {
    LettersClear();
    if (!page || page->type != kPixRgb) return;
    LettersTable& t = Room().table;
    // Just every fifth row is read, so a marker must cover a row whose number divides by five to
    // be seen.
    for (int32_t y = 0; y < page->height; y += 5) {
        const uint8_t* row = FrameGetPixelPtr(page, 0, y, 0);
        if (!row) continue;
        for (int32_t x = 0; x < page->width; ++x, row += 3) {
            if (row[0] < kMarkerFirst || row[0] > kMarkerLast || !Printable(row[1])) continue;
            const int s = row[0] - kMarkerFirst;
            const int p = row[2] <= 200 ? row[2] : row[2] - 201;
            LetterSlot& slot = t.slots[s];
            if (p < kLettersPieces) slot.mask = uint16_t(slot.mask | 1u << p);
            slot.letter = row[1];
            if (slot.piecesLeft < p + 1) slot.piecesLeft = uint8_t(p + 1);
            // used is the highest slot marked plus one, so gaps below it are possible: a lone red
            // of 204 gives used 4 with slots 0 to 2 empty, and MoveToOpenSlot then steps over them
            // to 3.
            if (t.used < s + 1) t.used = s + 1;
        }
    }
    MoveToOpenSlot(t);
}

void LettersCheckDone(HWND room) {
    LettersTable& t = Room().table;
    if (t.used == 0) return;
    if (Done(t.slots[t.current])) {
        SndPlayNamed("GOODANSWER1", 0);
        MoveToOpenSlot(t);
        LettersShowWord(room);
    }
    // The hook accepts a piece of a later slot that bears the same letter, so slots can be
    // finished out of order and each must be checked.
    for (int s = 0; s < t.used; ++s)
        if (!Done(t.slots[s])) return;
    t.current = t.used - 1;
    LettersShowWord(room);
    SndPlayNamed("GOODANSWER3", 0);
    LettersMakeLineArt();
    InvalidatePage(room);
}

void LettersShowWord(HWND room) {
    const LettersTable& t = Room().table;
    char text[kLettersSlots + 1] = "";
    int n = 0;
    // Stops at the current slot, so during play the last character shown is the one being looked
    // for.
    for (int s = 0; s < t.used && s <= t.current; ++s)
        if (t.slots[s].letter) text[n++] = char(t.slots[s].letter);
    text[n] = 0;
    SetDlgItemText(room, kWord, text);
}

void LettersShowPage(HWND room, int cover) {
    const BookSideIds& side = BookSide(App().paintingMode);
    ShowItem(room, kCoverPicture, cover);
    for (int id : {kPageImage, side.paint, side.answer, kWord, kInstruction})
        ShowItem(room, id, !cover);
    Disable(room, kCoverPicture);
    Disable(room, kInstruction);
}

void LettersMakeFont(HWND room) {
    LettersRoom& r = Room();
    // The room owns the font until WM_DESTROY deletes it, since WM_SETFONT does not hand over
    // ownership.
    r.font = BookMakeFont(IDS_FACE_BOLD, kFontHeight);
    if (!r.font) return;
    if (HWND word = GetDlgItem(room, kWord))
        SendMessage(word, WM_SETFONT, reinterpret_cast<WPARAM>(r.font), 0);
}

void LettersShowAnswer(HWND room) {
    LettersTable& t = Room().table;
    // Emptying the slots makes each one done, and moving current to the last slot in use lets
    // LettersShowWord write the whole word.
    for (LetterSlot& slot : t.slots) slot.piecesLeft = 0, slot.mask = 0;
    t.current = t.used > 0 ? t.used - 1 : 0;
    LettersShowWord(room);
    LettersMakeLineArt();
    InvalidatePage(room);
    ShowItem(room, BookSide(App().paintingMode).answer, false);
}

// Running it again changes nothing: black, white and magenta are kept, and those are the only
// colours it writes. Their greens, 0 and 255, are not printable, so the row filter and the hook no
// longer find letters in the page.
void LettersMakeLineArt() {
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    if (!page || page->type != kPixRgb) return;
    BusyBegin(1, 0);
    for (int32_t y = 0; y < page->height; ++y) {
        uint8_t* p = FrameGetPixelPtr(page, 0, y, 1);
        for (int32_t x = 0; p && x < page->width; ++x, p += 3) {
            const bool black = !p[0] && !p[1] && !p[2];
            const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            const bool magenta = p[0] == 255 && !p[1] && p[2] == 255;
            if (black || white) continue;
            // Here out is 0 for black, 255 for white and 1 for magenta. A pixel with a printable
            // green goes by its blue: (103, 65, 105) turns black, (103, 65, 155) white and (103,
            // 65, 202) magenta.
            uint8_t out;
            if (Printable(p[1]))
                out = p[2] >= 100 && p[2] <= 119 ? 0 : p[2] >= 150 && p[2] <= 169 ? 255 : 1;
            else
                out = magenta ? 1 : 255;
            if (out == 1)
                p[0] = 255, p[1] = 0, p[2] = 255;
            else
                p[0] = p[1] = p[2] = out;
        }
        BusyProgress(y + 1, page->height, 0);
    }
    BusyEnd();
}

void LettersResetToggles(HWND room) {
    for (int i = 0; i < kToggles; ++i) {
        ShowItem(room, kFirstToggle + i, false);
        ShowItem(room, kFirstToggle + kToggles + i, true);
    }
}

void LettersPictureHook(HWND control, LPARAM value, UINT event) {
    if (event != WM_LBUTTONDOWN && event != 1) return;
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    const int32_t x = int16_t(LOWORD(value)), y = int16_t(HIWORD(value));
    if (!page || x < 0 || y < 0 || x >= page->width || y >= page->height) return;
    LettersTable& t = Room().table;
    const uint8_t* p = page->type == kPixRgb ? FrameGetPixelPtr(page, x, y, 0) : nullptr;
    // With no slots the current letter is 0, which a printable green never equals, so such a press
    // is wrong as well.
    if (!p || !IsLetterPixel(p) || p[1] != t.slots[t.current].letter) {
        SndPlayNamed("WRONGANSWER2", 0);
        return;
    }
    const int slot = Decoder().slot[p[0]];
    const uint16_t bit = Decoder().bit[p[2]];
    // The bit is 0 for a blue that names no piece and is already cleared for a piece found before;
    // both count as wrong.
    if (slot < 0 || !(t.slots[slot].mask & bit)) {
        SndPlayNamed("WRONGANSWER2", 0);
        return;
    }
    SndPlayNamed("GOODANSWER1", 0);
    t.slots[slot].mask = uint16_t(t.slots[slot].mask & ~bit);
    if (t.slots[slot].piecesLeft) --t.slots[slot].piecesLeft;
    InvalidateRect(control, nullptr, TRUE);
    HWND room = Room().room ? Room().room : GetParent(control);
    LettersCheckDone(room);
}

void LettersRowFilter(const uint8_t* source, uint8_t* target, int count, int pixelType) {
    if (count <= 0) return;
    if (pixelType != kPixRgb) {
        if (source != target)
            std::memcpy(target, source, size_t(count) * size_t(PixUnpackedBytes(pixelType)));
        return;
    }
    const LetterLooks& looks = LooksFor(Room().table);
    // A letter pixel takes the look of its piece.
    auto restyle = [&](uint8_t* p) {
        // The offsets are read from the pixel before the copy overwrites it, so target must
        // already hold the source bytes.
        std::memcpy(p, &looks.look[looks.red[p[0]] + looks.blue[p[2]]], 3);
    };
    if (source != target) std::memcpy(target, source, size_t(count) * 3);
    int i = 0;
    // A block without a letter pixel is left as copied. The gathering reads two bytes past its
    // block: the last one goes with the rest.
    for (; i + kRgbBlockPixels < count; i += kRgbBlockPixels) {
        const uint8_t* from = source + size_t(i) * 3;
        // The subtraction wraps, so one comparison tests both ends: 32 becomes 0, 126 becomes 94,
        // and 31 wraps round to a value above 95.
        const RgbLanes printable = RgbLanes(RgbLanes(RgbGatherChannel(from, 1) - 32) < 95);
        if (!RgbAnyLane(printable)) continue;
        const RgbLanes red = RgbGatherChannel(from, 0);
        const RgbLanes slot = RgbLanes(RgbLanes(red - 1) < kLettersSlots) |
                              RgbLanes(RgbLanes(red - 101) < kLettersSlots) |
                              RgbLanes(RgbLanes(red - 151) < kLettersSlots) |
                              RgbLanes(RgbLanes(red - 201) < kLettersSlots);
        // The lanes that pass both tests are exactly the block's letter pixels.
        uint8_t* block = target + size_t(i) * 3;
        for (unsigned bits = RgbLaneBits(slot & printable); bits; bits &= bits - 1)
            restyle(block + kLaneOffsets[size_t(__builtin_ctz(bits))]);
    }
    for (uint8_t* p = target + size_t(i) * 3; i < count; ++i, p += 3)
        if (Decoder().slot[p[0]] >= 0 && Printable(p[1])) restyle(p);
}

INT_PTR CALLBACK BookLettersDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    LettersRoom& r = Room();
    switch (message) {
    case WM_INITDIALOG:
        LettersShowPage(room, 1);
        LettersResetToggles(room);
        LettersMakeFont(room);
        r.room = room;
        break;
    // The labels ask as buttons do; every static of the room is black on white.
    case WM_CTLCOLORBTN:
        if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != kWord) break;
        return BookBlackOnWhite(wParam);
    case WM_CTLCOLORSTATIC: return BookBlackOnWhite(wParam);
    case WM_DESTROY:
        if (r.font) DeleteObject(r.font);
        r.font = nullptr;
        r.room = nullptr;
        break;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id >= kFirstToggle && id < kFirstToggle + 2 * kToggles) {
            // For example, id 8918 is 15 past the first, which gives pair 2 in the second run; it
            // is hidden and 8905 is shown.
            const int pair = (id - kFirstToggle) % kToggles;
            const bool first = id < kFirstToggle + kToggles;
            ShowItem(room, id, false);
            ShowItem(room, kFirstToggle + pair + (first ? kToggles : 0), true);
            return 1;
        }
        if (BookIsCover(wParam)) {
            // The shared procedure goes first, so the visibility set by LettersShowPage is the one
            // that stays.
            BookGameDlgProc(kRow, room, message, wParam, lParam);
            LettersShowPage(room, 1);
            LettersResetToggles(room);
            return 1;
        }
        if (BookPageNumber(wParam)) {
            LettersResetToggles(room);
            SetDlgItemText(room, kWord, "");
            BookGameDlgProc(kRow, room, message, wParam, lParam);
            if (BookGamePage()) LettersShowPage(room, 0);
            SndPlayId(kInstruction, 0);
            return 1;
        }
        break;
    }
    default: break;
    }
    return BookGameDlgProc(kRow, room, message, wParam, lParam);
}
