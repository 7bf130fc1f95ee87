/*
 * Creates, finds, raises and closes dialogs through a fixed table of window and id pairs, with a
 * spill list for modeless windows that find no free slot. DlgOpen first looks for the id in the
 * table and makes a new dialog only if none is there. DlgClose uses table and list to tell
 * modeless windows from modal ones, which need EndDialog. Entries leave the table before their
 * window is destroyed, so code run during the destruction no longer finds them.
 */
#include "ui/dialog_registry.h"

#include <algorithm>
#include <vector>

#include "core/app_state.h"
#include "win/win32.h"

namespace {

DialogRegistry& Registry() {
    static DialogRegistry r{};
    return r;
}

// Modeless dialogs made while every slot was taken. They are not found by id, but closing and
// the final clean-up treat them as the modeless windows they are, not as modal dialogs.
std::vector<HWND>& Overflow() {
    static std::vector<HWND> windows;
    return windows;
}

bool InOverflow(HWND window) {
    auto& o = Overflow();
    return std::find(o.begin(), o.end(), window) != o.end();
}

// The painting room of the current side takes its own keys.
int32_t SkippedDialog() {
    switch (App().paintingMode) {
    case 1: return 4200;
    case 2: return 4220;
    default: return 0;
    }
}

} // namespace

const DialogRegistry& DlgGetRegistry() {
    return Registry();
}

int DlgRegister(int32_t id, HWND window) {
    for (DialogSlot& s : Registry().slots) {
        if (s.id != 0) continue;
        s.window = window;
        s.id = id;
        return 1;
    }
    return 0;
}

int DlgUnregister(HWND window) {
    for (DialogSlot& s : Registry().slots) {
        if (s.window != window || !window) continue;
        s = DialogSlot{};
        return 1;
    }
    return 0;
}

int DlgIsRegistered(HWND window) {
    if (!window) return 0;
    for (const DialogSlot& s : Registry().slots)
        if (s.window == window) return 1;
    return 0;
}

HWND DlgFind(int32_t id) {
    for (const DialogSlot& s : Registry().slots)
        if (s.id == id) return s.window;
    return nullptr;
}

HWND DlgBringForward(int32_t id) {
    HWND window = id ? DlgFind(id) : nullptr;
    if (window)
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    return window;
}

INT_PTR DlgOpen(int flags, HINSTANCE module, HWND owner, int32_t id, DLGPROC proc) {
    // A dialog that DlgClose only hid keeps its slot, so it is shown again here instead of being
    // made twice.
    if (HWND open = DlgBringForward(id)) return reinterpret_cast<INT_PTR>(open);
    // Flags 3 gives kind 3 and -1 gives kind 1, both with bit 0 set and so modeless; 2 goes on to
    // the modal branch.
    int kind = flags < 0 ? -flags : flags;
    if (kind & 1) {
        HWND window = CreateDialogParam(module, MAKEINTRESOURCE(id), owner, proc, 0);
        if (!window) return 0;
        // CreateDialogParam runs WM_INITDIALOG before it returns, so DlgFind does not yet know the
        // id while the dialog initialises.
        if (!DlgRegister(id, window)) Overflow().push_back(window);
        SetWindowPos(window, flags < 0 ? HWND_BOTTOM : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE);
        return reinterpret_cast<INT_PTR>(window);
    }
    if (owner) EnableWindow(owner, FALSE);
    Registry().modalId = id;
    INT_PTR result = DialogBoxParam(module, MAKEINTRESOURCE(id), owner, proc, 0);
    Registry().modalId = 0;
    if (owner) {
        EnableWindow(owner, TRUE);
        SetFocus(owner);
    }
    return result;
}

int DlgClose(HWND window, int result) {
    if (!window) return result & 1;
    // Read before the window is destroyed, since a dead handle has no parent to ask for.
    HWND parent = GetParent(window);
    if (DlgIsRegistered(window) || InOverflow(window)) {
        if (result & 1) {
            DlgUnregister(window);
            std::erase(Overflow(), window);
            DestroyWindow(window);
        } else {
            ShowWindow(window, SW_HIDE);
        }
    } else {
        EndDialog(window, result & 1);
    }
    if (parent) SetFocus(parent);
    return result & 1;
}

void DlgDestroyAll() {
    for (DialogSlot& s : Registry().slots) {
        if (!s.window) continue;
        HWND window = s.window;
        s = DialogSlot{};
        DestroyWindow(window);
    }
    std::vector<HWND> rest;
    // Swapped out first, so a handler that changes the list during a destruction cannot disturb
    // the loop. Destroying an owner also destroys its owned windows, hence the IsWindow test.
    rest.swap(Overflow());
    for (HWND window : rest)
        if (IsWindow(window)) DestroyWindow(window);
}

int DlgIsDialogMessage(MSG* msg) {
    int32_t skipped = SkippedDialog();
    for (const DialogSlot& s : Registry().slots) {
        if (!s.window || (skipped && s.id == skipped)) continue;
        if (IsDialogMessage(s.window, msg)) return 1;
    }
    return 0;
}
