// One copy of the program per settings folder: the first process to take the lock file in the
// settings folder listens on a UNIX-domain socket beside it. FindWindow in a later process asks
// there when it finds nothing of its own and gets a handle standing for the first process's
// window, on which IsIconic, ShowWindow and BringWindowToTop act in the first process.
#pragma once

#include <string>

#include "win/types.h"

namespace winlayer::wm {

// Takes the lock and listens when no other process holds it (once per process).
void InstanceLinkStart();
// Answers the requests waiting on the socket (called whenever the queue is read).
void InstanceLinkServe();
// The first process's window of that class and name, as a handle of this process; null when
// there is no other process or it has no such window.
HWND InstanceLinkFindWindow(LPCSTR className, LPCSTR windowName);
// Whether the handle stands for another process's window; the calls on it, answered there.
bool InstanceLinkIsRemote(HWND window);
BOOL InstanceLinkIsIconic(HWND window);
BOOL InstanceLinkShowWindow(HWND window, int command);
BOOL InstanceLinkBringToTop(HWND window);
// The first process's answer to one request line of another (whatever its bytes).
std::string InstanceLinkAnswer(const std::string& request);

} // namespace winlayer::wm
