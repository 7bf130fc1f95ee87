// The system classes: registered once, before the first class lookup, by the parts that own
// them. Each part lists its loader here.
#include "dialog_internal.h"
#include "internal/user_classes.h"
#include "menu_record.h"
#include "wm.h"

namespace winlayer {
namespace {

using Loader = void (*)();
const Loader kLoaders[] = {
    wm::RegisterMessageBoxClass,
    wm::RegisterMdiClientClass,
    DialogRegisterClasses,
    MenuRegisterPopupClass,
};

} // namespace

void UserEnsureSystemClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    for (Loader load : kLoaders) load();
}

} // namespace winlayer
