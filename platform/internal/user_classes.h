// System window classes: classes that exist without RegisterClass (the layer's own controls,
// the dialog class, the message box). Not part of the program's API.
#pragma once

#include "win/user.h"

namespace winlayer {

// Registers a class that every instance sees (GetClassInfo(NULL, name) finds it; CreateWindow
// with any instance uses it). A system class of the same name is replaced. Returns its atom.
ATOM UserRegisterSystemClass(const WNDCLASS& wndClass);

// The layer's parts that own system classes register them from a loader listed in
// user/system_classes.cpp; the loaders run once, before the first class lookup.
void UserEnsureSystemClasses();

} // namespace winlayer
