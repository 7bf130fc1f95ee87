// Accelerator tables: from RT_ACCELERATOR resources (entries of four words: flags, key,
// command, padding; flag 0x80 marks the last) or made by the program.
#include <algorithm>
#include <vector>

#include "accel_record.h"
#include "internal/resource.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/menu.h"
#include "win/module.h"

namespace winlayer {

// Each accelerator table is a heap vector owned through its handle. Loading and creating both end
// in make, which registers the vector; the other calls reach it through AccelFromHandle, which
// also sets the error for a bad handle. DestroyAcceleratorTable ends the vector's life, so a
// pointer from AccelFromHandle must not be kept past it.
const std::vector<ACCEL>* AccelFromHandle(HACCEL table) {
    auto* t = static_cast<std::vector<ACCEL>*>(HandleGet(HandleValue(table), HandleKind::Accel));
    if (!t) SetLastError(ERROR_INVALID_HANDLE);
    return t;
}

namespace {

HACCEL make(std::vector<ACCEL> entries) {
    auto* t = new std::vector<ACCEL>(std::move(entries));
    uint32_t h = HandleNew(HandleKind::Accel, t);
    // Without a handle nothing else owns the vector, so it is freed here.
    if (!h) {
        delete t;
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return HandleFromValue<HACCEL>(h);
}

// The flags an entry keeps. The end mark is masked off: 0x89 is stored as 0x09, FCONTROL with
// FVIRTKEY.
constexpr BYTE kEntryFlags = FVIRTKEY | FNOINVERT | FSHIFT | FCONTROL | FALT;

} // namespace
} // namespace winlayer

using namespace winlayer;

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
    ResourceBytes r;
    if (!ResourceGet(instance, RT_ACCELERATOR, name, r)) return nullptr;
    ResourceReader in{r.data, r.size};
    std::vector<ACCEL> entries;
    // Data that runs out before an end mark also ends the table; a remainder under eight bytes is
    // ignored.
    while (in.has(8)) {
        uint16_t flags = in.u16();
        // Braces evaluate left to right, so the two reads take the key first and then the command;
        // parentheses would not promise that.
        ACCEL a{static_cast<BYTE>(flags & kEntryFlags), in.u16(), in.u16()};
        in.u16();
        entries.push_back(a);
        if (flags & 0x80) break;
    }
    if (entries.empty()) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return make(std::move(entries));
}

HACCEL CreateAcceleratorTable(LPACCEL entries, int count) {
    if (!entries || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<ACCEL> table(entries, entries + count);
    for (ACCEL& a : table) a.fVirt &= kEntryFlags;
    return make(std::move(table));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    const std::vector<ACCEL>* t = AccelFromHandle(table);
    if (!t) return FALSE;
    // The handle goes first, so it no longer leads to the vector when that is deleted.
    HandleFree(HandleValue(table));
    delete t;
    return TRUE;
}

int CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count) {
    const std::vector<ACCEL>* t = AccelFromHandle(table);
    if (!t) return 0;
    // A null buffer asks for the number of entries, whatever count says.
    if (!entries) return static_cast<int>(t->size());
    int n = std::min(count, static_cast<int>(t->size()));
    if (n > 0) std::copy(t->begin(), t->begin() + n, entries);
    // A negative count copies nothing and returns 0.
    return std::max(n, 0);
}
