// Palette files, the current palette and the colour controls of the tool panels.
#include "tools/swatch_file.h"

#include <algorithm>
#include <cstring>

#include "core/extension_lists.h"
#include "core/files.h"
#include "core/memory.h"
#include "core/strings.h"
#include "core/warnings.h"
#include "image/frame.h"
#include "media/sound.h"
#include "resources/resource.h"
#include "ui/dialog_items.h"
#include "win/win32.h"

namespace {

// Chunk types.
constexpr int kChunkVersion = 1;
// The body is read past and ignored.
constexpr int kChunkSkipped = 2;
constexpr int kChunkColors = 3;
constexpr int kChunkName = 4;
constexpr int kChunkExtra = 5;
constexpr int kChunkColorNames = 6;
constexpr int kChunkNameFormat = 7;
constexpr int kChunkEnd = 254;
constexpr int kHighestVersion = 3;
constexpr int32_t kReaderBufferBytes = 16384;

// Colour controls.
constexpr int kGridFirst = 10270;
constexpr int kGridLast = 10286;
constexpr int kActiveColorMode1 = 10350;
constexpr int kActiveColorMode2 = 10351;
constexpr int kPrimaryLong = 8;
constexpr int kSecondaryLong = 12;

struct SwatchState {
    // Owned here: SwatchLoadDefault frees it when a new palette replaces it, and SwatchFreeDefault
    // frees it for good.
    SwatchPalette* current = nullptr;
    int index = 0;
    bool defaultsSet = false;
};
SwatchState& Swatch() {
    static SwatchState state;
    return state;
}

// Low byte first: the bytes 0x34, 0x12 give 0x1234.
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

// Whether a colour names block is well formed for a palette of count colours: every entry's
// length covers its four header bytes and stays inside the block.
bool NamesValid(const uint8_t* block, int32_t size, int32_t count) {
    // An entry has its length in byte 1 and its colour index in bytes 2 and 3. Lengths 6 and 4
    // fill a block of 10 exactly. The minimum of 4 also keeps the loop moving; a length of 0 would
    // hold it in place. An empty block is valid.
    for (int32_t at = 0; at < size;) {
        if (size - at < 4) return false;
        const int32_t length = block[at + 1];
        if (length < 4 || length > size - at) return false;
        if (U16(block + at + 2) >= count) return false;
        at += length;
    }
    return true;
}

// Copies len bytes of text into a field of fieldBytes, zero-terminated.
void CopyText(char* field, size_t fieldBytes, const uint8_t* text, size_t len) {
    // One byte is kept for the zero, so longer text is cut to fit.
    len = std::min(len, fieldBytes - 1);
    std::memcpy(field, text, len);
    field[len] = 0;
    if (void* zero = std::memchr(field, 0, len)) static_cast<char*>(zero)[0] = 0;
}

// Reads the chunks after the version; 1 with the list when the file ends with its end chunk.
int ReadChunks(BufReader* reader, SwatchPalette** list) {
    // The palette being filled. It joins the list when the next name chunk or the end chunk
    // arrives, so after a failure the list holds the finished ones, which the caller must free.
    SwatchPalette* open = nullptr;
    int lastType = kChunkVersion;
    // The 16-bit length of a chunk can reach 65535, so any body fits.
    uint8_t* data = static_cast<uint8_t*>(MemAlloc(65536));
    if (!data) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return 0;
    }
    int ok = 0;
    for (;;) {
        uint8_t head[3];
        // A chunk starts with two length bytes and a type byte; the length covers the body alone.
        if (BufRead(reader, head, 3) != 3) break;
        const int32_t length = U16(head);
        const int type = head[2];
        if (length && BufRead(reader, data, length) != length) break;
        const bool inside = open != nullptr;
        // Tested before the check for an open palette, so a file with no palettes succeeds with an
        // empty list.
        if (type == kChunkEnd) {
            if (open) *list = SwatchAppend(*list, open);
            open = nullptr;
            ok = 1;
            break;
        }
        if (type == kChunkSkipped) {
            // Still recorded as the last type, so two name chunks with a skipped one between them
            // are accepted.
            lastType = type;
            continue;
        }
        if (type == kChunkName) {
            // A name chunk right after another, or a name with no room for its zero, is refused.
            if (lastType == kChunkName || length == 0 || length > 260 ||
                !std::memchr(data, 0, size_t(length)))
                break;
            if (open) *list = SwatchAppend(*list, open);
            open = SwatchPaletteNew(reinterpret_cast<const char*>(data));
            if (!open) {
                MsgWarning(IDS_NO_MEMORY_OPERATION);
                break;
            }
            lastType = type;
            continue;
        }
        // The types below describe the open palette and make the file invalid before the first
        // name.
        if (!inside) break;
        if (type == kChunkColors) {
            // A second colour chunk for the same palette is refused; it would overwrite the
            // pointer to the first allocation.
            if (length < 2 || open->colors) break;
            const int32_t n = int16_t(U16(data));
            // Two count bytes and four bytes per colour: three colours need a length of 14. The
            // count is signed, so a value with the top bit set is refused as negative.
            if (n < 0 || 4 * n + 2 != length) break;
            // An empty palette still gets one record, which keeps the pointer non-null so that a
            // second colour chunk is noticed.
            open->colors = static_cast<ColorRecord*>(
                MemAllocFlags(sizeof(ColorRecord) * size_t(n ? n : 1), GMEM_ZEROINIT));
            if (!open->colors) {
                MsgWarning(IDS_NO_MEMORY_OPERATION);
                break;
            }
            for (int32_t i = 0; i < n; ++i) {
                ColorRecord& c = open->colors[i];
                c = ColorRecord{};
                // Three of the four bytes are used. The conversion then works in place on the
                // record that holds them.
                c.red = data[2 + 4 * i];
                c.green = data[3 + 4 * i];
                c.blue = data[4 + 4 * i];
                ColorsConvert(&c, &c, 3);
            }
            open->count = int16_t(n);
        } else if (type == kChunkExtra) {
            if (length != 4) break;
            std::memcpy(open->extra, data, 4);
        } else if (type == kChunkColorNames) {
            if (open->names) break;
            open->names = static_cast<uint8_t*>(MemAlloc(size_t(length ? length : 1)));
            if (!open->names) {
                MsgWarning(IDS_NO_MEMORY_OPERATION);
                break;
            }
            std::memcpy(open->names, data, size_t(length));
            open->namesSize = uint16_t(length);
        } else if (type == kChunkNameFormat) {
            if (length > 80) break;
            CopyText(open->nameFormat, sizeof open->nameFormat, data, size_t(length));
        } else {
            break;
        }
        lastType = type;
    }
    MemFree(data);
    // Colour names must name colours the palette has.
    for (SwatchPalette* p = *list; ok && p; p = p->next)
        if (p->names && !NamesValid(p->names, p->namesSize, p->count)) ok = 0;
    // Still open means the loop ended without the end chunk. This palette is not in the list yet,
    // so the caller could not free it.
    if (open) {
        SwatchFreeList(open);
        ok = 0;
    }
    return ok;
}

// Bit 1 of which stands for the primary colour and bit 2 for the secondary. Red goes in the low
// byte: 255, 128, 0 is stored as 0x0080FF.
void PutActiveColors(HWND control, int which) {
    uint8_t rgb[3];
    if (which & 1) {
        ColorsPrimaryRgb(rgb);
        SetWindowLong(control, kPrimaryLong, LONG(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16)));
    }
    if (which & 2) {
        ColorsSecondaryRgb(rgb);
        SetWindowLong(control, kSecondaryLong, LONG(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16)));
    }
}

// Columns and rows of a grid, and the colour index of its cell c.
bool GridShape(int id, int* columns, int* rows) {
    if (id == 10270 || id == 10271)
        *columns = 16, *rows = 1;
    else if (id >= 10272 && id <= 10276)
        *columns = 8, *rows = 2;
    else if (id == 10280 || id == 10281)
        *columns = 12, *rows = 2;
    else if (id >= 10282 && id <= 10286)
        *columns = 8, *rows = 3;
    else
        return false;
    return true;
}

// Turns a cell, counted row by row, into a palette index. In the grids of eight columns, cells 0
// to 7 use the pair table, 8 to 15 give 2 to 9, and 16 to 23 give 14 to 21, so three rows show 24
// colours once each. The sixteen-cell strip shows 0 to 9 and six picked ones.
int CellColor(int id, int c) {
    static constexpr int kWide[6] = {11, 23, 10, 22, 13, 12};
    static constexpr int kPairs[8] = {0, 12, 13, 1, 22, 10, 23, 11};
    if (id == 10270 || id == 10271) return c < 10 ? c : kWide[c - 10];
    if (id >= 10280 && id <= 10281) return c;
    if (c < 8) return kPairs[c];
    if (c < 16) return c - 6;
    return c - 2;
}

} // namespace

void BufReaderInit(BufReader* reader, HANDLE file, uint8_t* buffer, int32_t size) {
    *reader = BufReader{buffer, size, 0, 0, file, 0};
}

// Returns n in full, 0 for a request of zero bytes, or -1, but not a partial count. An error is
// remembered, so later reads of one or more bytes fail too.
int BufRead(BufReader* reader, void* destination, int32_t n) {
    if (n == 0) return 0;
    if (reader->error || n < 0) return -1;
    auto* out = static_cast<uint8_t*>(destination);
    if (reader->held == 0) {
        const int got = FileRead(reader->file, reader->buffer, reader->size);
        if (got < 0) {
            reader->error = 1;
            return -1;
        }
        reader->held = got;
        reader->position = 0;
    }
    const int32_t left = reader->held - reader->position;
    // A request for exactly what is left goes the other way, which empties the buffer so that the
    // next call refills it.
    if (n < left) {
        std::memcpy(out, reader->buffer + reader->position, size_t(n));
        reader->position += n;
        return n;
    }
    std::memcpy(out, reader->buffer + reader->position, size_t(left));
    reader->held = reader->position = 0;
    const int32_t rest = n - left;
    // What the buffer lacks is read straight into the destination: with 100 bytes left and 300
    // wanted, 200 come from the file. A short read there counts as an error, and so does the end
    // of the file.
    if (rest == 0 || FileRead(reader->file, out + left, rest) == rest) return n;
    reader->error = 1;
    return -1;
}

SwatchPalette* SwatchPaletteNew(const char* name) {
    auto* p = static_cast<SwatchPalette*>(MemAllocFlags(sizeof(SwatchPalette), GMEM_ZEROINIT));
    if (!p) return nullptr;
    *p = SwatchPalette{};
    if (name)
        CopyText(p->name, sizeof p->name, reinterpret_cast<const uint8_t*>(name),
                 std::strlen(name));
    return p;
}

SwatchPalette* SwatchAppend(SwatchPalette* list, SwatchPalette* palette) {
    // The caller must keep the returned head, since for an empty list it is the palette itself.
    if (!list) return palette;
    SwatchPalette* last = list;
    while (last->next) last = last->next;
    last->next = palette;
    return list;
}

void SwatchFreeList(SwatchPalette* list) {
    while (list) {
        // Read before the node is freed.
        SwatchPalette* next = list->next;
        MemFree(list->colors);
        MemFree(list->names);
        MemFree(list);
        list = next;
    }
}

int SwatchCount(const SwatchPalette* list) {
    int n = 0;
    for (; list; list = list->next) ++n;
    return n;
}

SwatchPalette* SwatchFind(SwatchPalette* list, const char* name, int position) {
    for (int i = 0; list; list = list->next, ++i)
        if (name ? StrEqualNoCase(list->name, name) != 0 : i == position) return list;
    return nullptr;
}

// Builds one palette with the colours of all, in list order, and leaves the list as it was; the
// caller owns both. The name format comes from the first palette.
SwatchPalette* SwatchMerge(const SwatchPalette* list) {
    if (!list) return nullptr;
    int32_t count = 0, namesSize = 0;
    for (const SwatchPalette* p = list; p; p = p->next) {
        count += std::max<int32_t>(p->count, 0);
        namesSize += p->names ? p->namesSize : 0;
    }
    // The sums must fit the merged palette's fields.
    if (count > INT16_MAX || namesSize > UINT16_MAX) return nullptr;
    SwatchPalette* merged = SwatchPaletteNew("");
    if (!merged) return nullptr;
    std::memcpy(merged->nameFormat, list->nameFormat, sizeof merged->nameFormat);
    merged->colors = static_cast<ColorRecord*>(
        MemAllocFlags(sizeof(ColorRecord) * size_t(count ? count : 1), GMEM_ZEROINIT));
    merged->names = namesSize ? static_cast<uint8_t*>(MemAlloc(size_t(namesSize))) : nullptr;
    if (!merged->colors || (namesSize && !merged->names)) {
        SwatchFreeList(merged);
        return nullptr;
    }
    int32_t before = 0, at = 0;
    for (const SwatchPalette* p = list; p; p = p->next) {
        const int32_t n = std::max<int32_t>(p->count, 0);
        if (n) std::memcpy(merged->colors + before, p->colors, sizeof(ColorRecord) * size_t(n));
        // The entries are checked again because the list need not come from a file. A malformed
        // one ends the copying for that palette.
        for (int32_t e = 0; p->names && e + 4 <= p->namesSize;) {
            const int32_t length = p->names[e + 1];
            if (length < 4 || length > p->namesSize - e) break;
            std::memcpy(merged->names + at, p->names + e, size_t(length));
            // Indices are shifted by the colours of the palettes before: after a first palette of
            // 10, index 2 of the second becomes 12.
            const int32_t index = U16(p->names + e + 2) + before;
            merged->names[at + 2] = uint8_t(index);
            merged->names[at + 3] = uint8_t(index >> 8);
            at += length;
            e += length;
        }
        before += n;
    }
    merged->count = int16_t(count);
    // The bytes actually copied, which are fewer than were allocated when a block was cut short.
    merged->namesSize = uint16_t(at);
    return merged;
}

SwatchPalette* SwatchFileRead(const char* path, int merge) {
    HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        MsgWarning(IDS_FILE_NOT_FOUND, path);
        return nullptr;
    }
    FrameQuarters quarters{};
    // The read buffer is borrowed from the shared frame buffers, so nothing may use those until
    // the file has been read.
    FrameSharedBuffers(&quarters);
    BufReader reader;
    BufReaderInit(&reader, file, quarters.quarter[0], kReaderBufferBytes);
    uint8_t first[5];
    SwatchPalette* list = nullptr;
    // The file must open with a version chunk: length 2, type 1, then a version of at most 3.
    int ok = BufRead(&reader, first, 5) == 5 && U16(first) == 2 && first[2] == kChunkVersion &&
             U16(first + 3) <= kHighestVersion;
    if (ok) ok = ReadChunks(&reader, &list);
    CloseHandle(file);
    if (!ok) {
        SwatchFreeList(list);
        MsgWarning(IDS_BAD_PALETTE_FILE, path);
        return nullptr;
    }
    // A valid file without palettes gives null with no warning.
    if (!merge || !list) return list;
    SwatchPalette* merged = SwatchMerge(list);
    // The merged palette has its own copies, so the list can go whether or not merging worked.
    SwatchFreeList(list);
    if (!merged) MsgWarning(IDS_NO_MEMORY_OPERATION);
    return merged;
}

void SwatchLoadDefault(int) {
    char path[MAX_PATH] = {};
    SwatchState& s = Swatch();
    if (ExtFindFile("Crayon", path, kExtPalette)) {
        // The old palette is given up only after a successful read; a missing or bad file leaves
        // it in use. The index goes back to 0 in either case.
        if (SwatchPalette* list = SwatchFileRead(path, 1)) {
            if (list != s.current) SwatchFreeList(s.current);
            s.current = list;
        }
    }
    s.index = 0;
}

void SwatchFreeDefault() {
    SwatchFreeList(Swatch().current);
    // With no palette, SwatchPickColor returns 0 instead of using freed colours.
    Swatch().current = nullptr;
}

SwatchPalette* SwatchCurrent() {
    return Swatch().current;
}
int SwatchCurrentIndex() {
    return Swatch().index;
}

int SwatchPickColor(int n, int kind) {
    SwatchState& s = Swatch();
    SwatchPalette* p = s.current;
    if (!p || p->count <= 0 || !p->colors) return 0;
    // A grid can have more cells than the palette has colours: cell colour 23 in a palette of 16
    // picks 15.
    n = std::clamp(n, 0, p->count - 1);
    // Kind 3 leaves the index alone and sets neither colour; kinds other than 0, 1 and 3 move the
    // index and set nothing.
    if (kind != 3) s.index = n;
    const ColorRecord& c = p->colors[s.index];
    if (kind == 0)
        ColorsSetPrimary(&c, c.model, 0);
    else if (kind == 1)
        ColorsSetSecondary(&c, c.model, 0);
    return 1;
}

int SwatchHitTestAt(HWND grid, int controlId, POINT screen) {
    RECT r{};
    int columns = 0, rows = 0;
    if (!grid || !GridShape(controlId, &columns, &rows) || !GetWindowRect(grid, &r)) return -1;
    if (screen.x < r.left || screen.x > r.right || screen.y < r.top || screen.y > r.bottom)
        return -1;
    // A grid from 0 to 159 with 16 columns has cells 10 wide, so 35 pixels in is column 3.
    const int cellWidth = (r.right - r.left + 1) / columns;
    const int cellHeight = (r.bottom - r.top + 1) / rows;
    // A grid narrower or lower than its cells has no cell to hit.
    if (cellWidth <= 0 || cellHeight <= 0) return -1;
    // Pixels left over by the division belong to the last cell: at a width of 165, offset 164
    // gives 16 and is held to 15.
    const int column = std::min((screen.x - r.left) / cellWidth, columns - 1);
    const int row = std::min((screen.y - r.top) / cellHeight, rows - 1);
    return CellColor(controlId, row * columns + column);
}

int SwatchHitTest(HWND grid, int controlId) {
    POINT p{};
    // Uses the cursor's place now, while SwatchClick uses where it was at the time of the message.
    GetCursorPos(&p);
    return SwatchHitTestAt(grid, controlId, p);
}

int SwatchClick(HWND panel, int controlId, int code) {
    if (controlId >= kGridFirst && controlId <= kGridLast && controlId != 10277 &&
        controlId != 10278 && controlId != 10279) {
        const DWORD pos = GetMessagePos();
        // The cast to signed keeps places left of or above the main screen: 0xFFF6 means -10, not
        // 65526.
        const POINT at{int16_t(LOWORD(pos)), int16_t(HIWORD(pos))};
        const int index = SwatchHitTestAt(GetDlgItem(panel, controlId), controlId, at);
        // A click that lands on no cell picks nothing.
        if (index < 0) return 0;
        return SwatchPickColor(index, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0);
    }
    if (controlId == kActiveColorMode1 || controlId == kActiveColorMode2) {
        HWND control = GetDlgItem(panel, controlId);
        if (code == kColorsPrimaryChanged || code == kColorsSecondaryChanged) {
            // A change of the primary colour refreshes both stored colours, a change of the
            // secondary just its own.
            PutActiveColors(control, code == kColorsPrimaryChanged ? 3 : 2);
            return DlgInvalidateItemNoErase(panel, controlId);
        }
        return SndPlayNamed("color", 0);
    }
    return controlId - kGridFirst;
}

void SwatchShowCurrent(HWND panel) {
    SwatchState& s = Swatch();
    // Done once per run, so a panel opened later keeps the colours chosen meanwhile.
    if (!s.defaultsSet) {
        s.defaultsSet = true;
        const RgbTriple black{0, 0, 0}, red{255, 0, 0};
        ColorsSetPrimaryRgb(&black, 0);
        ColorsSetSecondaryRgb(&red, 0);
    }
    // The control has a different id in each mode, so the second is tried when the panel lacks the
    // first.
    HWND control = GetDlgItem(panel, kActiveColorMode1);
    if (!control) control = GetDlgItem(panel, kActiveColorMode2);
    if (control) PutActiveColors(control, 3);
}
