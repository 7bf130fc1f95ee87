// The module: a minimal PE32 DLL image with one ".rsrc" section holding the resource directory
// (types, names, languages), its name strings, the data entries and the data.
#include <cstring>

#include "rcc.h"

namespace rcc {
namespace {

// Turns a list of resources into the complete bytes of a module. WriteModule sorts them into
// nested maps by type, name and language, resourceSection assigns every offset in one pass and
// fills in the bytes in a second, and WriteModule then puts the headers in front and adds the
// checksum last. The maps hold pointers to the resources' data, and these addresses also key the
// offset tables, so the list must not change until the module is built.
constexpr uint32_t kFileAlignment = 0x200;
constexpr uint32_t kSectionAlignment = 0x1000;
constexpr uint32_t kSectionRva = 0x1000;
constexpr uint32_t kPeOffset = 0x40;
// 96 bytes of fixed fields and 16 data directories of 8 bytes each.
constexpr uint32_t kOptionalHeaderSize = 224;

// Rounds up to a multiple of to: 0x201 becomes 0x400 for 0x200, while 0x200 and 0 stay as they
// are.
uint32_t alignUp(uint32_t v, uint32_t to) {
    return (v + to - 1) / to * to;
}

using Languages = std::map<uint16_t, const std::vector<uint8_t>*>;
using Names = std::map<ResKey, Languages>;
using Types = std::map<ResKey, Names>;

// Higher bits of v are dropped, which put32 relies on for its low half. The buffer must already
// reach past the bytes written.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    put16(b, at, v);
    put16(b, at + 2, v >> 16);
}

// The resource section's bytes, laid out for the section's RVA.
std::vector<uint8_t> resourceSection(const Types& types) {
    auto directorySize = [](size_t entries) { return uint32_t(16 + 8 * entries); };
    // Pass 1: offsets of the directories, strings, data entries and data.
    uint32_t size = directorySize(types.size());
    // Keyed by the address of each nested map, which is stable because std::map never moves its
    // elements.
    std::map<const void*, uint32_t> directoryAt;
    for (const auto& [type, names] : types) {
        directoryAt[&names] = size;
        size += directorySize(names.size());
    }
    // All type directories come before the first name directory. With one type, one name and one
    // language, all by id, the directories lie at 0, 24 and 48, and the data entry follows at 72.
    for (const auto& [type, names] : types)
        for (const auto& [name, languages] : names) {
            directoryAt[&languages] = size;
            size += directorySize(languages.size());
        }
    std::map<std::u16string, uint32_t> stringAt;
    auto addString = [&](const ResKey& key) {
        // Equal texts share one string, even between a type and a name. A string is a length word
        // and its UTF-16 units without a terminator, so "ABC" takes 8 bytes.
        if (key.isString && !stringAt.count(key.text)) {
            stringAt[key.text] = size;
            size += 2 + 2 * uint32_t(key.text.size());
        }
    };
    for (const auto& [type, names] : types) {
        addString(type);
        for (const auto& [name, languages] : names) addString(name);
    }
    size = alignUp(size, 4);
    std::map<const std::vector<uint8_t>*, uint32_t> entryAt, dataAt;
    for (const auto& [type, names] : types)
        for (const auto& [name, languages] : names)
            for (const auto& [language, data] : languages) entryAt[data] = size, size += 16;
    for (const auto& [type, names] : types)
        for (const auto& [name, languages] : names)
            for (const auto& [language, data] : languages) {
                size = alignUp(size, 8);
                dataAt[data] = size;
                size += uint32_t(data->size());
            }

    // Pass 2: the bytes.
    std::vector<uint8_t> s(size, 0);
    auto directory = [&](uint32_t at, size_t named, size_t ids) {
        put16(s, at + 12, uint32_t(named));
        put16(s, at + 14, uint32_t(ids));
        return at + 16;
    };
    auto entryName = [&](const ResKey& key) {
        // The high bit tells a string's offset from a plain id.
        return key.isString ? (0x80000000u | stringAt[key.text]) : key.id;
    };
    // The directory header gives the counts of named and id entries, and the entries follow in map
    // order. ResKey's ordering therefore has to put strings before ids.
    auto countNamed = [](const auto& map) {
        size_t n = 0;
        for (const auto& entry : map) n += entry.first.isString;
        return n;
    };
    uint32_t e = directory(0, countNamed(types), types.size() - countNamed(types));
    for (const auto& [type, names] : types) {
        put32(s, e, entryName(type));
        put32(s, e + 4, 0x80000000u | directoryAt[&names]);
        e += 8;
        uint32_t ne =
            directory(directoryAt[&names], countNamed(names), names.size() - countNamed(names));
        for (const auto& [name, languages] : names) {
            put32(s, ne, entryName(name));
            put32(s, ne + 4, 0x80000000u | directoryAt[&languages]);
            ne += 8;
            uint32_t le = directory(directoryAt[&languages], 0, languages.size());
            for (const auto& [language, data] : languages) {
                put32(s, le, language);
                // No high bit here: the entry leads to a data entry, not to another directory.
                put32(s, le + 4, entryAt[data]);
                le += 8;
                // Unlike the other offsets, which count from the section's start, this one is an
                // RVA: data at 0x58 is stored as 0x1058.
                put32(s, entryAt[data], kSectionRva + dataAt[data]);
                put32(s, entryAt[data] + 4, uint32_t(data->size()));
                // An empty vector may have a null data pointer, which memcpy must not get even for
                // zero bytes.
                if (!data->empty())
                    std::memcpy(s.data() + dataAt[data], data->data(), data->size());
            }
        }
    }
    for (const auto& [text, at] : stringAt) {
        put16(s, at, uint32_t(text.size()));
        for (size_t i = 0; i < text.size(); ++i) put16(s, at + 2 + 2 * i, text[i]);
    }
    return s;
}

// The PE checksum: 16-bit sums with the carries folded in, plus the file's length.
uint32_t checksum(const std::vector<uint8_t>& file, size_t checksumAt) {
    uint64_t sum = 0;
    for (size_t i = 0; i + 1 < file.size(); i += 2) {
        // The checksum's own two words are left out of the sum. This works only if checksumAt is
        // even.
        if (i == checksumAt || i == checksumAt + 2) continue;
        sum += file[i] | (file[i + 1] << 8);
        // The carry goes back in at the bottom: 0xFFFF + 2 is 0x10001, which folds to 2.
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint32_t>(sum + file.size());
}

} // namespace

std::vector<uint8_t> WriteModule(const std::vector<Resource>& resources) {
    Types types;
    // Of several resources with the same type, name and language, the last one is kept.
    for (const Resource& r : resources) types[r.type][r.name][r.language] = &r.data;
    std::vector<uint8_t> section = resourceSection(types);
    // Taken before the padding, as the headers need both the true size and the padded one.
    uint32_t virtualSize = uint32_t(section.size());
    uint32_t rawSize = alignUp(virtualSize, kFileAlignment);
    section.resize(rawSize, 0);

    // The headers end at byte 352, so one file alignment unit holds them all.
    std::vector<uint8_t> f(kFileAlignment, 0);
    f[0] = 'M', f[1] = 'Z';
    put32(f, 0x3C, kPeOffset);
    uint32_t p = kPeOffset;
    put32(f, p, 0x00004550); // "PE\0\0"
    uint32_t coff = p + 4;
    put16(f, coff, 0x14C); // i386
    put16(f, coff + 2, 1); // one section
    put16(f, coff + 16, kOptionalHeaderSize);
    put16(f, coff + 18, 0x2102); // executable image, 32-bit machine, DLL
    uint32_t o = coff + 20;
    put16(f, o, 0x10B); // PE32
    f[o + 2] = 1;       // linker version 1.0
    put32(f, o + 8, rawSize);
    put32(f, o + 20, kSectionRva); // base of code
    put32(f, o + 24, kSectionRva); // base of data
    put32(f, o + 28, 0x10000000);  // image base
    put32(f, o + 32, kSectionAlignment);
    put32(f, o + 36, kFileAlignment);
    put16(f, o + 40, 4); // Windows 4.0
    put16(f, o + 48, 4);
    // The headers' page plus the section in whole pages: a section of 0x1234 bytes gives 0x3000.
    put32(f, o + 56, kSectionRva + alignUp(virtualSize ? virtualSize : 1, kSectionAlignment));
    put32(f, o + 60, kFileAlignment);
    put16(f, o + 68, 2); // GUI subsystem
    put32(f, o + 72, 0x100000);
    put32(f, o + 76, 0x1000);
    put32(f, o + 80, 0x100000);
    put32(f, o + 84, 0x1000);
    put32(f, o + 92, 16);
    // Directory 2 is the resource directory, through which Windows finds the section's root.
    put32(f, o + 96 + 2 * 8, kSectionRva);
    put32(f, o + 96 + 2 * 8 + 4, virtualSize);
    uint32_t sh = o + kOptionalHeaderSize;
    std::memcpy(f.data() + sh, ".rsrc", 5);
    put32(f, sh + 8, virtualSize);
    put32(f, sh + 12, kSectionRva);
    put32(f, sh + 16, rawSize);
    put32(f, sh + 20, kFileAlignment);
    put32(f, sh + 36, 0x40000040); // initialised data, readable
    f.resize(kFileAlignment + section.size());
    std::memcpy(f.data() + kFileAlignment, section.data(), section.size());
    // Must stay the last write, since the sum covers all other bytes of the file.
    put32(f, o + 64, checksum(f, o + 64));
    return f;
}

} // namespace rcc
