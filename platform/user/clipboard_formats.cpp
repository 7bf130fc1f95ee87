// Registered clipboard formats: one id from 0xC000 up per name, names compared without regard to
// case, for the life of the process.
#include <algorithm>
#include <string>
#include <vector>

#include "win/clipboard.h"
#include "win/errors.h"
#include "win/strings.h"
#include "win/user.h"

namespace {

// A name's position in one shared list plus 0xC000 is its format id, so names are only appended
// and never moved or removed. The list is allocated once and not freed, which keeps it usable
// while other statics are destroyed.
std::vector<std::string>& formatNames() {
    static std::vector<std::string>* names = new std::vector<std::string>;
    return *names;
}

} // namespace

UINT RegisterClipboardFormat(LPCSTR name) {
    std::vector<std::string>* names = &formatNames();
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (size_t i = 0; i < names->size(); ++i)
        if (lstrcmpi((*names)[i].c_str(), name) == 0) return static_cast<UINT>(0xC000 + i);
    // 0x4000 names use up the ids 0xC000 to 0xFFFF.
    if (names->size() >= 0x4000) return 0;
    names->push_back(name);
    return static_cast<UINT>(0xC000 + names->size() - 1);
}

int GetClipboardFormatName(UINT format, LPSTR name, int size) {
    const std::vector<std::string>& names = formatNames();
    if (format < 0xC000 || format - 0xC000 >= names.size() || !name || size <= 0) return 0;
    const std::string& text = names[format - 0xC000];
    // Leaves room for the null: with size 4, "Table" is cut to "Tab" and 3 is returned.
    int n = static_cast<int>(std::min<size_t>(text.size(), size_t(size - 1)));
    std::copy_n(text.begin(), n, name);
    name[n] = 0;
    return n;
}
