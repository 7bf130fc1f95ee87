// Keys and values in memory: lookups by name without regard to case.
#include <algorithm>
#include <chrono>

#include "platform/registry/registry_store.h"
#include "win/strings.h"

namespace winlayer {

// Keeps a registry tree in memory with each key's subkeys sorted by one caseless comparison, so
// that finding a key can halve the list. RegAddSubkey keeps the order by inserting at the right
// place; a bulk load may append records from RegNewSubkey instead, but must then run
// RegSortSubkeys before any lookup. Values stay in creation order and are searched one by one. No
// function here takes a lock: callers hold the store's.
bool RegNameLess(const std::string& a, const std::string& b) {
    return lstrcmpi(a.c_str(), b.c_str()) < 0;
}

// The sizes are compared too, because lstrcmpi stops at the first zero byte and would take names
// that differ only after one for equal.
bool RegNameEqual(const std::string& a, const std::string& b) {
    return a.size() == b.size() && lstrcmpi(a.c_str(), b.c_str()) == 0;
}

RegNode* RegFindSubkey(RegNode& parent, const std::string& name) {
    // Subkeys are kept in name order, so the search halves.
    auto at = std::lower_bound(parent.subkeys.begin(), parent.subkeys.end(), name,
                               [](const std::shared_ptr<RegNode>& child, const std::string& n) {
                                   return RegNameLess(child->name, n);
                               });
    // The search gives the first child not less than the name, which may be another key: with
    // "Alpha" and "Gamma", "beta" lands on "Gamma" and the result is null.
    return at != parent.subkeys.end() && RegNameEqual((*at)->name, name) ? at->get() : nullptr;
}

std::shared_ptr<RegNode> RegNewSubkey(const RegNode& parent, const std::string& name) {
    auto child = std::make_shared<RegNode>();
    child->name = name;
    child->isVolatile = parent.isVolatile;
    child->depth = parent.depth + 1;
    RegTouch(*child);
    return child;
}

void RegSortSubkeys(RegNode& node) {
    std::stable_sort(node.subkeys.begin(), node.subkeys.end(),
                     [](const auto& a, const auto& b) { return RegNameLess(a->name, b->name); });
    for (const auto& child : node.subkeys) RegSortSubkeys(*child);
}

// Does not look for an existing key of that name; a duplicate would go in after it, so callers
// wanting unique names try RegFindSubkey first.
RegNode* RegAddSubkey(RegNode& parent, const std::string& name) {
    auto child = RegNewSubkey(parent, name);
    auto at = std::upper_bound(
        parent.subkeys.begin(), parent.subkeys.end(), child,
        [](const auto& a, const auto& b) { return RegNameLess(a->name, b->name); });
    // Taken before the move empties child. It stays good when the list grows, since the list holds
    // pointers and the record itself does not move.
    RegNode* made = child.get();
    parent.subkeys.insert(at, std::move(child));
    RegTouch(parent);
    return made;
}

// Only sets flags: the records stay in their parents' lists until the caller unlinks them.
void RegMarkDeleted(RegNode& node) {
    node.deleted = true;
    for (const auto& child : node.subkeys) RegMarkDeleted(*child);
}

// The result points into the vector, so adding or removing a value can invalidate it.
RegValue* RegFindValue(RegNode& node, const std::string& name) {
    for (RegValue& v : node.values)
        if (RegNameEqual(v.name, name)) return &v;
    return nullptr;
}

void RegTouch(RegNode& node) {
    using namespace std::chrono;
    // Seconds from 1601, where FILETIME starts, to 1970. Microseconds times 10 give its 100 ns
    // ticks: one second after 1970 becomes 116444736010000000.
    constexpr int64_t kEpochDifference = 11644473600LL;
    int64_t ticks = (duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() +
                     kEpochDifference * 1000000) *
                    10;
    uint64_t u = static_cast<uint64_t>(ticks);
    node.lastWrite = FILETIME{static_cast<DWORD>(u), static_cast<DWORD>(u >> 32)};
}

} // namespace winlayer
