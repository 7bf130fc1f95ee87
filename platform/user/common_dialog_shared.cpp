// The common dialogs' one extended error.
#include "common_dialog_shared.h"

#include "win/common_dialogs.h"

namespace winlayer {

DWORD& CommonDialogError() {
    static DWORD error = 0;
    return error;
}

void CommonDialogSetError(DWORD error) {
    CommonDialogError() = error;
}

} // namespace winlayer

DWORD CommDlgExtendedError() {
    return winlayer::CommonDialogError();
}
