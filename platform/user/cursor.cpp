// Cursors and icons: handles over CursorImage records, made from a module's group resources,
// from the system's own images, or from monochrome planes.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "cursor_system.h"
#include "internal/cursor.h"
#include "internal/resource.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/module.h"

namespace winlayer {
namespace {

// Turns resource names and raw bit planes into CursorImage records and gives them out as handles.
// LoadCursor and LoadIcon both run through load, which tries the shared map first, then asks
// SystemCursorImage or reads the module's group resource, picks an entry and decodes it with
// readDib. Loaded images are marked shared and stay until releaseModule removes their module's
// entries, so destroy leaves them alone. Images from CreateCursor and CopyIcon belong to the
// caller and end at destroy. Cursors and icons use one handle kind.
constexpr int kMaxSide = 256;

// Shared handles by (module handle, group type, name); the system's under module 0.
using SharedKey = std::pair<uint32_t, std::string>;

// Created on first use and never deleted, so the map can still be used while other static objects
// are torn down at exit.
std::map<SharedKey, uint32_t>& shared() {
    static auto* m = new std::map<SharedKey, uint32_t>;
    return *m;
}

// Takes over the image: if no handle can be made, it is deleted here and 0 comes back. Callers
// must not touch the pointer after a failure.
uint32_t registerImage(CursorImage* image) {
    uint32_t h = HandleNew(HandleKind::Cursor, image);
    if (!h) {
        delete image;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return h;
}

// The hook that load installs. It ends the shared images of one module, and handles to them that
// the program still holds stop being valid.
void releaseModule(HMODULE module) {
    auto& all = shared();
    uint32_t value = HandleValue(module);
    for (auto it = all.begin(); it != all.end();) {
        if (it->first.first != value) {
            ++it;
            continue;
        }
        // The map holds only the handle value, so the record must be fetched and deleted before
        // the handle is freed.
        delete static_cast<CursorImage*>(HandleGet(it->second, HandleKind::Cursor));
        HandleFree(it->second);
        it = all.erase(it);
    }
}

// Gives the spellings of one name the same key: for an icon, the id 101 and the string "#101" both
// become "I#101", and "app" and "APP" both become "IAPP". The first letter keeps a cursor and an
// icon of the same name apart.
std::string keyText(bool icon, LPCSTR name) {
    std::string key = icon ? "I" : "C";
    if (IS_INTRESOURCE(name)) return key + "#" + std::to_string(LOWORD(name));
    if (name[0] == '#') return key + "#" + std::to_string(std::strtoul(name + 1, nullptr, 10));
    for (const char* p = name; *p; ++p) {
        char c = *p;
        key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    return key;
}

// A device-independent image of an icon or cursor resource: a BITMAPINFOHEADER whose height
// counts the colour rows and the AND mask rows, the colour table, the colour rows and the mask
// rows, all bottom-up.
bool readDib(const uint8_t* data, size_t size, CursorImage& out) {
    ResourceReader in{data, size};
    uint32_t headerSize = in.u32();
    int32_t width = static_cast<int32_t>(in.u32());
    int32_t doubleHeight = static_cast<int32_t>(in.u32());
    uint16_t planes = in.u16(), bits = in.u16();
    uint32_t compression = in.u32();
    in.u32(), in.u32(), in.u32(); // image size, resolution
    uint32_t colorsUsed = in.u32();
    // The colour table is found through headerSize, so a header longer than 40 bytes is accepted
    // and its extra fields are skipped.
    if (in.failed || headerSize < 40 || headerSize > size || planes != 1 || compression != 0)
        return false;
    // A 32-row image states 64 here.
    int height = doubleHeight / 2;
    // Negative heights, which mark top-down images, are refused as well. The limit also keeps the
    // size sums below small.
    if (width <= 0 || width > kMaxSide || height <= 0 || height > kMaxSide) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    // A count of 0 means a full table, so 4 bits give 16 entries. Images of 24 and 32 bits are
    // read without a table.
    size_t colours = bits <= 8 ? (colorsUsed ? colorsUsed : 1u << bits) : 0;
    if (colours > 256) return false;
    size_t table = headerSize;
    // Rows are padded to 4 bytes: 33 pixels at 4 bits take 132 bits, and 163 / 32 * 4 gives 20
    // bytes.
    size_t xorStride = (size_t(width) * bits + 31) / 32 * 4;
    size_t andStride = (size_t(width) + 31) / 32 * 4;
    size_t xorAt = table + colours * 4;
    size_t andAt = xorAt + xorStride * height;
    bool hasMask = andAt + andStride * height <= size;
    // The loops below index the data without further checks and rely on this test. Only a 32-bit
    // image may come without mask rows; its mask then stays 0, which is opaque, unless alpha
    // decides otherwise.
    if (andAt > size || (!hasMask && bits != 32)) return false;

    out.width = width;
    out.height = height;
    out.colour.assign(size_t(width) * height, 0);
    out.andMask.assign(size_t(width) * height, 0);
    bool alpha = false;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = data + xorAt + xorStride * (height - 1 - y);
        uint32_t* colourRow = out.colour.data() + size_t(y) * width;
        uint8_t* maskRow = out.andMask.data() + size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            uint32_t c;
            if (bits <= 8) {
                // Packed pixels start at the high bits. Pixel 5 is the low half of byte 2 in a
                // 4-bit row, and bit 2 of byte 0 in a 1-bit row.
                unsigned index = bits == 8   ? row[x]
                                 : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15
                                             : (row[x / 8] >> (7 - x % 8)) & 1;
                // One index past the table fails the whole image. out is partly filled by then, so
                // the caller has to discard it.
                if (index >= colours) return false;
                const uint8_t* q = data + table + index * 4;
                c = (q[2] << 16) | (q[1] << 8) | q[0];
            } else {
                const uint8_t* p = row + size_t(x) * (bits / 8);
                c = (p[2] << 16) | (p[1] << 8) | p[0];
                // Many 32-bit images leave this byte 0 throughout. One value other than 0 is
                // enough to let alpha replace the mask.
                if (bits == 32 && p[3]) alpha = true;
            }
            colourRow[x] = c;
        }
        if (hasMask) {
            const uint8_t* mrow = data + andAt + andStride * (height - 1 - y);
            for (int x = 0; x < width; ++x) maskRow[x] = (mrow[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    if (bits == 32 && alpha) {
        // Images with an alpha channel: the alpha decides what shows.
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = data + xorAt + xorStride * (height - 1 - y);
            for (int x = 0; x < width; ++x) {
                size_t i = size_t(y) * width + x;
                // Alpha is reduced to on or off: 127 is clear and 128 is opaque.
                bool clear = row[size_t(x) * 4 + 3] < 128;
                out.andMask[i] = clear;
                // Black under a set mask bit leaves the screen unchanged, whereas another colour
                // there would alter it.
                if (clear) out.colour[i] = 0;
            }
        }
    }
    return true;
}

// The entry of a group directory nearest 32 x 32, the deepest colours winning ties; its id.
bool pickFromGroup(const ResourceBytes& group, bool icon, uint16_t& id) {
    ResourceReader in{group.data, group.size};
    in.u16();
    uint16_t type = in.u16(), count = in.u16();
    if (in.failed || type != (icon ? 1 : 2) || count == 0) return false;
    int best = -1, bestBits = -1;
    for (uint16_t i = 0; i < count; ++i) {
        int width, height;
        if (icon) {
            width = in.u8(), height = in.u8();
            in.u8(), in.u8();
            // A byte cannot hold 256, so the directory writes it as 0.
            width = width ? width : 256;
            height = height ? height : 256;
        } else {
            width = in.u16();
            // A cursor entry counts the mask rows too, so 64 means 32.
            height = in.u16() / 2;
        }
        in.u16();
        int bits = in.u16();
        in.u32();
        uint16_t entryId = in.u16();
        // A directory cut short fails as a whole, even when an earlier entry would have served.
        if (in.failed) return false;
        // Squares of 16, 32 and 48 are at distances 32, 0 and 32, so the 32 wins. Between two 32s
        // of 4 and 8 bits the 8-bit one is taken, and on a full tie the first stays.
        int distance = std::abs(width - 32) + std::abs(height - 32);
        if (best < 0 || distance < best || (distance == best && bits > bestBits)) {
            best = distance;
            bestBits = bits;
            id = entryId;
        }
    }
    return true;
}

// Goes through two resources: the group gives the id of the best entry, and that id names the
// image data. The result is not registered yet and belongs to the caller.
CursorImage* fromModule(HMODULE module, LPCSTR name, bool icon) {
    ResourceBytes group, image;
    uint16_t id = 0;
    if (!ResourceGet(module, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR, name, group)) return nullptr;
    if (!pickFromGroup(group, icon, id) ||
        !ResourceGet(module, icon ? RT_ICON : RT_CURSOR, MAKEINTRESOURCE(id), image)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto* out = new CursorImage;
    out->isIcon = icon;
    size_t skip = 0;
    if (!icon) {
        // Cursor data starts with two 16-bit hotspot values ahead of the header; icon data starts
        // with the header itself.
        ResourceReader in{image.data, image.size};
        out->hotspot.x = in.u16();
        out->hotspot.y = in.u16();
        skip = 4;
        // One more than the size makes the next test fail, so a hotspot cut short shares the error
        // path of a bad image.
        if (in.failed) skip = image.size + 1;
    }
    if (skip > image.size || !readDib(image.data + skip, image.size - skip, *out)) {
        delete out;
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    if (icon) out->hotspot = {out->width / 2, out->height / 2};
    // A hotspot outside the image is moved to its last column or row.
    out->hotspot.x = std::min<LONG>(out->hotspot.x, out->width - 1);
    out->hotspot.y = std::min<LONG>(out->hotspot.y, out->height - 1);
    return out;
}

HCURSOR load(HINSTANCE instance, LPCSTR name, bool icon) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    static bool hooked = false;
    // The hook goes in once, before the first entry is stored, so that no module's images miss
    // their release.
    if (!hooked) ModuleAddReleaseHook(releaseModule), hooked = true;
    uint32_t moduleValue = HandleValue(instance);
    SharedKey key{moduleValue, keyText(icon, name)};
    auto it = shared().find(key);
    // Repeated loads of one name return the same handle, which is why a single caller may not
    // destroy it.
    if (it != shared().end()) return HandleFromValue<HCURSOR>(it->second);
    CursorImage* image;
    if (!instance) {
        // System images are known by number alone, so a string name without an instance fails.
        image = IS_INTRESOURCE(name) ? SystemCursorImage(LOWORD(name), icon) : nullptr;
        if (!image) {
            SetLastError(icon ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_INVALID_CURSOR_HANDLE);
            return nullptr;
        }
    } else {
        image = fromModule(instance, name, icon);
        if (!image) return nullptr;
    }
    image->shared = true;
    uint32_t h = registerImage(image);
    // A failed registration is not remembered, and a later call tries again.
    if (h) shared()[key] = h;
    return HandleFromValue<HCURSOR>(h);
}

BOOL destroy(HCURSOR cursor) {
    auto* image = static_cast<CursorImage*>(HandleGet(HandleValue(cursor), HandleKind::Cursor));
    if (!image) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    // Reports success but frees nothing, because the map and other callers still use this handle.
    if (image->shared) return TRUE;
    HandleFree(HandleValue(cursor));
    delete image;
    return TRUE;
}

} // namespace

// The pointer is borrowed and lasts until the handle is destroyed or its module is released. An
// invalid handle gives null.
const CursorImage* CursorGetImage(HCURSOR cursor) {
    return static_cast<const CursorImage*>(HandleGet(HandleValue(cursor), HandleKind::Cursor));
}

} // namespace winlayer

using namespace winlayer;

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    return load(instance, name, false);
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    return load(instance, name, true);
}

HCURSOR CreateCursor(HINSTANCE, int xHotspot, int yHotspot, int width, int height,
                     const void* andPlane, const void* xorPlane) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !andPlane ||
        !xorPlane) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* image = new CursorImage;
    image->width = width;
    image->height = height;
    image->hotspot = {std::clamp(xHotspot, 0, width - 1), std::clamp(yHotspot, 0, height - 1)};
    image->colour.resize(size_t(width) * height);
    image->andMask.resize(size_t(width) * height);
    // These planes pad rows to 2 bytes, not 4 as in readDib: 40 pixels give 55 / 16 * 2 = 6 bytes.
    size_t stride = (size_t(width) + 15) / 16 * 2;
    auto* andBits = static_cast<const uint8_t*>(andPlane);
    auto* xorBits = static_cast<const uint8_t*>(xorPlane);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t byte = y * stride + x / 8;
            int bit = 7 - x % 8;
            size_t i = size_t(y) * width + x;
            // The two bits together give four results: 0 and 0 black, 0 and 1 white, 1 and 0
            // clear, 1 and 1 inverted screen.
            image->andMask[i] = (andBits[byte] >> bit) & 1;
            image->colour[i] = ((xorBits[byte] >> bit) & 1) ? 0xFFFFFF : 0;
        }
    return HandleFromValue<HCURSOR>(registerImage(image));
}

BOOL DestroyCursor(HCURSOR cursor) {
    return destroy(cursor);
}
BOOL DestroyIcon(HICON icon) {
    return destroy(icon);
}

// Clearing the shared mark on the copy lets DestroyIcon really free it, even when the source came
// from LoadIcon.
HICON CopyIcon(HICON icon) {
    const CursorImage* image = CursorGetImage(icon);
    if (!image) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return nullptr;
    }
    auto* copy = new CursorImage(*image);
    copy->shared = false;
    return HandleFromValue<HICON>(registerImage(copy));
}
