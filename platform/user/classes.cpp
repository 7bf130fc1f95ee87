// Window classes: registration, lookup by name or atom, class longs.
#include <cstring>
#include <memory>

#include "internal/user_classes.h"
#include "win/errors.h"
#include "wm.h"

namespace winlayer::wm {
namespace {

// Holds the window classes of the process in one table and answers registration, lookup and class
// long calls from it. Both kinds of registration end in add, which checks the description and
// copies it into a record; searches by name or atom mostly go through lookup, which ranks the
// matches. Windows point straight at their class record, so records are allocated singly, to stay
// put when the table grows, and an erase must first see that no window uses the record. The table
// has no lock of its own.
struct ClassTable {
    std::vector<std::unique_ptr<WindowClass>> classes;
    // Atoms count up from here: the first class gets 0xC000, the next 0xC001. Erasing a class does
    // not give its number back.
    ATOM nextAtom = 0xC000;
};

// Made on first use and never freed, so it is usable during static construction and destruction,
// whatever the order.
ClassTable& table() {
    static ClassTable* t = new ClassTable;
    return *t;
}

// Folds only the ASCII letters, so the result does not depend on the locale: "BUTTON" equals
// "button", while bytes from 0x80 up must be identical.
bool sameName(const std::string& a, LPCSTR b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// A name whose pointer value fits in 16 bits is an atom and must not be read as a string.
bool matches(const WindowClass& c, LPCSTR name) {
    if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    return sameName(c.name, name);
}

// An application class of the instance first, then a global one, then a system class.
WindowClass* lookup(LPCSTR name, HINSTANCE instance, bool systemToo) {
    if (!name) return nullptr;
    // The system classes have to be in the table before it is searched. UserRegisterSystemClass
    // does not call lookup, so registering them does not come back here.
    UserEnsureSystemClasses();
    WindowClass* global = nullptr;
    WindowClass* system = nullptr;
    for (auto& c : table().classes) {
        if (!matches(*c, name)) continue;
        // Tested before the instance, so a system class is not returned as an application's own
        // even when the instances are equal. Global and system matches are only remembered, as a
        // class of the instance may still follow; of several, the last one counts.
        if (c->system)
            system = c.get();
        else if (c->instance == instance)
            return c.get();
        else if (c->style & CS_GLOBALCLASS)
            global = c.get();
    }
    if (global) return global;
    return systemToo ? system : nullptr;
}

ATOM add(const WNDCLASSEX& wc, bool system) {
    // All checks come before the table is touched, so a refused class uses up no atom.
    if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
        wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // An atom cannot name a new class: the record needs text to copy.
    if (IS_INTRESOURCE(wc.lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& t = table();
    auto c = std::make_unique<WindowClass>();
    c->name = wc.lpszClassName;
    c->system = system;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->iconSmall = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    // A text menu name is copied, so the caller's buffer may go away after registration; a
    // resource number or null is kept as it is.
    if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
        c->menuNameText = wc.lpszMenuName;
        c->menuName = nullptr; // set once the record is in place
    } else {
        c->menuName = wc.lpszMenuName;
    }
    // The class's extra bytes start as zeros, and the size of this buffer later serves as the
    // limit for class long offsets.
    c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
    c->wndExtra = wc.cbWndExtra;
    c->atom = t.nextAtom++;
    // Taken before the move, which leaves c empty.
    WindowClass* placed = c.get();
    t.classes.push_back(std::move(c));
    // Points into the record's own string. An empty menu name leaves the pointer null.
    if (!placed->menuNameText.empty()) placed->menuName = placed->menuNameText.c_str();
    return placed->atom;
}

// The older structure has no small icon, so hIconSm stays null from the initialization.
WNDCLASSEX fromClass(const WNDCLASS& w) {
    WNDCLASSEX x{};
    x.cbSize = sizeof x;
    x.style = w.style;
    x.lpfnWndProc = w.lpfnWndProc;
    x.cbClsExtra = w.cbClsExtra;
    x.cbWndExtra = w.cbWndExtra;
    x.hInstance = w.hInstance;
    x.hIcon = w.hIcon;
    x.hCursor = w.hCursor;
    x.hbrBackground = w.hbrBackground;
    x.lpszMenuName = w.lpszMenuName;
    x.lpszClassName = w.lpszClassName;
    return x;
}

} // namespace

// Includes system classes as the last choice; null when nothing matches.
WindowClass* FindClass(LPCSTR name, HINSTANCE instance) {
    return lookup(name, instance, true);
}

} // namespace winlayer::wm

using namespace winlayer;
using namespace winlayer::wm;

namespace winlayer {

// Registering a system class again replaces the earlier record if it has no windows. If it has
// some, the record stays for them and the new one is added behind it; lookup by name then finds
// the new one, since it keeps the last system match.
ATOM UserRegisterSystemClass(const WNDCLASS& wndClass) {
    auto& t = table();
    if (wndClass.lpszClassName && !IS_INTRESOURCE(wndClass.lpszClassName)) {
        for (auto it = t.classes.begin(); it != t.classes.end(); ++it)
            if ((*it)->system && sameName((*it)->name, wndClass.lpszClassName) && !(*it)->windows) {
                // The erase invalidates the iterator, so the loop must end here.
                t.classes.erase(it);
                break;
            }
    }
    return add(fromClass(wndClass), true);
}

} // namespace winlayer

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A class of this instance, or a global one when registering a global one, is a clash; a
    // local class may share a global class's name.
    WindowClass* have = lookup(wc->lpszClassName, wc->hInstance, false);
    // System classes were left out of the search, so an application may register its own "Button".
    // A global class of another instance blocks a new global one but not a local one.
    if (have && (have->instance == wc->hInstance || (wc->style & CS_GLOBALCLASS))) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return add(*wc, false);
}

// Goes through RegisterClassEx so that both forms get the same clash check.
ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEX x = fromClass(*wc);
    return RegisterClassEx(&x);
}

// The first class that fits decides: if it has windows the call fails without looking further. A
// global class can be removed by any instance, a system class by none.
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
    auto& t = table();
    for (auto it = t.classes.begin(); it != t.classes.end(); ++it) {
        WindowClass& c = **it;
        if (c.system || !matches(c, className)) continue;
        if (c.instance != instance && !(c.style & CS_GLOBALCLASS)) continue;
        // Windows keep a pointer to this record, which erasing would leave dangling.
        if (c.windows) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
        t.classes.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

BOOL GetClassInfoEx(HINSTANCE instance, LPCSTR className, LPWNDCLASSEX out) {
    WindowClass* c = lookup(className, instance, true);
    if (!c || !out) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    out->cbSize = sizeof *out;
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbClsExtra = static_cast<int>(c->extra.size());
    out->cbWndExtra = c->wndExtra;
    // A system class belongs to no application, so the caller's own instance is reported.
    out->hInstance = c->system ? instance : c->instance;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    // This pointer and the class name are not copies: they lead into the class record and hold
    // only while the class stays registered.
    out->lpszMenuName = c->menuName;
    out->lpszClassName = c->name.c_str();
    out->hIconSm = c->iconSmall;
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, LPWNDCLASS out) {
    WNDCLASSEX x{};
    // Works on a local structure, so out is left untouched when the lookup fails.
    if (!out || !GetClassInfoEx(instance, className, &x)) return FALSE;
    out->style = x.style;
    out->lpfnWndProc = x.lpfnWndProc;
    out->cbClsExtra = x.cbClsExtra;
    out->cbWndExtra = x.cbWndExtra;
    out->hInstance = x.hInstance;
    out->hIcon = x.hIcon;
    out->hCursor = x.hCursor;
    out->hbrBackground = x.hbrBackground;
    out->lpszMenuName = x.lpszMenuName;
    out->lpszClassName = x.lpszClassName;
    return TRUE;
}

int GetClassName(HWND window, LPSTR out, int size) {
    Window* w = Find(window);
    if (!w || !out || size <= 0) return 0;
    // One byte is kept for the terminator. With size 5, "Button" becomes "Butt" and 4 is returned.
    int n = static_cast<int>(std::min<size_t>(w->cls->name.size(), static_cast<size_t>(size - 1)));
    std::memcpy(out, w->cls->name.data(), static_cast<size_t>(n));
    out[n] = 0;
    return n;
}

namespace {

template <typename T> T uintFromHandle(void* h) {
    return static_cast<T>(reinterpret_cast<uintptr_t>(h));
}
template <typename H> H handleFromUint(ULONG_PTR v) {
    return reinterpret_cast<H>(v);
}

// Reads or (when write) replaces one class long; pointerForm: GCL_WNDPROC as a real pointer.
ULONG_PTR classLong(HWND window, int index, bool write, LONG_PTR value, bool pointerForm) {
    Window* w = Find(window);
    if (!w) return 0;
    WindowClass* c = w->cls;
    ULONG_PTR old = 0;
    // Indexes from 0 up are byte offsets into the class's extra bytes; negative ones name fields
    // of the record.
    if (index >= 0) {
        // All four bytes must lie inside: with 8 extra bytes, offset 4 is accepted and 5 is
        // refused.
        if (static_cast<size_t>(index) + 4 > c->extra.size()) {
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        DWORD v;
        // Copied bytewise because the offset need not be aligned for a DWORD.
        std::memcpy(&v, c->extra.data() + index, 4);
        old = v;
        if (write) {
            DWORD nv = static_cast<DWORD>(value);
            std::memcpy(c->extra.data() + index, &nv, 4);
        }
        return old;
    }
    switch (index) {
    case GCL_HCURSOR:
        old = uintFromHandle<ULONG_PTR>(c->cursor);
        if (write) c->cursor = handleFromUint<HCURSOR>(static_cast<ULONG_PTR>(value));
        break;
    case GCL_HBRBACKGROUND:
        old = uintFromHandle<ULONG_PTR>(c->background);
        if (write) c->background = handleFromUint<HBRUSH>(static_cast<ULONG_PTR>(value));
        break;
    case GCL_HICON:
        old = uintFromHandle<ULONG_PTR>(c->icon);
        if (write) c->icon = handleFromUint<HICON>(static_cast<ULONG_PTR>(value));
        break;
    case GCL_HICONSM:
        old = uintFromHandle<ULONG_PTR>(c->iconSmall);
        if (write) c->iconSmall = handleFromUint<HICON>(static_cast<ULONG_PTR>(value));
        break;
    case GCL_HMODULE:
        old = uintFromHandle<ULONG_PTR>(c->instance);
        // This also changes which instance finds the class as its own in later lookups.
        if (write) c->instance = handleFromUint<HINSTANCE>(static_cast<ULONG_PTR>(value));
        break;
    case GCL_STYLE:
        old = c->style;
        if (write) c->style = static_cast<UINT>(value);
        break;
    case GCL_CBWNDEXTRA:
        old = static_cast<ULONG_PTR>(c->wndExtra);
        // The size cannot be changed here: the write is refused with an error, yet the current
        // value is still returned.
        if (write) SetLastError(ERROR_INVALID_INDEX);
        break;
    case GCL_CBCLSEXTRA: old = c->extra.size(); break;
    case GCW_ATOM: old = c->atom; break;
    case GCL_WNDPROC:
        // A null procedure is ignored, so the class keeps one that can be called.
        if (pointerForm) {
            old = reinterpret_cast<ULONG_PTR>(c->proc);
            if (write && value) c->proc = reinterpret_cast<WNDPROC>(value);
        } else {
            // A pointer may not fit in 32 bits, so this form hands out a token for the procedure,
            // and a write turns such a token back into a pointer. One that yields null leaves the
            // procedure as it was.
            old = static_cast<DWORD>(WinPtrToToken(reinterpret_cast<void*>(c->proc), nullptr));
            if (write) {
                void* p = WinTokenToPtr(static_cast<LONG>(value));
                if (p)
                    c->proc = reinterpret_cast<WNDPROC>(p);
                else
                    SetLastError(ERROR_INVALID_PARAMETER);
            }
        }
        break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
    return old;
}

} // namespace

// Results are cut to 32 bits, and the window procedure comes as a token; GetClassLongPtr gives
// full-width values and the real pointer.
DWORD GetClassLong(HWND window, int index) {
    return static_cast<DWORD>(classLong(window, index, false, 0, false));
}
DWORD SetClassLong(HWND window, int index, LONG value) {
    return static_cast<DWORD>(classLong(window, index, true, value, false));
}
ULONG_PTR GetClassLongPtr(HWND window, int index) {
    return classLong(window, index, false, 0, true);
}
// Returns the previous value. As 0 can be a valid previous value, it does not by itself show
// failure.
ULONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value) {
    return classLong(window, index, true, value, true);
}
