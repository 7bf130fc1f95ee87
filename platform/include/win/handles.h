// The layer's handle table and pointer tokens.
//
// Every handle the layer gives out (windows, GDI objects, device contexts, files, modules,
// memory blocks, registry keys, menus, cursors...) is a 32-bit value from one table: a multiple
// of 4 from 0x00400000 up to below 0x80000000, carrying a slot index and a generation so that a
// stale handle is refused rather than confused with a newer object. Freed slots are reused oldest
// first and only once the table is full, so a value recurs only after some 500 million handles.
// Values 1..0x3FFFFF are never issued (class brushes (HBRUSH)(COLOR_x + 1), control ids passed as
// HMENU, 22222).
//
// Pointer tokens let a pointer live in a 32-bit window long: WinPtrToToken registers a pointer
// for an owner handle and returns a token above 0xFFFF; WinTokenToPtr turns it back. Tokens are
// released one by one or all at once with their owner (a destroyed window releases its tokens).
// The table is safe to use from any thread.
#pragma once

#include "win/types.h"

namespace winlayer {

enum class HandleKind : uint8_t {
    Free = 0,
    Token,
    Window,
    Gdi,
    Dc,
    File,
    Find,
    Module,
    Resource,
    Global,
    Key,
    Menu,
    Cursor,
    Accel,
    Mmio,
    WaveOut,
    Drop,
    Other,
};

// Registers an object and returns its handle value (0 when the table is full).
uint32_t HandleNew(HandleKind kind, void* object);
// The object of a live handle of that kind, or null.
void* HandleGet(uint32_t value, HandleKind kind);
// The kind of a live handle, or HandleKind::Free.
HandleKind HandleKindOf(uint32_t value);
// Replaces the object of a live handle; returns false when the handle is not live.
bool HandleSet(uint32_t value, void* object);
// Releases the handle; the object itself is the caller's to destroy.
void HandleFree(uint32_t value);
// How many handles of a kind are live (for tests that look for leaks).
size_t HandleCountLive(HandleKind kind);

template <typename H> inline uint32_t HandleValue(H h) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(h));
}
template <typename H> inline H HandleFromValue(uint32_t v) {
    return reinterpret_cast<H>(static_cast<uintptr_t>(v));
}

} // namespace winlayer

// A 32-bit token for ptr, owned by owner (may be null); the same pointer and owner give the same
// token. A null pointer gives 0.
LONG WinPtrToToken(const void* ptr, HANDLE owner);
// The pointer of a live token, or null (0 and unknown tokens give null).
void* WinTokenToPtr(LONG token);
void WinTokenRelease(LONG token);
// Releases every token registered for owner.
void WinTokensReleaseOwner(HANDLE owner);
