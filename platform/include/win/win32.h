// The platform layer's whole API: include this to program against the layer.
#pragma once

// The order is the order of dependence.
// clang-format off
#include "win/types.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/memory.h"
#include "win/time.h"
#include "win/files.h"
#include "win/strings.h"
#include "win/system.h"
#include "win/profile.h"
#include "win/registry.h"
#include "win/module.h"
#include "win/multimedia.h"
#include "win/mci.h"
#include "win/gdi.h"
#include "win/user.h"
#include "win/clipboard.h"
#include "win/menu.h"
#include "win/dialog.h"
#include "win/common_dialogs.h"
#include "win/controls.h"
#include "win/layer.h"
#include "win/shell_drop.h"
#include "win/print.h"
// clang-format on
