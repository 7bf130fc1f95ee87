// Reading dialog templates. Sizes and counts come from a module and are checked against it.
#include "dialog_template.h"

#include <algorithm>

#include "internal/resource.h"

namespace winlayer {
namespace {

// Turns the bytes of a dialog template, plain or extended, into a DialogTemplate.
// DialogReadTemplate goes through them once from front to back, so the order of its reads is the
// layout and cannot be changed. Failures collect in the reader's failed flag, which is tested
// before the items, within each item and at the end.
constexpr DWORD kDsSetFont = 0x40;

TemplateName readName(ResourceReader& in) {
    TemplateName n;
    if (!in.has(2)) {
        in.failed = true;
        return n;
    }
    // The first word is only looked at, not consumed: 0xFFFF announces an ordinal, while anything
    // else is already the first character of the text.
    uint16_t first = static_cast<uint16_t>(in.data[in.pos] | (in.data[in.pos + 1] << 8));
    if (first == 0xFFFF) {
        in.u16();
        n.isOrdinal = true;
        n.ordinal = in.u16();
    } else {
        n.text = in.text();
    }
    return n;
}

std::string className(const TemplateName& n) {
    static const char* const kPredefined[] = {"BUTTON",  "EDIT",      "STATIC",
                                              "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    if (!n.isOrdinal) return n.text;
    // The standard controls are stored as numbers: 0x80 is BUTTON, 0x82 is STATIC and 0x85 is
    // COMBOBOX.
    if (n.ordinal >= 0x80 && n.ordinal <= 0x85) return kPredefined[n.ordinal - 0x80];
    return std::string(1, '#').append(std::to_string(n.ordinal));
}

} // namespace

// When it returns false, out may be partly filled and is not to be used.
bool DialogReadTemplate(const uint8_t* data, size_t size, DialogTemplate& out) {
    out = DialogTemplate{};
    ResourceReader in{data, size};
    // An extended template starts with the words 1 and 0xFFFF, where a plain one has its style.
    // The has(4) test must come first, as the bytes are indexed directly.
    out.extended = in.has(4) && data[2] == 0xFF && data[3] == 0xFF && data[0] == 1 && data[1] == 0;
    if (out.extended) {
        in.u16(), in.u16(), in.u32(); // version, signature, help id
        out.exStyle = in.u32();
        out.style = in.u32();
    } else {
        out.style = in.u32();
        out.exStyle = in.u32();
    }
    uint16_t count = in.u16();
    // Coordinates are signed 16-bit values: without the cast, -1 would be read as 65535.
    out.x = static_cast<short>(in.u16());
    out.y = static_cast<short>(in.u16());
    out.cx = static_cast<short>(in.u16());
    out.cy = static_cast<short>(in.u16());
    out.menu = readName(in);
    TemplateName cls = readName(in);
    // With no class given, className stays empty and createDialog uses the standard dialog class.
    if (cls.isOrdinal || !cls.text.empty()) out.className = className(cls);
    out.caption = in.text();
    // The font fields are in the data only with this style bit; reading them without it would
    // shift everything after them.
    if (out.style & kDsSetFont) {
        out.hasFont = true;
        out.pointSize = in.u16();
        if (out.extended) {
            out.weight = in.u16();
            out.italic = in.u8();
            out.charset = in.u8();
        }
        out.face = in.text();
    }
    // Each item takes at least 18 bytes: a count the data cannot hold is refused at once.
    if (in.failed || size_t(count) * 18 > size - std::min(size, in.pos)) return false;
    out.items.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        // Each item starts on a 4-byte boundary, whatever the length of the texts before it.
        in.align(4);
        DialogItem item;
        if (out.extended) {
            in.u32(); // help id
            item.exStyle = in.u32();
            item.style = in.u32();
        } else {
            item.style = in.u32();
            item.exStyle = in.u32();
        }
        item.x = static_cast<short>(in.u16());
        item.y = static_cast<short>(in.u16());
        item.cx = static_cast<short>(in.u16());
        item.cy = static_cast<short>(in.u16());
        // The id is 32 bits wide in an extended template and 16 in a plain one.
        item.id = out.extended ? in.u32() : in.u16();
        item.className = className(readName(in));
        item.title = readName(in);
        uint16_t extra = in.u16();
        // The length comes from the data, so it is checked before that many bytes are copied.
        if (in.failed || !in.has(extra)) return false;
        item.creationData.assign(data + in.pos, data + in.pos + extra);
        in.pos += extra;
        out.items.push_back(std::move(item));
    }
    return !in.failed;
}

} // namespace winlayer
