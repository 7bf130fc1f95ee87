// Version, thread and process ids, critical sections and the module file name.
#include "win/system.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "win/errors.h"
#include "win/layer.h"

namespace {

// Answers questions about the system and runs the program's critical sections. The version calls
// report fixed facts chosen through the environment, not the host's own version. A critical
// section keeps a recursive mutex in its lock field, and entering and leaving update owner and
// count while that mutex is held. GetModuleFileName takes the running program's path from the host
// and other modules' paths from a provider, which must be set before such a query can succeed.
struct VersionFacts {
    DWORD version; // GetVersion's value
    DWORD major, minor, build, platform;
};

constexpr VersionFacts kWindows95{0xC0000004u, 4, 0, 0x040003B6u, VER_PLATFORM_WIN32_WINDOWS};
// The fields agree with the packed value: its low byte is major 4, the next is minor 0, and the
// high word 0x0565 is build 1381.
constexpr VersionFacts kWindowsNt{0x05650004u, 4, 0, 1381, VER_PLATFORM_WIN32_NT};
constexpr VersionFacts kWin32s{0x80000A03u, 3, 10, 0, VER_PLATFORM_WIN32s};

// The environment is read on each call; an unset or unknown value means Windows 95.
const VersionFacts& currentVersion() {
    const char* p = std::getenv("DAUBEL_PLATFORM");
    if (p && std::strcmp(p, "win32s") == 0) return kWin32s;
    if (p && std::strcmp(p, "nt") == 0) return kWindowsNt;
    return kWindows95;
}

std::recursive_mutex* lockOf(LPCRITICAL_SECTION section) {
    // A section the program forgot to initialise still locks rather than crashing.
    static std::mutex making;
    // One guard serves all sections: two threads entering a fresh section at once must end up with
    // the same mutex.
    std::lock_guard<std::mutex> g(making);
    if (!section->lock) section->lock = new std::recursive_mutex;
    return static_cast<std::recursive_mutex*>(section->lock);
}

std::atomic<bool (*)(HMODULE, std::string&)> moduleNames{nullptr};

} // namespace

DWORD GetVersion() {
    return currentVersion().version;
}

// Rounds halves away from zero and returns -1 for a zero denominator or a result outside int: 7 *
// 1 / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    int64_t product = static_cast<int64_t>(number) * numerator;
    bool negative = (product < 0) != (denominator < 0);
    uint64_t magnitude = static_cast<uint64_t>(product < 0 ? -product : product);
    // Widened before the sign change, because negating INT32_MIN as an int would overflow.
    uint64_t divisor =
        static_cast<uint64_t>(denominator < 0 ? -static_cast<int64_t>(denominator) : denominator);
    uint64_t quotient = (magnitude + divisor / 2) / divisor;
    // A negative result may reach 2147483648 in size, since INT32_MIN is one further from zero
    // than INT32_MAX.
    if (quotient > static_cast<uint64_t>(INT32_MAX) + (negative ? 1 : 0)) return -1;
    return negative ? static_cast<int>(-static_cast<int64_t>(quotient))
                    : static_cast<int>(quotient);
}

BOOL GetVersionEx(LPOSVERSIONINFO info) {
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFO)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const VersionFacts& v = currentVersion();
    std::memset(info, 0, sizeof *info);
    // memset cleared the caller's size too, so it is written again.
    info->dwOSVersionInfoSize = sizeof(OSVERSIONINFO);
    info->dwMajorVersion = v.major;
    info->dwMinorVersion = v.minor;
    info->dwBuildNumber = v.build;
    info->dwPlatformId = v.platform;
    return TRUE;
}

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    if (!section) return;
    section->lock = new std::recursive_mutex;
    section->RecursionCount = 0;
    section->OwningThread = 0;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
    if (!section) return;
    lockOf(section)->lock();
    section->OwningThread = GetCurrentThreadId();
    ++section->RecursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    if (!section || !lockOf(section)->try_lock()) return FALSE;
    section->OwningThread = GetCurrentThreadId();
    ++section->RecursionCount;
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    // Only the owner may leave; a stray leave is ignored rather than corrupting the lock.
    if (!section || !section->lock || section->OwningThread != GetCurrentThreadId() ||
        section->RecursionCount <= 0)
        return;
    // Cleared before the unlock: afterwards another thread may already have written its own id
    // here.
    if (--section->RecursionCount == 0) section->OwningThread = 0;
    static_cast<std::recursive_mutex*>(section->lock)->unlock();
}

// No thread may hold or wait for the section here. A second delete finds a null lock and does
// nothing.
void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    if (!section || !section->lock) return;
    delete static_cast<std::recursive_mutex*>(section->lock);
    section->lock = nullptr;
    section->RecursionCount = 0;
    section->OwningThread = 0;
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(syscall(SYS_gettid));
}
DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
    std::string path;
    if (module) {
        auto provider = moduleNames.load();
        if (!provider || !provider(module, path)) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
    } else {
        char host[4096];
        // readlink adds no NUL, so one byte is kept back for it.
        ssize_t n = readlink("/proc/self/exe", host, sizeof host - 1);
        if (n <= 0) {
            SetLastError(ERROR_GEN_FAILURE);
            return 0;
        }
        host[n] = '\0';
        // DAUBEL_PROGRAM_FOLDER puts the program file in another folder (the data build's
        // program folder, with its add-ons), keeping its name.
        const char* folder = std::getenv("DAUBEL_PROGRAM_FOLDER");
        if (folder && *folder) {
            // The slash stays with the name: folder /data and host /opt/app give /data/app.
            const char* name = std::strrchr(host, '/');
            path = winlayer::WinPathFromHost(std::string(folder) + (name ? name : "/daubel"));
        } else {
            path = winlayer::WinPathFromHost(host);
        }
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // A path of 10 characters in a buffer of 10 gives 9 characters and a NUL, and returns 10; a
    // return value equal to size thus means the name was cut.
    if (path.size() + 1 > size) {
        std::memcpy(buffer, path.data(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(path.size());
}

void winlayer::SetModuleFileNameProvider(bool (*provider)(HMODULE, std::string&)) {
    moduleNames.store(provider);
}
