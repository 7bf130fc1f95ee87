// Registered clipboard formats: one id from 0xC000 up per name, names compared without regard to
// case, for the life of the process.
#include <string>
#include <vector>

#include "win/errors.h"
#include "win/strings.h"
#include "win/user.h"

UINT RegisterClipboardFormat(LPCSTR name) {
    static std::vector<std::string>* names = new std::vector<std::string>;
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (size_t i = 0; i < names->size(); ++i)
        if (lstrcmpi((*names)[i].c_str(), name) == 0) return static_cast<UINT>(0xC000 + i);
    if (names->size() >= 0x4000) return 0;
    names->push_back(name);
    return static_cast<UINT>(0xC000 + names->size() - 1);
}
