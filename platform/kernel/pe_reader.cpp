// Reading the resource directory of a PE image. Every number taken from the file is checked
// before use: the file is untrusted.
#include "pe_image.h"

#include <algorithm>
#include <set>

#include "internal/resource.h"

namespace winlayer {
namespace {

constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kMaxSections = 96;

struct Section {
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
};

struct Image {
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    std::vector<Section> sections;
    uint32_t rsrcOffset = 0; // file offset of the resource directory
    uint32_t rsrcSize = 0;   // bytes of it available in the file
    std::set<uint32_t> visited;
};

uint16_t read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t read32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool inFile(const Image& im, uint64_t offset, uint64_t bytes) {
    return offset <= im.size && bytes <= im.size - offset;
}

// The file offset of rva..rva+bytes when one section's raw data holds all of it.
bool mapRva(const Image& im, uint32_t rva, uint32_t bytes, uint32_t& offset) {
    for (const Section& s : im.sections) {
        if (rva < s.virtualAddress) continue;
        uint64_t within = uint64_t(rva) - s.virtualAddress;
        if (within + bytes > s.rawSize) continue;
        uint64_t at = uint64_t(s.rawOffset) + within;
        if (!inFile(im, at, bytes)) return false;
        offset = static_cast<uint32_t>(at);
        return true;
    }
    return false;
}

bool readHeaders(Image& im) {
    if (im.size < 64 || im.bytes[0] != 'M' || im.bytes[1] != 'Z') return false;
    uint32_t pe = read32(im.bytes + 0x3C);
    if (!inFile(im, pe, 24) || read32(im.bytes + pe) != 0x00004550) return false;
    const uint8_t* coff = im.bytes + pe + 4;
    uint32_t sectionCount = read16(coff + 2);
    uint32_t optionalSize = read16(coff + 16);
    uint32_t optional = pe + 24;
    if (sectionCount > kMaxSections || !inFile(im, optional, optionalSize) || optionalSize < 2)
        return false;
    const uint8_t* opt = im.bytes + optional;
    uint32_t countField, directories;
    switch (read16(opt)) {
    case 0x10B: countField = 92, directories = 96; break;   // PE32
    case 0x20B: countField = 108, directories = 112; break; // PE32+
    default: return false;
    }
    if (optionalSize < countField + 4) return false;
    uint32_t directoryCount = read32(opt + countField);
    uint32_t rsrcRva = 0, rsrcSize = 0;
    if (directoryCount > kResourceDirectoryIndex) {
        uint32_t entry = directories + kResourceDirectoryIndex * 8;
        if (optionalSize < entry + 8) return false;
        rsrcRva = read32(opt + entry);
        rsrcSize = read32(opt + entry + 4);
    }
    uint32_t table = optional + optionalSize;
    if (!inFile(im, table, uint64_t(sectionCount) * 40)) return false;
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint8_t* s = im.bytes + table + i * 40;
        Section section{read32(s + 12), read32(s + 16), read32(s + 20)};
        if (section.rawSize == 0) continue;
        if (!inFile(im, section.rawOffset, 0)) return false;
        // A last section whose raw data the file cuts short keeps what the file holds.
        uint64_t available = im.size - section.rawOffset;
        if (section.rawSize > available) section.rawSize = static_cast<uint32_t>(available);
        im.sections.push_back(section);
    }
    if (rsrcRva == 0 && rsrcSize == 0) return true; // no resources at all
    if (rsrcSize < 16) return false;
    // The directory may be declared larger than the section's raw data holds; the walk reads
    // only what is there and refuses what is not.
    for (const Section& s : im.sections) {
        if (rsrcRva < s.virtualAddress || rsrcRva - s.virtualAddress >= s.rawSize) continue;
        uint32_t within = rsrcRva - s.virtualAddress;
        im.rsrcOffset = s.rawOffset + within;
        im.rsrcSize = std::min(rsrcSize, s.rawSize - within);
        return im.rsrcSize >= 16;
    }
    return false;
}

// Reads a directory entry's name or id; string names are at offsets into the directory.
bool readKey(const Image& im, uint32_t nameField, PeKey& key) {
    if (!(nameField & 0x80000000u)) {
        if (nameField > 0xFFFF) return false;
        key.id = static_cast<uint16_t>(nameField);
        return true;
    }
    uint32_t at = nameField & 0x7FFFFFFFu;
    if (uint64_t(at) + 2 > im.rsrcSize) return false;
    uint32_t length = read16(im.bytes + im.rsrcOffset + at);
    if (uint64_t(at) + 2 + uint64_t(length) * 2 > im.rsrcSize) return false;
    std::u16string units(length, u'\0');
    for (uint32_t i = 0; i < length; ++i)
        units[i] = static_cast<char16_t>(read16(im.bytes + im.rsrcOffset + at + 2 + i * 2));
    key.isString = true;
    key.text = AnsiFromUtf16(reinterpret_cast<const uint16_t*>(units.data()), units.size());
    return true;
}

struct Entry {
    PeKey key;
    uint32_t target;
    bool isDirectory;
};

// The entries of the directory at offset (within the resource directory); each directory may
// be read only once, so that a loop or a shared subtree is refused.
bool readDirectory(Image& im, uint32_t at, std::vector<Entry>& entries) {
    if (!im.visited.insert(at).second) return false;
    if (uint64_t(at) + 16 > im.rsrcSize) return false;
    const uint8_t* d = im.bytes + im.rsrcOffset + at;
    uint64_t count = uint64_t(read16(d + 12)) + read16(d + 14);
    if (uint64_t(at) + 16 + count * 8 > im.rsrcSize) return false;
    entries.clear();
    entries.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* e = d + 16 + i * 8;
        uint32_t target = read32(e + 4);
        Entry entry{{}, target & 0x7FFFFFFFu, (target & 0x80000000u) != 0};
        if (!readKey(im, read32(e), entry.key)) return false;
        entries.push_back(std::move(entry));
    }
    return true;
}

bool readLeaf(const Image& im, const Entry& entry, PeLeaf& leaf) {
    if (entry.isDirectory || entry.key.isString) return false;
    if (uint64_t(entry.target) + 16 > im.rsrcSize) return false;
    const uint8_t* d = im.bytes + im.rsrcOffset + entry.target;
    leaf.language = entry.key.id;
    leaf.size = read32(d + 4);
    return mapRva(im, read32(d), leaf.size, leaf.offset);
}

} // namespace

bool PeReadResources(const uint8_t* bytes, size_t size, std::vector<PeType>& types) {
    types.clear();
    Image im;
    im.bytes = bytes;
    im.size = size;
    if (!bytes || !readHeaders(im)) return false;
    if (im.rsrcSize == 0) return true;
    std::vector<Entry> typeEntries, nameEntries, langEntries;
    if (!readDirectory(im, 0, typeEntries)) return false;
    for (const Entry& t : typeEntries) {
        if (!t.isDirectory || !readDirectory(im, t.target, nameEntries)) return false;
        PeType type{t.key, {}};
        for (const Entry& n : nameEntries) {
            if (!n.isDirectory || !readDirectory(im, n.target, langEntries)) return false;
            PeName name{n.key, {}};
            for (const Entry& l : langEntries) {
                PeLeaf leaf;
                if (!readLeaf(im, l, leaf)) return false;
                name.leaves.push_back(leaf);
            }
            type.names.push_back(std::move(name));
        }
        types.push_back(std::move(type));
    }
    return true;
}

bool PeNameEquals(const std::string& a, const char* b) {
    auto upper = [](unsigned char c) -> unsigned char {
        if (c >= 'a' && c <= 'z') return c - 32;
        if (c >= 0xE0 && c != 0xF7 && c != 0xFF) return c - 32;
        return c;
    };
    size_t i = 0;
    for (; i < a.size(); ++i) {
        if (!b[i] || upper(a[i]) != upper(b[i])) return false;
    }
    return b[i] == 0;
}

} // namespace winlayer
