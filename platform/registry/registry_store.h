// The registry's keys in memory and the file that keeps them.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/kernel/host_files.h"
#include "win/registry.h"

namespace winlayer {

struct RegValue {
    std::string name;
    DWORD type = REG_NONE;
    std::string data;
};

struct RegNode {
    std::string name;
    std::string keyClass;
    std::vector<RegValue> values;                  // in the order they were made
    std::vector<std::shared_ptr<RegNode>> subkeys; // in name order
    bool deleted = false;
    bool isVolatile = false;
    size_t depth = 0; // levels below the tree's root
    FILETIME lastWrite{};
};

// Keys nest at most this deep, as on Windows; a file with deeper keys is not a registry file.
constexpr size_t kRegMaxDepth = 512;

struct RegStore {
    std::mutex lock;
    bool loaded = false;
    bool canSave = true;             // false when an unreadable file could not be moved aside
    FileStamp stamp;                 // the file the tree was last read from or written to
    uint64_t saveCount = UINT64_MAX; // the file lock's count of saves then (the maximum: unknown)
    std::shared_ptr<RegNode> localMachine, currentUser;
};

// The store. Callers hold store.lock; writers also hold the file's lock (HostFileLock on
// RegistryFilePath()) from before the refresh until after the save.
RegStore& RegistryStore();
// Brings the tree up to date with the file: loads it on first use and reads it again when
// another process has changed it (its identity or, for a caller holding the file's lock, the
// lock's count of saves differs), so that a read-modify-write never works on an old tree. Keys the
// file no longer has are marked deleted; the rest keep their records, so open handles stay good.
// ERROR_SUCCESS, or the error that kept the file from being read completely, in which case the file
// is left as it is. Only a file read completely that is not a registry file is moved aside.
LONG RegistryRefresh(RegStore& store, HostFileLock* fileLock);
// Writes the whole registry to its file: ERROR_SUCCESS, ERROR_NOT_ENOUGH_QUOTA when the text would
// outgrow what the loader takes (nothing written), or ERROR_CANTWRITE.
LONG RegistrySave(RegStore& store, HostFileLock& fileLock);

// Name order of subkeys: without regard to case.
bool RegNameLess(const std::string& a, const std::string& b);
bool RegNameEqual(const std::string& a, const std::string& b);
RegNode* RegFindSubkey(RegNode& parent, const std::string& name);
RegNode* RegAddSubkey(RegNode& parent, const std::string& name);
// A new subkey record for parent, not yet in its list (the loader adds many, then sorts once).
std::shared_ptr<RegNode> RegNewSubkey(const RegNode& parent, const std::string& name);
// Puts the subkeys of node and of all keys below it in name order.
void RegSortSubkeys(RegNode& node);
RegValue* RegFindValue(RegNode& node, const std::string& name);
// Marks a key and every key below it deleted, so that handles open on them see it.
void RegMarkDeleted(RegNode& node);
void RegTouch(RegNode& node);

// The file's text and its reading: false for any text that is not a well-formed registry file.
std::string RegistryText(const RegStore& store);
bool RegistryParse(const std::string& text, RegNode& localMachine, RegNode& currentUser);

} // namespace winlayer
