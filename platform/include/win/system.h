// Version, processes and threads, critical sections, module file names.
//
// GetVersion reports the Windows the program runs on, chosen by DAUBEL_PLATFORM (read at every
// call): "win32s" (Win32s on Windows 3.1: major 3, minor 10, high bit set), "nt" (Windows NT 4.0:
// high bit clear), anything else Windows 95 (major 4, minor 0, high bit set).
//
// A CRITICAL_SECTION is a plain record the program embeds; InitializeCriticalSection gives it a
// recursive lock (the owner thread may enter again) that DeleteCriticalSection releases.
#pragma once

#include <string>

#include "win/types.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFO* LPOSVERSIONINFO;

DWORD GetVersion();
// number x numerator / denominator through a 64-bit product, rounded half away from zero; -1 when
// the denominator is 0 or the result does not fit in 32 bits.
int MulDiv(int number, int numerator, int denominator);
// Fails (ERROR_INSUFFICIENT_BUFFER) unless dwOSVersionInfoSize is sizeof(OSVERSIONINFO).
BOOL GetVersionEx(LPOSVERSIONINFO info);

struct CRITICAL_SECTION {
    void* lock;          // the recursive lock, made by InitializeCriticalSection
    LONG RecursionCount; // entries of the owner
    DWORD OwningThread;  // GetCurrentThreadId of the owner, 0 when free
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// NULL: the executable's path as a Windows path; with DAUBEL_PROGRAM_FOLDER (a host folder) the
// executable's name in that folder, so that a build can run beside a data set's program folder
// and tests can name one. Other modules are named by the module loader
// (winlayer::SetModuleFileNameProvider). A path longer than the buffer is cut to size - 1
// characters and returns size with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);

namespace winlayer {
// The module loader names the Windows path of a module it loaded; false for one it does not know.
void SetModuleFileNameProvider(bool (*provider)(HMODULE module, std::string& winPath));
} // namespace winlayer
