// The registry's keys in memory and the file that keeps them.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
    bool canSave = true; // false when an unreadable file could not be moved aside
    std::shared_ptr<RegNode> localMachine, currentUser;
};

// The store, loaded from its file on first use. Callers hold store.lock.
RegStore& RegistryStore();
void RegistryEnsureLoaded(RegStore& store);
// Writes the whole registry to its file; false when that fails.
bool RegistrySave(RegStore& store);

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
void RegTouch(RegNode& node);

// The file's text and its reading: false for any text that is not a well-formed registry file.
std::string RegistryText(const RegStore& store);
bool RegistryParse(const std::string& text, RegNode& localMachine, RegNode& currentUser);

} // namespace winlayer
