/*
 * Reads sounds directly from the ".rsrc" section of a Windows executable image, without loading it
 * as a module. Opening finds the section, walks its type, name and language directories and fills
 * two sorted tables, one for named and one for numbered sounds, with file offsets and sizes.
 * Loading searches a table and reads the sound's bytes into a new block that the caller must free
 * with MemFree. All of it shares one static state, so a single bank can be open at a time, and
 * parsing and loading go through one read function that refuses ranges outside the file.
 */
#include "media/sound_bank.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "core/memory.h"
#include "core/strings.h"
#include "win/win32.h"

namespace {

constexpr uint32_t kCacheBytes = 0xD000;
// Levels count from 0, so three are allowed.
constexpr int kDeepest = 2; // type, name, language

struct BankState {
    HANDLE file = INVALID_HANDLE_VALUE;
    uint64_t fileSize = 0;
    std::vector<uint8_t> cache; // the file's first bytes until a read falls outside them
    bool cacheDropped = false;
    uint64_t sectionOffset = 0; // file offset of the ".rsrc" section's data
    // Data entries give addresses in the loaded image; subtracting this one gives the distance
    // into the section.
    uint32_t sectionAddress = 0;
    std::vector<SndNamedSound> named;
    std::vector<SndNumberedSound> numbered;
    // Directory offsets already scanned in this opening, so that a directory pointing back to an
    // earlier one cannot loop.
    std::set<uint32_t> visited;
};

BankState& Bank() {
    static BankState state;
    return state;
}

bool Read(uint64_t offset, uint32_t n, void* out) {
    BankState& b = Bank();
    // Written as a subtraction after the first test, so that no sum can overflow.
    if (offset > b.fileSize || n > b.fileSize - offset) return false;
    if (!b.cacheDropped && offset + n <= b.cache.size()) {
        std::memcpy(out, b.cache.data() + offset, n);
        return true;
    }
    // The first read beyond the cached bytes gives the cache up for good, and later reads go to
    // the file.
    b.cacheDropped = true;
    b.cache.clear();
    LONG high = static_cast<LONG>(offset >> 32);
    // 0xFFFFFFFF can be a valid low half of a position as well as the failure mark. Only the last
    // error tells them apart, so it is cleared first.
    SetLastError(NO_ERROR);
    if (SetFilePointer(b.file, static_cast<LONG>(offset & 0xFFFFFFFF), &high, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return false;
    DWORD got = 0;
    // A short read counts as a failure, so callers never see a partly filled buffer as good.
    return ReadFile(b.file, out, n, &got, nullptr) && got == n;
}

uint16_t Word(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Dword(const uint8_t* p) {
    // The bytes are widened before the shift, since a high byte of 0x80 or more shifted by 24
    // would not fit an int. The bytes 34 12 00 80 give 0x80001234.
    return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// The 1252 byte of a UTF-16 unit ('?' for characters 1252 lacks).
char AnsiOf(uint16_t c) {
    // The characters of bytes 0x80 to 0x9F in order, with 0 where the byte has none. 0x2122 stands
    // at index 25 and so becomes 0x99.
    static constexpr uint16_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] && kHigh[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

bool ReadName(uint32_t offset, char* name) {
    uint8_t length[2];
    if (!Read(Bank().sectionOffset + offset, 2, length)) return false;
    // The whole name must lie in the file, though only its first characters are kept.
    uint64_t end = Bank().sectionOffset + offset + 2 + 2 * uint64_t{Word(length)};
    if (end > Bank().fileSize) return false;
    // The length counts UTF-16 units, not bytes. SndBankLoad cuts its query to the same number of
    // characters, so a longer name can still be found.
    uint32_t n = std::min<uint32_t>(Word(length), kSndBankNameBytes - 1);
    uint8_t units[2 * (kSndBankNameBytes - 1)];
    if (!Read(Bank().sectionOffset + offset + 2, 2 * n, units)) return false;
    for (uint32_t i = 0; i < n; ++i) name[i] = AnsiOf(Word(units + 2 * i));
    name[n] = 0;
    return true;
}

// Adds the data entry at offset under the name or number of its sound.
bool AddSound(uint32_t entryOffset, LPCSTR sound) {
    BankState& b = Bank();
    uint8_t entry[16];
    // False means the directory itself is unreadable and ends the whole opening; true without an
    // added sound only skips this one.
    if (!Read(b.sectionOffset + entryOffset, 16, entry)) return false;
    uint32_t address = Dword(entry), size = Dword(entry + 4);
    // A sound whose bytes lie outside the file is left out; the others stay usable.
    if (address < b.sectionAddress) return true;
    // With the section at address 0x5000 and file offset 0x1200, a sound at address 0x5340 lies at
    // 0x1540 in the file.
    uint64_t offset = b.sectionOffset + (address - b.sectionAddress);
    if (offset > 0xFFFFFFFF || offset + size > b.fileSize) return true;
    if (IS_INTRESOURCE(sound)) {
        b.numbered.push_back({LOWORD(sound), static_cast<uint32_t>(offset), size});
    } else {
        SndNamedSound s{};
        std::strcpy(s.name, sound);
        // Names are stored in upper case and the query in SndBankLoad is raised too, which makes
        // the search blind to case.
        StrToUpper(s.name);
        s.offset = static_cast<uint32_t>(offset);
        s.size = size;
        b.named.push_back(s);
    }
    return true;
}

bool FindSection() {
    BankState& b = Bank();
    uint8_t word[4];
    if (!Read(60, 4, word)) return false;
    // The field at 60 holds the offset of the PE signature, whose 4 bytes are skipped to reach the
    // file header.
    uint64_t header = uint64_t{Dword(word)} + 4;
    uint8_t file[20];
    if (!Read(header, 20, file)) return false;
    // The section table follows the 20-byte file header and the optional header, whose size the
    // file header gives. With the signature at 0x80 and an optional header of 0xE0 bytes, the
    // table is at 0x84 + 0x14 + 0xE0 = 0x178.
    uint64_t table = header + 20 + Word(file + 16);
    for (uint32_t i = 0; i < Word(file + 2); ++i) {
        uint8_t section[40];
        if (!Read(table + 40 * uint64_t{i}, 40, section)) return false;
        // Six bytes take in the terminator, so a longer name such as ".rsrc1" does not match.
        if (std::memcmp(section, ".rsrc\0", 6) != 0) continue;
        b.sectionAddress = Dword(section + 12);
        b.sectionOffset = Dword(section + 20);
        return b.sectionOffset != 0;
    }
    return false;
}

int CompareNames(const SndNamedSound& a, const SndNamedSound& b) {
    return std::strcmp(a.name, b.name);
}

} // namespace

// The handle returned stays the bank's own and is closed by SndBankClose. Null means a failure or
// a bank that is already open.
HANDLE SndBankOpen(LPCSTR fileName) {
    BankState& b = Bank();
    if (b.file != INVALID_HANDLE_VALUE) return nullptr;
    b.file = CreateFile(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (b.file == INVALID_HANDLE_VALUE) return nullptr;
    DWORD high = 0;
    DWORD low = GetFileSize(b.file, &high);
    b.fileSize = (uint64_t{high} << 32) | low;
    b.cache.resize(static_cast<size_t>(std::min<uint64_t>(b.fileSize, kCacheBytes)));
    DWORD got = 0;
    if (!ReadFile(b.file, b.cache.data(), static_cast<DWORD>(b.cache.size()), &got, nullptr))
        got = 0;
    // Shrunk to what was really read, so that Read never serves bytes that did not come from the
    // file.
    b.cache.resize(got);
    b.cacheDropped = false;
    bool ok = FindSection() && SndBankScanDirectory(0, nullptr, 0);
    b.cache.clear();
    b.cache.shrink_to_fit();
    b.cacheDropped = true;
    b.visited.clear();
    if (!ok) {
        // Also empties the tables, so a scan that broke off leaves no sounds behind.
        SndBankClose();
        return nullptr;
    }
    // The search is a binary search: the tables are put in order whatever the file's order.
    std::stable_sort(b.named.begin(), b.named.end(),
                     [](const auto& x, const auto& y) { return CompareNames(x, y) < 0; });
    // A stable sort keeps equal keys, such as one sound in two languages, in directory order; the
    // search then finds the first of them.
    std::stable_sort(b.numbered.begin(), b.numbered.end(),
                     [](const auto& x, const auto& y) { return x.number < y.number; });
    return b.file;
}

int SndBankScanDirectory(uint32_t offset, LPCSTR above, int depth) {
    BankState& b = Bank();
    // A directory reached twice fails the whole opening, as does one nested too deep.
    if (depth > kDeepest || !b.visited.insert(offset).second) return 0;
    uint8_t header[16];
    if (!Read(b.sectionOffset + offset, 16, header)) return 0;
    // At depth 1 the key above is the resource type. Other types are passed over as a success, so
    // that the scan goes on to the next type.
    if (depth == 1 && (IS_INTRESOURCE(above) || std::strcmp(above, "WAVE") != 0)) return 1;
    // The header counts named and numbered entries apart, but they lie in one run behind it.
    uint32_t count = uint32_t{Word(header + 12)} + Word(header + 14);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t entry[8];
        if (!Read(b.sectionOffset + offset + 16 + 8 * uint64_t{i}, 8, entry)) return 0;
        uint32_t id = Dword(entry), target = Dword(entry + 4);
        char name[kSndBankNameBytes];
        LPCSTR key = MAKEINTRESOURCE(id & 0xFFFF);
        // The top bit of the first field marks a name offset instead of a number, and that of the
        // second a subdirectory instead of data: a target of 0x80000120 is the directory at 0x120.
        if (id & 0x80000000) {
            if (!ReadName(id & 0x7FFFFFFF, name)) return 0;
            key = name;
        }
        if (target & 0x80000000) {
            // The key becomes the next level's above, so at the language level above is the
            // sound's name or number and the language itself is not kept. The name buffer lives on
            // this call's stack, which is enough because AddSound copies it.
            if (!SndBankScanDirectory(target & 0x7FFFFFFF, key, depth + 1)) return 0;
        } else if (depth == kDeepest && !AddSound(target, above)) {
            return 0;
        }
    }
    return 1;
}

// On failure block and size are left untouched.
int SndBankLoad(LPCSTR nameOrNumber, void** block, uint32_t* size) {
    BankState& b = Bank();
    if (b.file == INVALID_HANDLE_VALUE || !nameOrNumber) return 0;
    uint32_t offset = 0, bytes = 0;
    if (IS_INTRESOURCE(nameOrNumber)) {
        uint32_t number = LOWORD(nameOrNumber);
        auto it = std::lower_bound(b.numbered.begin(), b.numbered.end(), number,
                                   [](const auto& s, uint32_t n) { return s.number < n; });
        if (it == b.numbered.end() || it->number != number) return 0;
        offset = it->offset;
        bytes = it->size;
    } else {
        // Zeroed first, because strncpy writes no terminator when it cuts a long name.
        SndNamedSound query{};
        std::strncpy(query.name, nameOrNumber, kSndBankNameBytes - 1);
        StrToUpper(query.name);
        auto it =
            std::lower_bound(b.named.begin(), b.named.end(), query,
                             [](const auto& x, const auto& y) { return CompareNames(x, y) < 0; });
        if (it == b.named.end() || CompareNames(*it, query) != 0) return 0;
        offset = it->offset;
        bytes = it->size;
    }
    // An empty sound still gets a block of 1 byte, so a null block means only that memory ran out.
    void* data = MemAlloc(bytes ? bytes : 1);
    if (!data) return 0;
    if (!Read(offset, bytes, data)) {
        MemFree(data);
        return 0;
    }
    *block = data;
    *size = bytes;
    return 1;
}

void SndBankClose() {
    BankState& b = Bank();
    if (b.file != INVALID_HANDLE_VALUE) CloseHandle(b.file);
    // Drops the tables too, so pointers from SndBankNamed and SndBankNumbered end here.
    b = BankState{};
}

const SndNamedSound* SndBankNamed(int* count) {
    *count = static_cast<int>(Bank().named.size());
    // Points into the sorted table itself. With a count of 0 the pointer may be null and must not
    // be read.
    return Bank().named.data();
}

const SndNumberedSound* SndBankNumbered(int* count) {
    *count = static_cast<int>(Bank().numbered.size());
    return Bank().numbered.data();
}
