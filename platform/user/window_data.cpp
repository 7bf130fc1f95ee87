// Per-window data: window longs and words, properties, window text.
#include <cstring>
#include <strings.h>

#include "win/errors.h"
#include "wm.h"

using namespace winlayer;
using namespace winlayer::wm;

namespace {

// The negative test comes first because the cast would turn a negative index into a huge one. With
// 8 extra bytes, a long at index 4 ends at 8 and fits, while one at index 5 would end at 9 and
// fails.
bool extraRange(const Window* w, int index, size_t bytes) {
    if (index < 0 || static_cast<size_t>(index) + bytes > w->extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    return true;
}

// Both messages carry the same structure, so a window can alter newStyle during WM_STYLECHANGING
// and the altered value is what gets stored.
void styleChange(Window* w, int index, DWORD value) {
    DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
    struct {
        DWORD oldStyle;
        DWORD newStyle;
    } ss{field, value};
    HWND h = w->handle;
    SendTo(h, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    // The handler may have destroyed the window, so the record is looked up again before it is
    // written.
    if (!(w = FindQuiet(h))) return;
    (index == GWL_STYLE ? w->style : w->exStyle) = ss.newStyle;
    // Style bits such as WS_VISIBLE and WS_CLIPCHILDREN decide the visible area, so the geometry
    // serial has to move on.
    BumpGeometry();
    SendTo(h, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
}

// One window long. pointerForm: the Ptr variants (real procedure pointers, full user data).
LONG_PTR windowLong(HWND window, int index, bool write, LONG_PTR value, bool pointerForm) {
    Window* w = Find(window);
    if (!w) return 0;
    // Extra bytes are read and written as 4-byte longs here, for the Ptr variants too.
    if (index >= 0) {
        if (!extraRange(w, index, 4)) return 0;
        LONG old;
        // Copied bytewise because index need not be a multiple of four.
        std::memcpy(&old, w->extra.data() + index, 4);
        if (write) {
            LONG v = static_cast<LONG>(value);
            std::memcpy(w->extra.data() + index, &v, 4);
        }
        return old;
    }
    LONG_PTR old = 0;
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE:
        // The old style is taken before styleChange runs, since its messages can change or destroy
        // the window; w is not used after it.
        old = static_cast<LONG>(index == GWL_STYLE ? w->style : w->exStyle);
        if (write) styleChange(w, index, static_cast<DWORD>(value));
        return old;
    case GWL_ID:
        old = static_cast<LONG_PTR>(w->id);
        if (write) w->id = static_cast<UINT_PTR>(value);
        return pointerForm ? old : static_cast<LONG>(old);
    case GWL_USERDATA:
        old = w->userData;
        // The plain form stores the value sign-extended from 32 bits; the pointer form keeps its
        // full width.
        if (write) w->userData = pointerForm ? value : static_cast<LONG>(value);
        return pointerForm ? old : static_cast<LONG>(old);
    case GWL_HINSTANCE:
        old = static_cast<LONG_PTR>(HandleValue(w->instance));
        if (write) w->instance = HandleFromValue<HINSTANCE>(static_cast<uint32_t>(value));
        return old;
    case GWL_HWNDPARENT:
        // A child reports its tree parent and ignores a write; only windows without WS_CHILD have
        // their owner replaced here.
        if (w->style & WS_CHILD) return static_cast<LONG_PTR>(HandleValue(w->parent->handle));
        old = static_cast<LONG_PTR>(HandleValue(w->owner));
        if (write) w->owner = HandleFromValue<HWND>(static_cast<uint32_t>(value));
        return old;
    case GWL_WNDPROC:
        if (pointerForm) {
            old = reinterpret_cast<LONG_PTR>(w->proc);
            // A null procedure is ignored, so the window keeps the one it has.
            if (write && value) w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        }
        // A procedure pointer may not fit in a LONG, so the plain form hands out a token for it
        // and turns a token back into a pointer on writing.
        old = WinPtrToToken(reinterpret_cast<void*>(w->proc), nullptr);
        if (write) {
            void* p = WinTokenToPtr(static_cast<LONG>(value));
            // An unknown token leaves the current procedure in place and reports the error.
            if (!p) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            w->proc = reinterpret_cast<WNDPROC>(p);
        }
        return old;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

} // namespace

LONG GetWindowLong(HWND window, int index) {
    return static_cast<LONG>(windowLong(window, index, false, 0, false));
}
LONG SetWindowLong(HWND window, int index, LONG value) {
    return static_cast<LONG>(windowLong(window, index, true, value, false));
}
LONG_PTR GetWindowLongPtr(HWND window, int index) {
    return windowLong(window, index, false, 0, true);
}
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
    return windowLong(window, index, true, value, true);
}

WORD GetWindowWord(HWND window, int index) {
    Window* w = Find(window);
    if (!w) return 0;
    // Negative indexes name the fixed fields, which are read as longs and cut to their low word.
    if (index < 0) return LOWORD(GetWindowLong(window, index));
    if (!extraRange(w, index, 2)) return 0;
    WORD v;
    std::memcpy(&v, w->extra.data() + index, 2);
    return v;
}

WORD SetWindowWord(HWND window, int index, WORD value) {
    Window* w = Find(window);
    if (!w) return 0;
    if (index < 0) return LOWORD(SetWindowLong(window, index, value));
    if (!extraRange(w, index, 2)) return 0;
    WORD old;
    std::memcpy(&old, w->extra.data() + index, 2);
    std::memcpy(w->extra.data() + index, &value, 2);
    return old;
}

namespace {

// String names compare without regard to case. Atom names compare by the length and bytes of the
// key that propKey builds.
bool propNameEqual(const std::string& have, LPCSTR name) {
    if (IS_INTRESOURCE(name))
        return have.size() == 1 + sizeof(WORD) && have[0] == '#' &&
               std::memcmp(have.data() + 1, &name, sizeof(WORD)) == 0;
    return strcasecmp(have.c_str(), name) == 0;
}

// Lets atoms share the string list: atom 0xC012 becomes '#' followed by the bytes 0x12 and 0xC0 on
// a little-endian machine. The explicit length keeps a zero byte inside the key.
std::string propKey(LPCSTR name) {
    if (!IS_INTRESOURCE(name)) return name;
    WORD atom = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
    std::string key(1, '#');
    key.append(reinterpret_cast<const char*>(&atom), sizeof atom);
    return key;
}

} // namespace

BOOL SetProp(HWND window, LPCSTR name, HANDLE data) {
    Window* w = Find(window);
    if (!w || !name) return FALSE;
    for (auto& p : w->props)
        if (propNameEqual(p.first, name)) {
            // A name is held once; setting it again replaces the data, and the old handle is
            // neither returned nor freed.
            p.second = data;
            return TRUE;
        }
    w->props.emplace_back(propKey(name), data);
    return TRUE;
}

// Uses the quiet lookup, so a dead window gives null without touching the last error.
HANDLE GetProp(HWND window, LPCSTR name) {
    Window* w = FindQuiet(window);
    if (!w || !name) return nullptr;
    for (auto& p : w->props)
        if (propNameEqual(p.first, name)) return p.second;
    return nullptr;
}

// Hands the stored handle back to the caller; only the list entry is removed.
HANDLE RemoveProp(HWND window, LPCSTR name) {
    Window* w = Find(window);
    if (!w || !name) return nullptr;
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (propNameEqual(it->first, name)) {
            HANDLE h = it->second;
            w->props.erase(it);
            return h;
        }
    return nullptr;
}

int GetWindowText(HWND window, LPSTR out, int size) {
    if (!out || size <= 0) return 0;
    // The buffer is ended first, so a bad window or a handler that writes nothing still leaves an
    // empty string.
    out[0] = 0;
    if (!Find(window)) return 0;
    return static_cast<int>(
        SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(out)));
}

// The text is not stored here; the window's own WM_SETTEXT handling decides what happens, and its
// answer is the result.
BOOL SetWindowText(HWND window, LPCSTR text) {
    if (!Find(window)) return FALSE;
    return static_cast<BOOL>(SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND window) {
    if (!Find(window)) return 0;
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}
