// The in-process clipboard: the opener, the owner and the formats it holds or promises.
#include <algorithm>
#include <vector>

#include "win/clipboard.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/user_messages.h"
#include "wm.h"

namespace winlayer::wm {
namespace {

// Keeps one process-wide clipboard state that the exported functions reach through clipboard(). A
// caller opens the clipboard, empties it to become owner, then stores handles, or null as a
// promise to deliver later. GetClipboardData turns a promise into data by sending WM_RENDERFORMAT
// to the owner, which answers by calling SetClipboardData on the same state. Entries stay in the
// order their formats were first set, and EnumClipboardFormats walks that order.
struct ClipEntry {
    UINT format;
    HANDLE data; // null while the format is promised (delayed rendering)
};

struct ClipboardState {
    // Kept apart from opener because OpenClipboard(nullptr) succeeds, leaving the clipboard open
    // with a null opener.
    bool open = false;
    HWND opener = nullptr;
    HWND owner = nullptr;
    HWND rendering = nullptr; // the owner inside WM_RENDERFORMAT or WM_RENDERALLFORMATS
    std::vector<ClipEntry> entries;
};

ClipboardState& clipboard() {
    static ClipboardState state;
    return state;
}

bool isGdiFormat(UINT format) {
    return format == CF_BITMAP || format == CF_PALETTE || format == CF_DSPBITMAP ||
           format == CF_ENHMETAFILE;
}

void freeData(UINT format, HANDLE data) {
    if (!data) return;
    if (isGdiFormat(format))
        DeleteObject(static_cast<HGDIOBJ>(data));
    else
        GlobalFree(static_cast<HGLOBAL>(data));
}

// The pointer leads into the vector, so it is good only until an entry is added or removed.
ClipEntry* entryOf(UINT format) {
    for (ClipEntry& e : clipboard().entries)
        if (e.format == format) return &e;
    return nullptr;
}

// The caller may change the data: it opened the clipboard, or it is the owner rendering.
bool mayWrite() {
    ClipboardState& c = clipboard();
    return c.open || c.rendering;
}

void dropPromised() {
    auto& list = clipboard().entries;
    list.erase(std::remove_if(list.begin(), list.end(), [](const ClipEntry& e) { return !e.data; }),
               list.end());
}

} // namespace

// Called for each window about to get WM_DESTROY: an owner renders what it promised.
void ClipboardWindowDestroying(HWND window) {
    ClipboardState& c = clipboard();
    if (!window || c.owner != window) return;
    bool promised =
        std::any_of(c.entries.begin(), c.entries.end(), [](const ClipEntry& e) { return !e.data; });
    if (promised && FindQuiet(window)) {
        // The earlier value is put back afterwards, since the window may be destroyed while a
        // render request is already running.
        HWND before = c.rendering;
        c.rendering = window;
        SendTo(window, WM_RENDERALLFORMATS, 0, 0);
        c.rendering = before;
    }
    // What is still null now has nobody left to render it, so it must not be listed as available.
    // Formats already rendered stay, without an owner.
    dropPromised();
    c.owner = nullptr;
    if (c.open && c.opener == window) {
        c.open = false;
        c.opener = nullptr;
    }
}

} // namespace winlayer::wm

using namespace winlayer::wm;

BOOL OpenClipboard(HWND window) {
    ClipboardState& c = clipboard();
    if (window && !FindQuiet(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The same opener may open again, but opens are not counted: one CloseClipboard ends them all.
    if (c.open && c.opener != window) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.open = true;
    c.opener = window;
    return TRUE;
}

BOOL CloseClipboard() {
    ClipboardState& c = clipboard();
    if (!c.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    c.open = false;
    c.opener = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    ClipboardState& c = clipboard();
    if (!c.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    HWND previous = c.owner;
    // The old owner hears of the loss while its entries are still in place.
    if (previous && FindQuiet(previous)) SendTo(previous, WM_DESTROYCLIPBOARD, 0, 0);
    std::vector<ClipEntry> old;
    old.swap(c.entries);
    for (const ClipEntry& e : old) freeData(e.format, e.data);
    // A null opener leaves no owner, and SetClipboardData then refuses promises.
    c.owner = c.opener;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    ClipboardState& c = clipboard();
    if (!mayWrite()) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (format == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Only the owner can promise a format: someone must be there to render it.
    if (!data && (!c.owner || (c.opener != c.owner && c.rendering != c.owner))) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (ClipEntry* e = entryOf(format)) {
        // Setting the same handle again must not free it, as the entry goes on using it.
        if (e->data != data) freeData(format, e->data);
        e->data = data;
    } else {
        c.entries.push_back(ClipEntry{format, data});
    }
    return data;
}

HANDLE GetClipboardData(UINT format) {
    ClipboardState& c = clipboard();
    if (!c.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    ClipEntry* e = entryOf(format);
    if (!e) return nullptr;
    // While one render request runs, another promised format is not requested and comes back as
    // null.
    if (!e->data && c.owner && FindQuiet(c.owner) && !c.rendering) {
        c.rendering = c.owner;
        SendTo(c.owner, WM_RENDERFORMAT, format, 0);
        c.rendering = nullptr;
        // The owner's handler may have added entries and moved the vector's storage, so the old
        // pointer cannot be used.
        e = entryOf(format);
    }
    return e ? e->data : nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    return entryOf(format) != nullptr;
}

int CountClipboardFormats() {
    return static_cast<int>(clipboard().entries.size());
}

UINT EnumClipboardFormats(UINT format) {
    const auto& list = clipboard().entries;
    if (format == 0) return list.empty() ? 0 : list.front().format;
    // Writing i + 1 < size keeps an empty list from wrapping size - 1 around. The last format and
    // an unknown one both give 0.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        if (list[i].format == format) return list[i + 1].format;
    return 0;
}

HWND GetClipboardOwner() {
    return clipboard().owner;
}

HWND GetOpenClipboardWindow() {
    ClipboardState& c = clipboard();
    return c.open ? c.opener : nullptr;
}
