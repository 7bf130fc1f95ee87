/*
 * Passes window requests between processes that use the same settings folder, as single text lines
 * over a UNIX-domain socket. InstanceLinkStart fixes the role once, and everything else reads it
 * from the shared Link: a held lockFd marks the answering process, an open listenFd lets
 * InstanceLinkServe accept. On the asking side, ask opens one connection per request and reads one
 * reply line. A window found this way is wrapped in a local handle, which askAbout later turns
 * back into the first process's value.
 */
#include "instance_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "win/handles.h"
#include "win/instance_link.h"
#include "win/layer.h"
#include "win/user.h"

namespace winlayer::wm {
namespace {

// Bounds each poll in readLine, so it limits the wait for one byte and not for the whole line.
constexpr int kTimeoutMs = 2000;

// A descriptor of -1 means not held. lockFd stays open after locking because closing it would
// release the flock.
struct Link {
    bool started = false;
    int lockFd = -1;
    int listenFd = -1;
    std::vector<std::string> served;
};

Link& link() {
    static auto* l = new Link;
    return *l;
}

struct RemoteWindow {
    uint32_t value; // the window's handle in the first process
};

// The socket's address: the file beside the lock when its path fits, else a name in the
// abstract namespace made from the folder.
socklen_t socketAddress(sockaddr_un& address) {
    // The zero fill supplies both the terminator of a file path and the leading zero byte that
    // marks an abstract name.
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::string path = SettingsFolder() + "/instance.sock";
    // Strictly less, to leave room for the terminator: with Linux's 108-byte sun_path, a path of
    // 107 bytes still fits.
    if (path.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, path.data(), path.size());
        return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    }
    std::string name = "daubel-" + std::to_string(std::hash<std::string>{}(SettingsFolder()));
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    // Abstract names are delimited by length, not by a terminator, so the size counts the leading
    // zero byte and the name exactly.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// Reads byte by byte up to the newline, which is dropped. A timeout, an error or an end of stream
// before the newline gives false.
bool readLine(int fd, std::string& line) {
    line.clear();
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kTimeoutMs) <= 0) return false;
        char c;
        ssize_t n = read(fd, &c, 1);
        if (n <= 0) return false;
        if (c == '\n') return true;
        if (line.size() > 4096) return false;
        line += c;
    }
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so the loop continues from done.
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// One request of another process: "F class\tname", "I h", "S h command", "T h".
std::string InstanceLinkAnswer(const std::string& request) {
    char kind = request.empty() ? 0 : request[0];
    std::string rest = request.size() > 2 ? request.substr(2) : std::string();
    if (kind == 'F') {
        size_t tab = rest.find('\t');
        std::string cls = rest.substr(0, tab);
        std::string name = tab == std::string::npos ? std::string() : rest.substr(tab + 1);
        // No tab means any title, while a tab with nothing after it asks for an empty title.
        bool anyName = tab == std::string::npos;
        HWND found = FindWindowEx(nullptr, nullptr, cls.c_str(), anyName ? nullptr : name.c_str());
        return std::to_string(HandleValue(found));
    }
    unsigned long value = 0;
    int command = 0;
    // Only the handle is required; a missing command stays 0.
    if (std::sscanf(rest.c_str(), "%lu %d", &value, &command) < 1) return "0";
    HWND window = HandleFromValue<HWND>(static_cast<uint32_t>(value));
    if (!IsWindow(window)) return "0";
    switch (kind) {
    case 'I': return IsIconic(window) ? "1" : "0";
    case 'S':
        // Recorded before the call, so the entry exists whatever ShowWindow returns.
        link().served.push_back("show " + std::to_string(command));
        return ShowWindow(window, command) ? "1" : "0";
    case 'T': link().served.push_back("raise"); return BringWindowToTop(window) ? "1" : "0";
    default: return "0";
    }
}

namespace {

// Sends a request to the first process; false when none listens.
bool ask(const std::string& request, std::string& reply) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address;
    socklen_t size = socketAddress(address);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
              writeAll(fd, request + "\n") && readLine(fd, reply);
    close(fd);
    return ok;
}

RemoteWindow* remoteOf(HWND window) {
    return static_cast<RemoteWindow*>(HandleGet(HandleValue(window), HandleKind::Other));
}

// Swaps the local handle for the first process's value: kind S, value 65 and command 9 send "S 65
// 9". FALSE also covers a handle that is not remote and a failed exchange.
BOOL askAbout(char kind, HWND window, int command = 0) {
    RemoteWindow* r = remoteOf(window);
    std::string reply;
    if (!r ||
        !ask(std::string(1, kind) + " " + std::to_string(r->value) + " " + std::to_string(command),
             reply))
        return FALSE;
    return reply == "1";
}

} // namespace

void InstanceLinkStart() {
    Link& l = link();
    if (l.started) return;
    // Set before anything can fail, so a failed start is not retried.
    l.started = true;
    std::string lockPath = SettingsFolder() + "/instance.lock";
    l.lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (l.lockFd < 0) return;
    if (flock(l.lockFd, LOCK_EX | LOCK_NB) != 0) {
        close(l.lockFd); // another process is the first
        l.lockFd = -1;
        return;
    }
    sockaddr_un address;
    socklen_t size = socketAddress(address);
    // Done only while holding the lock, so no listening first process loses its socket; bind would
    // fail on an existing file.
    if (address.sun_path[0]) unlink(address.sun_path); // left by an earlier run
    // Non-blocking, so accept4 in InstanceLinkServe returns once no connection waits.
    l.listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (l.listenFd < 0) return;
    if (bind(l.listenFd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(l.listenFd, 4) != 0) {
        close(l.listenFd);
        l.listenFd = -1;
    }
}

void InstanceLinkServe() {
    Link& l = link();
    if (l.listenFd < 0) return;
    for (;;) {
        int fd = accept4(l.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        std::string request;
        if (readLine(fd, request)) writeAll(fd, InstanceLinkAnswer(request) + "\n");
        close(fd);
    }
}

HWND InstanceLinkFindWindow(LPCSTR className, LPCSTR windowName) {
    Link& l = link();
    // The lock holder must not ask itself, since it could not serve while waiting for the reply. A
    // class given as an atom has no text to send.
    if (l.lockFd >= 0 || !className || IS_INTRESOURCE(className)) return nullptr;
    std::string request = std::string("F ") + className;
    if (windowName) request += std::string("\t") + windowName;
    std::string reply;
    if (!ask(request, reply)) return nullptr;
    uint32_t value = static_cast<uint32_t>(std::strtoul(reply.c_str(), nullptr, 10));
    if (!value) return nullptr;
    // The first process's value means nothing in this process's handle table, so it gets a handle
    // of its own here.
    uint32_t handle = HandleNew(HandleKind::Other, new RemoteWindow{value});
    return HandleFromValue<HWND>(handle);
}

bool InstanceLinkIsRemote(HWND window) {
    return window && remoteOf(window) != nullptr;
}

BOOL InstanceLinkIsIconic(HWND window) {
    return askAbout('I', window);
}

BOOL InstanceLinkShowWindow(HWND window, int command) {
    return askAbout('S', window, command);
}

BOOL InstanceLinkBringToTop(HWND window) {
    return askAbout('T', window);
}

} // namespace winlayer::wm

namespace winlayer {

const std::vector<std::string>& InstanceRequestsServed() {
    return wm::link().served;
}

} // namespace winlayer
