// The registry: HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER as two separate trees of keys and
// values, kept in the text file "registry.txt" of the settings folder and written there
// (temporary file and rename) on every change. docs/platform.md describes the file.
//
// Key names match without regard to case and keep the case they were created with; subkeys
// enumerate in name order, values in the order they were made. Key handles come from the handle
// table; a key deleted while a handle is open on it gives ERROR_KEY_DELETED to every use of that
// handle but RegCloseKey. Access rights are checked: a key opened for KEY_READ cannot be written.
// RegDeleteKey deletes only keys without subkeys (ERROR_ACCESS_DENIED otherwise), as Windows NT.
// Keys nest at most 512 levels deep; RegCreateKeyEx refuses a deeper one (ERROR_BAD_PATHNAME).
//
// A registry file that cannot be read is renamed aside ("registry.txt.bad", ".bad1", ...) and a
// fresh registry started; if it cannot be moved aside, changes are refused (ERROR_CANTWRITE)
// rather than written over it. A change that cannot be saved stays in memory and its call returns
// ERROR_CANTWRITE.
#pragma once

#include <string>

#include "win/types.h"

typedef DWORD REGSAM;
typedef LONG LSTATUS;

#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)(LONG)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)(LONG)0x80000002)

#define DELETE 0x00010000
#define READ_CONTROL 0x00020000
#define SYNCHRONIZE 0x00100000
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x00020019
#define KEY_EXECUTE 0x00020019
#define KEY_WRITE 0x00020006
#define KEY_ALL_ACCESS 0x000F003F

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_OPTION_VOLATILE 0x00000001 // kept in memory only
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

struct SECURITY_ATTRIBUTES;
typedef DWORD SECURITY_INFORMATION;

// subKey is a path of names separated by '\' (no leading '\'); NULL or "" names key itself.
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                    REGSAM access, SECURITY_ATTRIBUTES* security, PHKEY result,
                    LPDWORD disposition);
LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// NULL or "" gives back key itself, as on Windows.
LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCloseKey(HKEY key);

// A null data pointer gives the size in *dataSize; a buffer too small gives ERROR_MORE_DATA and
// the size needed. String data always comes back NUL-ended (the size counts the NUL).
LONG RegQueryValueEx(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD dataSize);
LONG RegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD dataSize);
LONG RegDeleteValue(HKEY key, LPCSTR name);
LONG RegDeleteKey(HKEY key, LPCSTR subKey);

// size in characters with the NUL; ERROR_MORE_DATA when the name does not fit.
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD size);
// *nameSize: characters with the NUL on entry, without it on return.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                  LPSTR keyClass, LPDWORD classSize, FILETIME* lastWrite);
// ERROR_MORE_DATA when the name or the data does not fit (*dataSize then holds the size
// needed); ERROR_NO_MORE_ITEMS past the last value.
LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                  LPDWORD type, LPBYTE data, LPDWORD dataSize);
LONG RegQueryInfoKey(HKEY key, LPSTR keyClass, LPDWORD classSize, LPDWORD reserved, LPDWORD subKeys,
                     LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                     LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                     LPDWORD securityDescriptorSize, FILETIME* lastWrite);

namespace winlayer {
// The host path of the registry file.
std::string RegistryFilePath();
// Test hook: forgets the registry in memory and reads the file again (handles open on the old
// keys then give ERROR_KEY_DELETED).
void RegistryReload();
} // namespace winlayer
