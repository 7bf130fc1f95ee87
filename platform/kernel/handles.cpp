// The handle table: slots addressed by index, with a generation against stale handles.
#include "win/handles.h"

#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace winlayer {
namespace {

// A value: bit 31 clear, then the generation, the slot index, and two low bits clear. The
// generation starts where the value reaches 0x400000, above the range never issued.
constexpr uint32_t kIndexBits = 17;
constexpr uint32_t kIndexLimit = 1u << kIndexBits;
constexpr uint32_t kGenerationShift = kIndexBits + 2;
constexpr uint32_t kFirstGeneration = 0x400000u >> kGenerationShift;
constexpr uint32_t kGenerationLimit = 1u << (31 - kGenerationShift);

struct Slot {
    HandleKind kind = HandleKind::Free;
    uint16_t generation = kFirstGeneration;
    void* object = nullptr;
    uint32_t owner = 0; // tokens only
};

// Slots are handed out fresh until the table is full, and freed ones are reused in the order they
// were freed, so that a slot comes back only after every other one has been used: a value
// returns only after some 500 million handles, and a stale handle is refused until then.
struct Table {
    std::mutex lock;
    std::vector<Slot> slots{1}; // slot 0 is never used
    std::deque<uint32_t> freed;
    std::map<std::pair<uint32_t, const void*>, uint32_t> tokenOf; // (owner, pointer) -> token
};

Table& table() {
    static Table* t = new Table; // lives for the whole process, past static destructors
    return *t;
}

uint32_t encode(uint32_t index, uint32_t generation) {
    return (generation << kGenerationShift) | (index << 2);
}

bool decode(Table& t, uint32_t value, uint32_t& index) {
    if (value & 0x80000003u) return false;
    index = (value >> 2) & (kIndexLimit - 1);
    uint32_t generation = value >> kGenerationShift;
    if (index == 0 || index >= t.slots.size()) return false;
    Slot& s = t.slots[index];
    return s.kind != HandleKind::Free && s.generation == generation;
}

uint32_t newLocked(Table& t, HandleKind kind, void* object, uint32_t owner) {
    uint32_t index;
    if (t.slots.size() < kIndexLimit) {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    } else if (!t.freed.empty()) {
        index = t.freed.front();
        t.freed.pop_front();
    } else {
        return 0;
    }
    Slot& s = t.slots[index];
    s.kind = kind;
    s.object = object;
    s.owner = owner;
    return encode(index, s.generation);
}

void freeLocked(Table& t, uint32_t index) {
    Slot& s = t.slots[index];
    if (s.kind == HandleKind::Token) t.tokenOf.erase({s.owner, s.object});
    s.kind = HandleKind::Free;
    s.object = nullptr;
    s.owner = 0;
    s.generation = static_cast<uint16_t>(s.generation + 1u < kGenerationLimit ? s.generation + 1
                                                                              : kFirstGeneration);
    t.freed.push_back(index);
}

} // namespace

uint32_t HandleNew(HandleKind kind, void* object) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    return newLocked(t, kind, object, 0);
}

void* HandleGet(uint32_t value, HandleKind kind) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    uint32_t index;
    if (!decode(t, value, index) || t.slots[index].kind != kind) return nullptr;
    return t.slots[index].object;
}

HandleKind HandleKindOf(uint32_t value) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    uint32_t index;
    return decode(t, value, index) ? t.slots[index].kind : HandleKind::Free;
}

bool HandleSet(uint32_t value, void* object) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    uint32_t index;
    if (!decode(t, value, index)) return false;
    t.slots[index].object = object;
    return true;
}

void HandleFree(uint32_t value) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    uint32_t index;
    if (decode(t, value, index)) freeLocked(t, index);
}

} // namespace winlayer

using namespace winlayer;

LONG WinPtrToToken(const void* ptr, HANDLE owner) {
    if (!ptr) return 0;
    Table& t = table();
    uint32_t ownerValue = HandleValue(owner);
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.tokenOf.find({ownerValue, ptr});
    if (it != t.tokenOf.end()) return static_cast<LONG>(it->second);
    uint32_t token = newLocked(t, HandleKind::Token, const_cast<void*>(ptr), ownerValue);
    if (token) t.tokenOf[{ownerValue, ptr}] = token;
    return static_cast<LONG>(token);
}

void* WinTokenToPtr(LONG token) {
    return HandleGet(static_cast<uint32_t>(token), HandleKind::Token);
}

void WinTokenRelease(LONG token) {
    if (HandleKindOf(static_cast<uint32_t>(token)) == HandleKind::Token)
        HandleFree(static_cast<uint32_t>(token));
}

void WinTokensReleaseOwner(HANDLE owner) {
    Table& t = table();
    uint32_t ownerValue = HandleValue(owner);
    std::lock_guard<std::mutex> g(t.lock);
    std::vector<uint32_t> tokens;
    for (auto it = t.tokenOf.lower_bound({ownerValue, nullptr});
         it != t.tokenOf.end() && it->first.first == ownerValue; ++it)
        tokens.push_back(it->second);
    for (uint32_t token : tokens) {
        uint32_t index;
        if (decode(t, token, index)) freeLocked(t, index);
    }
}

namespace winlayer {

size_t HandleCountLive(HandleKind kind) {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    size_t n = 0;
    for (const Slot& s : t.slots)
        if (s.kind == kind && kind != HandleKind::Free) ++n;
    return n;
}

} // namespace winlayer
