// The registry calls over the store: key handles, values, enumeration and deletion.
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/registry/registry_store.h"
#include "win/errors.h"
#include "win/handles.h"

using namespace winlayer;

namespace {

// Answers the registry calls from a tree of keys in memory that is kept in step with a file. Apart
// from RegCloseKey, the calls work inside a Session, which locks and refreshes the store, and then
// turn the caller's handle into a node through resolve or resolveFor. Changes are made in memory
// first and then saved; when the save fails, the key or value is put back as it was. A handle
// shares ownership of its node, so a deleted key's record lasts until its handles are closed and
// is recognised by its deleted flag.
constexpr uint32_t kLocalMachineValue = 0x80000002u;
// The two predefined keys are fixed numbers and not entries of the handle table, so they are
// tested for before HandleGet is asked.
constexpr uint32_t kCurrentUserValue = 0x80000001u;
// In bytes. The file's parser refuses longer key names, so a key made past this limit would leave
// a file that no longer loads.
constexpr size_t kMaxNameLength = 255;
// 1 MiB; a value of exactly this size is still accepted.
constexpr DWORD kMaxValueBytes = 1u << 20;

// One per issued handle, owned by the handle table entry until RegCloseKey deletes it. access is
// what the caller asked for at opening.
struct KeyRef {
    std::shared_ptr<RegNode> node;
    REGSAM access;
};

enum class Access { Read, Write };

// The store, locked and up to date with its file, for the length of one call. A writer also holds
// the file's lock across processes from before it reads the file until after it saves, so that
// two programs sharing the settings folder never lose each other's changes. error is what keeps
// the call from going on (the file could not be read or locked).
struct Session {
    // Member order matters: the store's mutex is taken before the file's lock, and destruction
    // releases them the other way round.
    RegStore& store = RegistryStore();
    std::lock_guard<std::mutex> guard{store.lock};
    // Empty for a reader.
    std::optional<HostFileLock> fileLock;
    LONG error = ERROR_SUCCESS;
    explicit Session(Access access) {
        if (access == Access::Write) {
            fileLock.emplace(RegistryFilePath());
            if (!fileLock->held()) {
                error = static_cast<LONG>(GetLastError());
                return;
            }
        }
        error = RegistryRefresh(store, fileLock ? &*fileLock : nullptr);
    }
};

LONG resolve(Session& s, HKEY key, std::shared_ptr<RegNode>& node, REGSAM& access) {
    // The session's failure surfaces here, so a call must resolve its key before it touches the
    // tree.
    if (s.error != ERROR_SUCCESS) return s.error;
    uint32_t value = HandleValue(key);
    if (value == kLocalMachineValue || value == kCurrentUserValue) {
        node = value == kLocalMachineValue ? s.store.localMachine : s.store.currentUser;
        access = KEY_ALL_ACCESS;
        return ERROR_SUCCESS;
    }
    auto* ref = static_cast<KeyRef*>(HandleGet(value, HandleKind::Key));
    if (!ref) return ERROR_INVALID_HANDLE;
    // The handle is still in the table, but its key is gone, deleted by a call here or found
    // missing when the file was read again.
    if (ref->node->deleted) return ERROR_KEY_DELETED;
    node = ref->node;
    access = ref->access;
    return ERROR_SUCCESS;
}

// Resolves key and checks that it was opened with the rights needed.
LONG resolveFor(Session& s, HKEY key, REGSAM needed, std::shared_ptr<RegNode>& node) {
    REGSAM access = 0;
    LONG r = resolve(s, key, node, access);
    // Each needed bit must be there; having some of them is not enough.
    if (r == ERROR_SUCCESS && (access & needed) != needed) return ERROR_ACCESS_DENIED;
    return r;
}

// The names of a subkey path; false for a malformed one.
bool splitPath(LPCSTR subKey, std::vector<std::string>& names) {
    names.clear();
    // No path means no names, so the caller stays on the key it started from.
    if (!subKey || !*subKey) return true;
    if (*subKey == '\\') return false;
    std::string current;
    for (const char* p = subKey;; ++p) {
        if (*p == '\\' || !*p) {
            // An empty name is fine only at the very end: "A\B\" gives A and B, while a doubled
            // '\' between names is refused.
            if (current.empty()) {
                if (!*p) return true; // one trailing '\' is allowed
                return false;
            }
            if (current.size() > kMaxNameLength) return false;
            names.push_back(current);
            current.clear();
            if (!*p) return true;
        } else {
            current += *p;
        }
    }
}

// Returns a share of the child, so it stays alive even if it is detached later; null when no name
// matches.
std::shared_ptr<RegNode> childOf(const RegNode& parent, const std::string& name) {
    for (const auto& child : parent.subkeys)
        if (RegNameEqual(child->name, name)) return child;
    return nullptr;
}

LONG issue(const std::shared_ptr<RegNode>& node, REGSAM access, PHKEY result) {
    uint32_t value = HandleNew(HandleKind::Key, new KeyRef{node, access});
    if (!value) return ERROR_NOT_ENOUGH_MEMORY;
    *result = HandleFromValue<HKEY>(value);
    return ERROR_SUCCESS;
}

// Saves a change to node; a volatile key is kept in memory only.
LONG saved(Session& s, const RegNode& node) {
    // Needs a Session opened for writing, since a reader has no fileLock to dereference.
    return node.isVolatile ? ERROR_SUCCESS : RegistrySave(s.store, *s.fileLock);
}

// Puts a subkey back into its parent's list, in name order (undoing its deletion).
void reinsert(RegNode& parent, const std::shared_ptr<RegNode>& child) {
    // The list must stay sorted: the merge with a reread file walks both lists side by side in
    // name order.
    auto at = std::upper_bound(
        parent.subkeys.begin(), parent.subkeys.end(), child,
        [](const auto& a, const auto& b) { return RegNameLess(a->name, b->name); });
    parent.subkeys.insert(at, child);
    // Handles opened before the deletion work again.
    child->deleted = false;
}

// Finds the child by identity, not by name. It leaves the deleted flag to the caller.
void detach(RegNode& parent, const std::shared_ptr<RegNode>& child) {
    auto& siblings = parent.subkeys;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
        if (*it == child) {
            siblings.erase(it);
            break;
        }
}

bool isString(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Value data as the caller receives it: strings always end with a NUL.
std::string deliveredData(const RegValue& v) {
    // A REG_SZ stored as the 3 bytes "abc" is delivered as 4, and an empty string as a single NUL.
    // The stored data is not changed.
    if (isString(v.type) && (v.data.empty() || v.data.back() != '\0')) return v.data + '\0';
    return v.data;
}

// Copies data to a caller's buffer by Windows' rules for RegQueryValueEx and RegEnumValue.
LONG copyData(const RegValue& v, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    if (type) *type = v.type;
    std::string bytes = deliveredData(v);
    if (!dataSize) return ERROR_SUCCESS;
    // The caller's room is read before the same variable receives the full size, which is reported
    // even when the data doesn't fit. With room 3 for 4 bytes the caller gets ERROR_MORE_DATA, a
    // size of 4 and an untouched buffer.
    DWORD room = *dataSize;
    *dataSize = static_cast<DWORD>(bytes.size());
    if (!data) return ERROR_SUCCESS;
    if (room < bytes.size()) return ERROR_MORE_DATA;
    std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

} // namespace

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR keyClass, DWORD options, REGSAM access,
                    SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Session s(Access::Write);
    std::shared_ptr<RegNode> node;
    REGSAM parentAccess = 0;
    if (LONG r = resolve(s, key, node, parentAccess); r != ERROR_SUCCESS) return r;
    std::vector<std::string> names;
    // Checked before the first key is made, so a refused path leaves nothing behind.
    if (!splitPath(subKey, names) || node->depth + names.size() > kRegMaxDepth)
        return ERROR_BAD_PATHNAME;
    std::shared_ptr<RegNode> firstMadeParent, firstMade; // what a failed save takes away again
    for (const std::string& name : names) {
        std::shared_ptr<RegNode> child = childOf(*node, name);
        if (!child) {
            // The right is asked for only at the first missing key; those below it are in a key
            // this call has just made.
            if (!(parentAccess & KEY_CREATE_SUB_KEY) && !firstMade) return ERROR_ACCESS_DENIED;
            if (!s.store.canSave) return ERROR_CANTWRITE;
            RegNode* made = RegAddSubkey(*node, name);
            // Only keys made here become volatile; existing ones on the path keep their kind.
            if (options & REG_OPTION_VOLATILE) made->isVolatile = true;
            // RegAddSubkey returns a plain pointer, so the shared one is fetched from the parent's
            // list.
            child = childOf(*node, name);
            // For A\B\C with only A present, this keeps A and B: removing B on a failed save takes
            // C with it.
            if (!firstMade) firstMadeParent = node, firstMade = child;
        }
        node = child;
    }
    // The class goes to the last key of the path, and an existing key keeps its own.
    if (firstMade && keyClass) node->keyClass = keyClass;
    if (disposition) *disposition = firstMade ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    // Saved before a handle is issued, so that a failed call leaves no handle and no key behind.
    if (firstMade) {
        if (LONG r = saved(s, *firstMade); r != ERROR_SUCCESS) {
            detach(*firstMadeParent, firstMade);
            RegMarkDeleted(*firstMade);
            return r;
        }
    }
    return issue(node, access, result);
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result) {
    return RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                          result, nullptr);
}

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Session s(Access::Read);
    std::shared_ptr<RegNode> node;
    REGSAM ignored;
    // Opening a subkey asks no right of the parent handle.
    if (LONG r = resolve(s, key, node, ignored); r != ERROR_SUCCESS) return r;
    std::vector<std::string> names;
    if (!splitPath(subKey, names)) return ERROR_BAD_PATHNAME;
    for (const std::string& name : names) {
        node = childOf(*node, name);
        if (!node) return ERROR_FILE_NOT_FOUND;
    }
    // With an empty path this is a second handle to the same key, to be closed on its own.
    return issue(node, access, result);
}

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result) {
    // Unlike RegOpenKeyEx, an empty path gives back the caller's own handle, so closing the result
    // closes the original too. A null result falls through and is refused there.
    if (result && (!subKey || !*subKey)) {
        Session s(Access::Read);
        std::shared_ptr<RegNode> node;
        REGSAM ignored;
        if (LONG r = resolve(s, key, node, ignored); r != ERROR_SUCCESS) return r;
        *result = key;
        return ERROR_SUCCESS;
    }
    return RegOpenKeyEx(key, subKey, 0, KEY_ALL_ACCESS, result);
}

LONG RegCloseKey(HKEY key) {
    uint32_t value = HandleValue(key);
    if (value == kLocalMachineValue || value == kCurrentUserValue) return ERROR_SUCCESS;
    RegStore& store = RegistryStore(); // closing needs no file
    std::lock_guard<std::mutex> guard(store.lock);
    // No check for a deleted key: its handles must still close, as they hold the last shares of
    // the node.
    auto* ref = static_cast<KeyRef*>(HandleGet(value, HandleKind::Key));
    if (!ref) return ERROR_INVALID_HANDLE;
    HandleFree(value);
    delete ref;
    return ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    Session s(Access::Read);
    std::shared_ptr<RegNode> node;
    if (LONG r = resolveFor(s, key, KEY_QUERY_VALUE, node); r != ERROR_SUCCESS) return r;
    // A null name means the value with the empty name.
    RegValue* v = RegFindValue(*node, name ? name : "");
    if (!v) return ERROR_FILE_NOT_FOUND;
    return copyData(*v, type, data, dataSize);
}

LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
    Session s(Access::Write);
    std::shared_ptr<RegNode> node;
    if (LONG r = resolveFor(s, key, KEY_SET_VALUE, node); r != ERROR_SUCCESS) return r;
    // Null data is accepted with size 0 and stores an empty value.
    if ((!data && dataSize) || dataSize > kMaxValueBytes) return ERROR_INVALID_PARAMETER;
    std::string valueName = name ? name : "";
    if (valueName.size() > 16383) return ERROR_INVALID_PARAMETER;
    if (!s.store.canSave) return ERROR_CANTWRITE;
    std::string bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
    std::optional<RegValue> before;
    if (RegValue* v = RegFindValue(*node, valueName)) {
        // Copied before it is overwritten, for the undo below. Only type and data change, so the
        // name keeps the spelling it was first stored with.
        before = *v;
        v->type = type;
        v->data = std::move(bytes);
    } else {
        // Added at the end, so that pop_back is enough to undo it.
        node->values.push_back(RegValue{valueName, type, std::move(bytes)});
    }
    RegTouch(*node);
    LONG r = saved(s, *node);
    if (r != ERROR_SUCCESS) { // the value in memory stays what the file holds
        if (before)
            *RegFindValue(*node, valueName) = *before;
        else
            node->values.pop_back();
    }
    return r;
}

LONG RegDeleteValue(HKEY key, LPCSTR name) {
    Session s(Access::Write);
    std::shared_ptr<RegNode> node;
    if (LONG r = resolveFor(s, key, KEY_SET_VALUE, node); r != ERROR_SUCCESS) return r;
    std::string valueName = name ? name : "";
    for (auto it = node->values.begin(); it != node->values.end(); ++it) {
        if (!RegNameEqual(it->name, valueName)) continue;
        if (!s.store.canSave) return ERROR_CANTWRITE;
        // The erase invalidates the iterator, so the position is kept as an index. A failed save
        // puts the value back there and enumeration order stays the same.
        size_t at = static_cast<size_t>(it - node->values.begin());
        RegValue removed = std::move(*it);
        node->values.erase(it);
        RegTouch(*node);
        LONG r = saved(s, *node);
        if (r != ERROR_SUCCESS)
            node->values.insert(node->values.begin() + static_cast<long>(at), std::move(removed));
        return r;
    }
    return ERROR_FILE_NOT_FOUND;
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
    Session s(Access::Write);
    std::shared_ptr<RegNode> node;
    REGSAM ignored;
    if (LONG r = resolve(s, key, node, ignored); r != ERROR_SUCCESS) return r;
    std::vector<std::string> names;
    // This also ensures at least one name, so parent is set after the loop and a predefined key
    // can't be deleted.
    if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER; // the program names the key it deletes
    if (!splitPath(subKey, names)) return ERROR_BAD_PATHNAME;
    std::shared_ptr<RegNode> parent;
    for (const std::string& name : names) {
        parent = node;
        node = childOf(*node, name);
        if (!node) return ERROR_FILE_NOT_FOUND;
    }
    // Only a key without subkeys can go; its values go with it.
    if (!node->subkeys.empty()) return ERROR_ACCESS_DENIED;
    if (!s.store.canSave) return ERROR_CANTWRITE;
    detach(*parent, node);
    // Handles still open on the key now get ERROR_KEY_DELETED.
    node->deleted = true;
    RegTouch(*parent);
    // A volatile key was never in the file, so removing one needs no save.
    LONG r = saved(s, *node);
    if (r != ERROR_SUCCESS) reinsert(*parent, node);
    return r;
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
                  LPDWORD classSize, FILETIME* lastWrite) {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    Session s(Access::Read);
    std::shared_ptr<RegNode> node;
    if (LONG r = resolveFor(s, key, KEY_ENUMERATE_SUB_KEYS, node); r != ERROR_SUCCESS) return r;
    // The index is a place in the current sorted list, so keys made or deleted between calls shift
    // what it means.
    if (index >= node->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    const RegNode& child = *node->subkeys[index];
    // The size passed in counts the NUL, the one given back does not: "Fonts" needs 6 and returns
    // 5.
    if (child.name.size() + 1 > *nameSize) return ERROR_MORE_DATA;
    // Both sizes are checked before any copy, so a call that fails here leaves the buffers
    // untouched.
    if (keyClass && classSize && child.keyClass.size() + 1 > *classSize) return ERROR_MORE_DATA;
    std::memcpy(name, child.name.c_str(), child.name.size() + 1);
    *nameSize = static_cast<DWORD>(child.name.size());
    if (keyClass && classSize) {
        std::memcpy(keyClass, child.keyClass.c_str(), child.keyClass.size() + 1);
        *classSize = static_cast<DWORD>(child.keyClass.size());
    }
    if (lastWrite) *lastWrite = child.lastWrite;
    return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size) {
    // A local copy, because this older call has no way to return the name's length.
    DWORD n = size;
    return RegEnumKeyEx(key, index, name, &n, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type,
                  LPBYTE data, LPDWORD dataSize) {
    if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
    Session s(Access::Read);
    std::shared_ptr<RegNode> node;
    if (LONG r = resolveFor(s, key, KEY_QUERY_VALUE, node); r != ERROR_SUCCESS) return r;
    if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
    const RegValue& v = node->values[index];
    if (v.name.size() + 1 > *nameSize) return ERROR_MORE_DATA;
    LONG r = copyData(v, type, data, dataSize);
    // Data that doesn't fit still lets the name through, so the caller learns which value needs
    // the larger buffer; r carries ERROR_MORE_DATA to the end.
    if (r != ERROR_SUCCESS && r != ERROR_MORE_DATA) return r;
    std::memcpy(name, v.name.c_str(), v.name.size() + 1);
    *nameSize = static_cast<DWORD>(v.name.size());
    return r;
}

LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD, LPDWORD subKeys,
                     LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                     LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                     LPDWORD securityDescriptorSize, FILETIME* lastWrite) {
    Session s(Access::Read);
    std::shared_ptr<RegNode> node;
    if (LONG r = resolveFor(s, key, KEY_QUERY_VALUE, node); r != ERROR_SUCCESS) return r;
    if (keyClass && classSize) {
        if (node->keyClass.size() + 1 > *classSize) {
            *classSize = static_cast<DWORD>(node->keyClass.size());
            // Only the class size has been written at this point, without its NUL; the other
            // results stay unset.
            return ERROR_MORE_DATA;
        }
        std::memcpy(keyClass, node->keyClass.c_str(), node->keyClass.size() + 1);
        *classSize = static_cast<DWORD>(node->keyClass.size());
    }
    DWORD longestKey = 0, longestClass = 0, longestName = 0, longestData = 0;
    for (const auto& child : node->subkeys) {
        longestKey = std::max(longestKey, static_cast<DWORD>(child->name.size()));
        longestClass = std::max(longestClass, static_cast<DWORD>(child->keyClass.size()));
    }
    for (const RegValue& v : node->values) {
        longestName = std::max(longestName, static_cast<DWORD>(v.name.size()));
        // Measured as delivered, so that a buffer of the reported size holds any of the values:
        // "abc" stored without a NUL counts as 4. The name and class lengths leave the NUL out.
        longestData = std::max(longestData, static_cast<DWORD>(deliveredData(v).size()));
    }
    if (subKeys) *subKeys = static_cast<DWORD>(node->subkeys.size());
    if (maxSubKeyLength) *maxSubKeyLength = longestKey;
    if (maxClassLength) *maxClassLength = longestClass;
    if (values) *values = static_cast<DWORD>(node->values.size());
    if (maxValueNameLength) *maxValueNameLength = longestName;
    if (maxValueLength) *maxValueLength = longestData;
    if (securityDescriptorSize) *securityDescriptorSize = 0;
    if (lastWrite) *lastWrite = node->lastWrite;
    return ERROR_SUCCESS;
}
