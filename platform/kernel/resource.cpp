// Finding resources in a module's index and handing out their bytes.
#include <cstdlib>

#include "internal/resource.h"
#include "module_record.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/module.h"

namespace winlayer {
namespace {

// "#123" names id 123.
bool numericName(LPCSTR name, uint16_t& id) {
    // The digit is checked by hand because strtoul would also take blanks or a sign after the '#'.
    if (name[0] != '#' || name[1] < '0' || name[1] > '9') return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(name + 1, &end, 10);
    // The whole rest must be digits and fit 16 bits: "#65535" is an id, while "#65536" and "#12a"
    // stay plain names.
    if (*end != 0 || v > 0xFFFF) return false;
    id = static_cast<uint16_t>(v);
    return true;
}

bool keyMatches(const PeKey& key, LPCSTR want) {
    uint16_t id;
    // This test must come first: an id packed into the pointer has no characters for numericName
    // to read.
    if (IS_INTRESOURCE(want)) return !key.isString && key.id == LOWORD(want);
    if (numericName(want, id)) return !key.isString && key.id == id;
    return key.isString && PeNameEquals(key.text, want);
}

// The neutral language first, then US English, then any English, then whatever there is.
const PeLeaf* defaultLeaf(const PeName& name) {
    // Language is the outer loop, so the order of this table wins over the order of the leaves.
    static const uint16_t preferred[] = {0x0000, 0x0400, 0x0800, 0x0409};
    for (uint16_t language : preferred)
        for (const PeLeaf& leaf : name.leaves)
            if (leaf.language == language) return &leaf;
    for (const PeLeaf& leaf : name.leaves)
        if (PRIMARYLANGID(leaf.language) == LANG_ENGLISH) return &leaf;
    return name.leaves.empty() ? nullptr : &name.leaves.front();
}

// Finds the leaf of type/name (language 0xFFFF: FindResource's choice); sets the last error
// when there is none.
const PeLeaf* findLeaf(ModuleRecord* m, LPCSTR type, LPCSTR name, uint32_t language) {
    if (!type || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The first type that matches settles the search: if it lacks the name, the result is the name
    // error, not the type error.
    for (const PeType& t : m->types) {
        if (!keyMatches(t.key, type)) continue;
        for (const PeName& n : t.names) {
            if (!keyMatches(n.key, name)) continue;
            // An exact language that isn't there is no failure; the search falls through to
            // defaultLeaf's choice.
            if (language != 0xFFFF)
                for (const PeLeaf& leaf : n.leaves)
                    if (leaf.language == language) return &leaf;
            if (const PeLeaf* leaf = defaultLeaf(n)) return leaf;
        }
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HRSRC handleOf(ModuleRecord* m, const PeLeaf* leaf) {
    // The module's map keeps one record per leaf, so finding the same resource twice gives the
    // same handle. The lookup itself creates an empty slot, which the failure path below erases
    // again.
    auto& slot = m->resources[leaf];
    if (!slot) {
        auto record = std::make_unique<ResourceRecord>(ResourceRecord{m, leaf, 0});
        record->handle = HandleNew(HandleKind::Resource, record.get());
        if (!record->handle) {
            m->resources.erase(leaf);
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // Moving the pointer leaves the record at the address already given to HandleNew.
        slot = std::move(record);
    }
    return HandleFromValue<HRSRC>(slot->handle);
}

ResourceRecord* recordOf(void* handle) {
    auto* r = static_cast<ResourceRecord*>(HandleGet(HandleValue(handle), HandleKind::Resource));
    if (!r) SetLastError(ERROR_INVALID_HANDLE);
    return r;
}

HRSRC find(HMODULE module, LPCSTR type, LPCSTR name, uint32_t language) {
    ModuleRecord* m = ModuleFromHandle(module);
    if (!m) return nullptr;
    const PeLeaf* leaf = findLeaf(m, type, name, language);
    return leaf ? handleOf(m, leaf) : nullptr;
}

// A string name for a callback: ids as MAKEINTRESOURCE, strings as text.
LPSTR callbackName(const PeKey& key, std::string& holder) {
    if (!key.isString) return MAKEINTRESOURCE(key.id);
    // The text lives in holder, so the pointer handed to a callback lasts only until the next
    // string name is written there.
    holder = key.text;
    return holder.data();
}

} // namespace

bool ResourceGet(HMODULE module, LPCSTR type, LPCSTR name, ResourceBytes& out) {
    // The last error is put back on success, so a find leaves it as the caller had it; on failure
    // it stays as the lookup left it.
    DWORD saved = GetLastError();
    ModuleRecord* m = ModuleFromHandle(module);
    const PeLeaf* leaf = m ? findLeaf(m, type, name, 0xFFFF) : nullptr;
    if (!leaf) return false;
    SetLastError(saved);
    // out points into the module's bytes; nothing is copied.
    out.data = m->bytes + leaf->offset;
    out.size = leaf->size;
    return true;
}

} // namespace winlayer

using namespace winlayer;

HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type) {
    return find(module, type, name, 0xFFFF);
}

HRSRC FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    // PRIMARYLANGID masks off the sublanguage, so 0x0400 and 0x0800 count as neutral too and, like
    // 0, take the default choice.
    return find(module, type, name, PRIMARYLANGID(language) == LANG_NEUTRAL ? 0xFFFF : language);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
    // The resource handle itself serves as the global handle, which is why LockResource can look
    // it up with recordOf.
    return recordOf(resource) ? static_cast<HGLOBAL>(resource) : nullptr;
}

LPVOID LockResource(HGLOBAL resourceData) {
    ResourceRecord* r = recordOf(resourceData);
    if (!r) return nullptr;
    return const_cast<uint8_t*>(r->module->bytes + r->leaf->offset);
}

DWORD SizeofResource(HMODULE, HRSRC resource) {
    ResourceRecord* r = recordOf(resource);
    return r ? r->leaf->size : 0;
}

BOOL FreeResource(HGLOBAL) {
    // Loading allocates nothing, so there is nothing to release; FALSE is this call's success
    // value.
    return FALSE;
}

BOOL EnumResourceTypes(HMODULE module, ENUMRESTYPEPROC proc, LONG_PTR param) {
    ModuleRecord* m = ModuleFromHandle(module);
    if (!m || !proc) return FALSE;
    if (m->types.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    // A copy, so that a callback that frees the module does not pull the index away.
    std::vector<PeKey> keys;
    for (const PeType& t : m->types) keys.push_back(t.key);
    std::string holder;
    for (const PeKey& key : keys)
        if (!proc(module, callbackName(key, holder), param)) return FALSE;
    return TRUE;
}

BOOL EnumResourceNames(HMODULE module, LPCSTR type, ENUMRESNAMEPROC proc, LONG_PTR param) {
    ModuleRecord* m = ModuleFromHandle(module);
    if (!m || !proc || !type) return FALSE;
    // Names are gathered before the first callback runs, so the index isn't read while callbacks
    // do their work. A type without names ends in the same error as a missing type.
    std::vector<PeKey> keys;
    for (const PeType& t : m->types)
        if (keyMatches(t.key, type))
            for (const PeName& n : t.names) keys.push_back(n.key);
    if (keys.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    std::string holder;
    for (const PeKey& key : keys)
        if (!proc(module, type, callbackName(key, holder), param)) return FALSE;
    return TRUE;
}
