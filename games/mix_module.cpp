/*
 * Keeps at most one resource module open in a static state and turns its resources into offset
 * tables, picture objects and a stacking order. MixOpenModule must succeed before MixReadOffsets
 * or MixMakePart yield anything, while MixStackOrder falls back to a fixed order. Callers only
 * borrow the handle, which the next open or close frees.
 */
#include "games/mix_module.h"

#include <cstdint>
#include <cstdio>

#include "codecs/resource_images.h"
#include "core/settings_options.h"
#include "core/string_res.h"
#include "document/mask_image.h"
#include "win/win32.h"

namespace {

struct MixModuleState {
    HMODULE module; // null when none is open
};

MixModuleState& State() {
    static MixModuleState state{};
    return state;
}

constexpr UINT kFirstOrderString = 1001;
constexpr int kOffsetHeaderBytes = 2, kOffsetPairBytes = 4;

// Joins the bytes as unsigned before the cast restores the sign: FE FF gives 0xFFFE, which becomes
// -2.
int16_t ReadInt16(const uint8_t* bytes) {
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

// The kind named by a string of the stacking order, clamped to A..C; 0 when the string is
// missing or empty.
int NamedKind(HMODULE module, UINT id) {
    char text[16];
    if (AppLoadString(module, id, text, sizeof text) <= 0) return 0;
    // Only the first character counts: 'B' gives 2, while a lower-case 'a' gives 33 and is clamped
    // to C.
    const int kind = text[0] - 'A' + 1;
    return kind < kMixKindA ? kMixKindA : kind > kMixKindC ? kMixKindC : kind;
}

} // namespace

int MixOpenModule(const char* path) {
    // Runs before the path is checked, so a null path or a failed load leaves no module open.
    MixCloseModule();
    if (!path) return 0;
    HMODULE module = LoadLibraryEx(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    // Handles below 32 are error codes.
    if (reinterpret_cast<uintptr_t>(module) < 32) return 0;
    State().module = module;
    return 1;
}

void MixCloseModule() {
    if (State().module) FreeLibrary(State().module);
    State().module = nullptr;
}

HMODULE MixModule() {
    return State().module;
}

char MixKindLetter(int kind) {
    return kind >= kMixKindA && kind <= kMixKindC ? static_cast<char>('A' + kind - 1) : 0;
}

int MixReadOffsets(MixPositionTable* table, int kind) {
    HMODULE module = State().module;
    const char letter = MixKindLetter(kind);
    if (!table || !module || !letter) return 0;
    char name[8];
    std::snprintf(name, sizeof name, "OFF_%c", letter);
    HRSRC resource = FindResource(module, name, "OFFSETS");
    if (!resource) return 0;
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    // Must precede the unsigned subtraction below, which would wrap for a resource shorter than
    // its header.
    if (!bytes || size < kOffsetHeaderBytes) return 0;
    int count = ReadInt16(bytes);
    // Whole pairs after the header: 14 bytes hold (14 - 2) / 4 = 3, so a stated count of 5 is cut
    // to 3.
    const int held = static_cast<int>((size - kOffsetHeaderBytes) / kOffsetPairBytes);
    if (count > held) count = held;
    if (count > kMixPositions) count = kMixPositions;
    if (count <= 0) return 0;
    for (int n = 0; n < count; ++n) {
        const uint8_t* pair = bytes + kOffsetHeaderBytes + n * kOffsetPairBytes;
        table->at[n] = MixPosition{ReadInt16(pair), ReadInt16(pair + 2)};
    }
    return count;
}

PictureObject* MixMakePart(int kind, int number, const InclusiveRect* visible) {
    HMODULE module = State().module;
    const char letter = MixKindLetter(kind);
    if (!module || !letter || number < 1 || !visible) return nullptr;
    char name[24];
    std::snprintf(name, sizeof name, "TIF_%c%i", letter, number);
    ImageFrame* image = ResImgLoadTiff(module, name);
    if (!image) return nullptr;
    ImageFrame* key = image->type == kPixRgb ? MaskFromColorKey(image) : nullptr;
    // A picture that isn't RGB has no key and so no mask, and leaves through the same clean-up as
    // a failed MaskCreate.
    MaskImage* mask = key ? MaskCreate(key, 0, 0, 0, 0) : nullptr;
    if (!mask) {
        FrameFree(key);
        FrameFree(image);
        return nullptr;
    }
    const int32_t width = image->width, height = image->height;
    // With visible 0 to 99 and a width of 40, x is (0 + 99 - 40) / 2 = 29 and the part covers 29
    // to 68.
    int32_t x = (visible->left + visible->right - width) / 2;
    int32_t y = (visible->top + visible->bottom - height) / 2;
    if (x < visible->left) x = visible->left;
    if (y < visible->top) y = visible->top;
    const InclusiveRect rect{x, y, x + width - 1, y + height - 1};
    PictureObject* object = ObjCreate(1, image, mask, &rect, CfgOptions().noUndo);
    if (!object) {
        MaskFree(mask);
        FrameFree(image);
    }
    return object;
}

void MixStackOrder(int order[kMixKinds]) {
    bool placed[kMixKinds + 1] = {};
    int count = 0, previous = 0;
    if (HMODULE module = State().module) {
        for (int position = 0; position < kMixKinds; ++position) {
            int kind = NamedKind(module, kFirstOrderString + static_cast<UINT>(position));
            // Strings B, missing, A give B, C, A. A missing string after C yields C again, which
            // is skipped as a repeat, and the loop at the end fills the gap.
            if (!kind) kind = previous < kMixKindC ? previous + 1 : kMixKindC;
            previous = kind;
            if (placed[kind]) continue;
            placed[kind] = true;
            order[count++] = kind;
        }
    }
    for (int kind = kMixKindA; kind <= kMixKindC; ++kind)
        if (!placed[kind]) order[count++] = kind;
}
