// The layer's own calls, beside the Windows API: host paths, text conversion, settings folder.
// The program's code does not need these; the layer's parts and the tests do.
#pragma once

#include <string>

#include "win/types.h"

namespace winlayer {

// Windows text (code page 1252, one byte a character) to UTF-8 and back. Characters that 1252
// cannot hold become '?'.
std::string Utf8FromAnsi(const char* ansi);
std::string AnsiFromUtf8(const std::string& utf8);

// Resolves a Windows path (drive C: is the host root; the removable drives are the folders set by
// SetRemovableDriveFolder, A: and B: also by DAUBEL_DRIVE_A / DAUBEL_DRIVE_B; a path without a
// drive is relative to the current directory; '\' and '/' both separate) to a host path in
// UTF-8. Each component is matched exactly first and then without regard to ASCII case;
// components that do not exist are kept as written, so a path for a new file resolves too.
// Returns false (and sets the last error to ERROR_PATH_NOT_FOUND or ERROR_INVALID_DRIVE) when the
// path names no host location.
bool HostPathFromWin(const char* winPath, std::string& hostPath);
// The Windows path of an absolute host path ("/home/x" is "C:\home\x").
std::string WinPathFromHost(const std::string& hostPath);
// Makes a Windows path absolute and lexically normal: drive, '\' separators, no "." or "..".
// Returns false for paths the layer cannot name (no such drive, UNC names).
bool WinPathAbsolute(const char* winPath, std::string& absolute);

// The current directory as an absolute Windows path, and its setter (which takes an absolute,
// normal path naming an existing folder; the caller checks that).
std::string CurrentDirectory();
void SetCurrentDirectoryPath(const std::string& absoluteWinPath);

// Maps a removable drive (any letter but 'C') to a host folder; an empty folder removes the
// drive. A folder that does not exist is a drive without a disk: still DRIVE_REMOVABLE, but
// not ready.
void SetRemovableDriveFolder(char drive, const std::string& hostFolder);
// The host folder of drive 'A'..'Z', or an empty string when the drive is not present.
std::string DriveHostFolder(char drive);

// The settings folder (the Windows folder): DAUBEL_HOME, else $XDG_CONFIG_HOME/daubel, else
// ~/.config/daubel; created on first use. Host path, no trailing '/'.
const std::string& SettingsFolder();

// Names the program module (GetModuleHandle(NULL)): the resource module the build embeds in the
// executable. The bytes must stay valid for the run. False (ERROR_BAD_FORMAT) when they are not
// a well-formed module; the program module then keeps what it had.
bool SetProgramModuleImage(const void* data, size_t size);

} // namespace winlayer
