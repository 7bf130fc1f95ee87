// Dropped files: the back end hands a batch of host paths to InputDropFiles, which posts one
// WM_DROPFILES to the window under the point that accepts files (or its nearest ancestor that
// does).
#include "win/shell_drop.h"

#include <cstring>
#include <string>
#include <vector>

#include "internal/backend.h"
#include "win/handles.h"
#include "win/layer.h"
#include "win/user.h"
#include "win/user_messages.h"

namespace {

// Carries a batch of dropped files to a window by way of a handle. InputDropFiles converts the
// paths and the point once, posts the handle in WM_DROPFILES, and the receiver reads the record
// through the query functions until DragFinish destroys it. The record belongs to InputDropFiles
// until the post succeeds, and to the receiver afterwards.
struct DropRecord {
    std::vector<std::string> files; // Windows paths
    POINT point;                    // client coordinates of the target
    bool inClient;
};

DropRecord* dropOf(HDROP drop) {
    return static_cast<DropRecord*>(
        winlayer::HandleGet(winlayer::HandleValue(drop), winlayer::HandleKind::Drop));
}

bool acceptsFiles(HWND window) {
    return (GetWindowLong(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

} // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
    if (!IsWindow(window)) return;
    LONG ex = GetWindowLong(window, GWL_EXSTYLE);
    SetWindowLong(window, GWL_EXSTYLE,
                  accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~WS_EX_ACCEPTFILES));
}

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buffer, UINT size) {
    DropRecord* d = dropOf(drop);
    if (!d) return 0;
    // This index asks for the number of files and must be tested before the range check, which
    // would reject it.
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(d->files.size());
    if (index >= d->files.size()) return 0;
    const std::string& name = d->files[index];
    if (!buffer) return static_cast<UINT>(name.size());
    if (size == 0) return 0;
    // The returned length leaves out the terminator: a 12-character name gives 12 without a
    // buffer, but 7 with a buffer of 8.
    size_t n = std::min<size_t>(name.size(), size - 1);
    std::memcpy(buffer, name.data(), n);
    buffer[n] = 0;
    return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, LPPOINT point) {
    DropRecord* d = dropOf(drop);
    if (!d || !point) return FALSE;
    *point = d->point;
    return d->inClient;
}

void DragFinish(HDROP drop) {
    DropRecord* d = dropOf(drop);
    if (!d) return;
    // The handle goes first, so that it never leads to a deleted record.
    winlayer::HandleFree(winlayer::HandleValue(drop));
    delete d;
}

namespace winlayer {

void InputDropFiles(const std::vector<std::string>& hostPaths, int screenX, int screenY) {
    if (hostPaths.empty()) return;
    HWND target = WindowFromPoint(POINT{screenX, screenY});
    while (target && !acceptsFiles(target)) target = GetParent(target);
    if (!target) return;
    auto* d = new DropRecord;
    for (const std::string& path : hostPaths)
        d->files.push_back(AnsiFromUtf8(WinPathFromHost(path)));
    POINT p{screenX, screenY};
    ScreenToClient(target, &p);
    RECT client;
    GetClientRect(target, &client);
    d->point = p;
    // False when the drop landed on the window's frame or caption.
    d->inClient = PtInRect(&client, p);
    uint32_t handle = HandleNew(HandleKind::Drop, d);
    // Without a delivered message nobody would call DragFinish, so handle and record are released
    // here.
    if (!handle || !PostMessage(target, WM_DROPFILES, handle, 0)) {
        if (handle) HandleFree(handle);
        delete d;
    }
}

} // namespace winlayer
