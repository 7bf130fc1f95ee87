// The binary forms of dialogs, menus, accelerator tables, string bundles and icon or cursor
// groups, as Windows reads them from a module.
#include "rcc.h"

namespace rcc {
namespace {

// Lays out each kind of resource in the field order Windows expects. The encoders append to a
// ByteWriter of their own and return its bytes, with menuItems calling itself for submenus.
// AddIconFile instead splits a file into one resource per image and a group directory that refers
// to them by number. Since read16 and read32 do not check bounds, it compares sizes before it
// reads.
constexpr uint16_t kMenuPopup = 0x10;
constexpr uint16_t kMenuEnd = 0x80;
constexpr uint32_t kDsSetFont = 0x40;

// The word 0xFFFF announces an id; anything else is the start of a terminated string.
void nameOrOrdinal(ByteWriter& w, const ResKey& key) {
    if (key.isString) {
        w.text(key.text);
    } else {
        w.u16(0xFFFF);
        w.u16(key.id);
    }
}

// The format stores no item counts, so the last item of each level carries the end flag. For a
// popup File with Open and Exit, followed by a plain item Help, the flags are 0x10, 0, 0x80 and
// 0x80.
void menuItems(ByteWriter& w, const std::vector<MenuItem>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& item = items[i];
        uint16_t flags = item.flags | (item.popup ? kMenuPopup : 0);
        if (i + 1 == items.size()) flags |= kMenuEnd;
        w.u16(flags);
        // A popup has no id field; its children follow its text directly.
        if (!item.popup) w.u16(item.id);
        w.text(item.text);
        if (item.popup) menuItems(w, item.children);
    }
}

uint16_t read16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t read32(const std::vector<uint8_t>& b, size_t at) {
    return read16(b, at) | (static_cast<uint32_t>(read16(b, at + 2)) << 16);
}

} // namespace

std::vector<uint8_t> EncodeDialog(const Dialog& d) {
    ByteWriter w;
    // This style bit tells the reader that font fields follow the caption, so it has to agree with
    // the hasFont block below.
    uint32_t style = d.style | (d.hasFont ? kDsSetFont : 0);
    if (d.extended) {
        // Version 1 and the 0xFFFF signature mark the extended form, which also stores exStyle
        // before style, the reverse of the plain form.
        w.u16(1);
        w.u16(0xFFFF);
        w.u32(d.helpId);
        w.u32(d.exStyle);
        w.u32(style);
    } else {
        w.u32(style);
        w.u32(d.exStyle);
    }
    w.u16(static_cast<uint16_t>(d.controls.size()));
    for (int16_t v : {d.x, d.y, d.cx, d.cy}) w.u16(static_cast<uint16_t>(v));
    if (d.hasMenu)
        nameOrOrdinal(w, d.menu);
    else
        w.u16(0);
    if (d.hasClass)
        nameOrOrdinal(w, d.windowClass);
    else
        w.u16(0);
    w.text(d.caption);
    if (d.hasFont) {
        w.u16(d.pointSize);
        if (d.extended) {
            w.u16(d.weight);
            w.u8(d.italic);
            w.u8(d.charset);
        }
        w.text(d.face);
    }
    for (const DialogControl& c : d.controls) {
        // Controls start on a 4-byte boundary. Aligning before each one, not after, leaves no
        // padding behind the last.
        w.align(4);
        if (d.extended) {
            w.u32(c.helpId);
            w.u32(c.exStyle);
            w.u32(c.style);
        } else {
            w.u32(c.style);
            w.u32(c.exStyle);
        }
        for (int16_t v : {c.x, c.y, c.cx, c.cy}) w.u16(static_cast<uint16_t>(v));
        // The id is 32 bits wide in the extended form and cut to 16 in the plain one.
        if (d.extended)
            w.u32(c.id);
        else
            w.u16(c.id);
        if (c.classAtom) {
            w.u16(0xFFFF);
            w.u16(c.classAtom);
        } else {
            w.text(c.className);
        }
        if (c.textIsId) {
            w.u16(0xFFFF);
            w.u16(c.textId);
        } else {
            w.text(c.text);
        }
        w.u16(0); // no creation data
    }
    return w.bytes;
}

std::vector<uint8_t> EncodeMenu(const std::vector<MenuItem>& items) {
    ByteWriter w;
    w.u16(0); // version
    w.u16(0); // header size
    menuItems(w, items);
    return w.bytes;
}

std::vector<uint8_t> EncodeAccelerators(const std::vector<Accelerator>& table) {
    ByteWriter w;
    for (size_t i = 0; i < table.size(); ++i) {
        // The table has no count either, so 0x80 marks its last entry. An empty table gives no
        // bytes.
        w.u16(table[i].flags | (i + 1 == table.size() ? 0x80 : 0));
        w.u16(table[i].key);
        w.u16(table[i].id);
        // Pads the entry to 8 bytes.
        w.u16(0);
    }
    return w.bytes;
}

std::vector<uint8_t> EncodeStringBundle(const std::map<uint16_t, std::u16string>& strings,
                                        uint16_t bundle) {
    ByteWriter w;
    for (uint32_t k = 0; k < 16; ++k) {
        // A string is found by its position alone: id 37 is number 5 of bundle 2, which covers 32
        // to 47. Missing strings therefore still take a zero length word.
        auto it = strings.find(static_cast<uint16_t>(bundle * 16 + k));
        if (it == strings.end()) {
            w.u16(0);
            continue;
        }
        // The length stands in for a terminator and must fit 16 bits, which kMaxTextLength
        // matches.
        w.u16(static_cast<uint16_t>(it->second.size()));
        for (char16_t c : it->second) w.u16(c);
    }
    return w.bytes;
}

std::string AddIconFile(const std::vector<uint8_t>& file, bool cursor, const ResKey& name,
                        uint16_t language, uint16_t& nextId, std::vector<Resource>& out) {
    // The size is tested first, so that the reads after it stay inside the file.
    if (file.size() < 6 || read16(file, 0) != 0 || read16(file, 2) != (cursor ? 2 : 1))
        return cursor ? "not a cursor file" : "not an icon file";
    uint16_t count = read16(file, 4);
    // Directory entries take 16 bytes each, so two images need at least 38 bytes.
    if (count == 0 || file.size() < 6 + size_t(count) * 16) return "truncated image directory";
    ByteWriter group;
    group.u16(0);
    group.u16(cursor ? 2 : 1);
    group.u16(count);
    // Images are added as they are read, so after an error out may already hold earlier ones and
    // nextId has moved on.
    for (uint16_t i = 0; i < count; ++i) {
        size_t e = 6 + size_t(i) * 16;
        uint32_t bytes = read32(file, e + 8), offset = read32(file, e + 12);
        // The size is compared with what remains after offset, because offset + bytes could wrap:
        // 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits. The minimum of 40 also covers the header reads
        // below.
        if (offset > file.size() || bytes > file.size() - offset || bytes < 40)
            return "image " + std::to_string(i) + " lies outside the file";
        const uint8_t* dib = file.data() + offset;
        auto imageWord = [&](size_t at) {
            return static_cast<uint16_t>(dib[at] | (dib[at + 1] << 8));
        };
        uint32_t headerSize = imageWord(0) | (uint32_t(imageWord(2)) << 16);
        if (headerSize < 40) return "image " + std::to_string(i) + " is not a DIB";
        uint32_t width = imageWord(4) | (uint32_t(imageWord(6)) << 16);
        uint32_t height = imageWord(8) | (uint32_t(imageWord(10)) << 16);
        uint16_t planes = imageWord(12), bitCount = imageWord(14);

        Resource image;
        image.type.id = cursor ? 1 : 3;
        image.name.id = nextId;
        image.language = language;
        // A cursor resource begins with its hotspot, x then y, which the file keeps in the
        // directory entry instead.
        if (cursor) {
            ByteWriter hot;
            hot.u16(read16(file, e + 4));
            hot.u16(read16(file, e + 6));
            image.data = hot.bytes;
        }
        image.data.insert(image.data.end(), file.begin() + offset, file.begin() + offset + bytes);
        if (cursor) {
            group.u16(width);
            group.u16(height); // the XOR and AND masks' double height
            group.u16(planes);
            group.u16(bitCount);
            // Counts the 4 hotspot bytes put in front of the image.
            group.u32(bytes + 4);
        } else {
            // Width, height and colour count are copied as single bytes, where a width or height
            // of 0 means 256.
            group.u8(file[e]);
            group.u8(file[e + 1]);
            group.u8(file[e + 2]);
            group.u8(0);
            group.u16(planes);
            group.u16(bitCount);
            group.u32(bytes);
        }
        // The number replaces the file offset of the .ico or .cur entry, which makes group entries
        // 14 bytes long, not 16.
        group.u16(nextId);
        ++nextId;
        out.push_back(std::move(image));
    }
    // The group comes last, when all images have passed their checks, and it alone carries the
    // caller's name.
    Resource dir;
    dir.type.id = cursor ? 12 : 14;
    dir.name = name;
    dir.language = language;
    dir.data = group.bytes;
    out.push_back(std::move(dir));
    return {};
}

} // namespace rcc
