// What every tool option panel shares: its place in the painting room's panel strip, its empty
// paint, hiding on close, the controls' colours, the tour-guide hint of the control under the
// mouse, the size slider of the Daubel side and the library button of the library panels. Each
// panel's procedure hands what it does not handle itself to ToolPanelDefaultProc.
#pragma once

#include "win/types.h"

inline constexpr int kPanelSizeSlider = 11519;

// Moves the panel to 0,380 of the painting room (no size, Z order or activation change).
void RoomPanelPlace(HWND panel);
// The panel's WM_PAINT: hides the hint balloon and paints nothing; the room's strip shows.
void RoomPanelPaint(HWND panel);

// The shared messages of panel dialogId: placement (and the size slider's range) on
// WM_INITDIALOG, WM_PAINT, WM_ERASEBKGND, WM_CLOSE (hide), the control colours, WM_SETCURSOR and
// the size slider's commands. 1 with *result when the message was one of them.
int ToolPanelDefaultProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam, int dialogId,
                         INT_PTR* result);

// What a tool's option panel adds to the shared behaviour; every member but the dialog may be
// null.
struct ToolPanelHooks {
    int dialogId;
    void (*init)(HWND panel); // after the shared WM_INITDIALOG
    // A WM_COMMAND; 1 when the tool handled it, else the shared behaviour has it.
    int (*command)(HWND panel, WPARAM wParam, LPARAM lParam);
    void (*rebuild)(); // on the panel's activation and on a refresh of the brush
    void (*destroy)(); // on WM_DESTROY
};
// The procedure of a tool's option panel: the tool's hooks, then ToolPanelDefaultProc.
INT_PTR ToolPanelRun(const ToolPanelHooks& hooks, HWND panel, UINT message, WPARAM wParam,
                     LPARAM lParam);

// A library button and the icon buttons after it, pointed at one library of an extension list.
struct ToolLibraryButton {
    int first;   // the library button's id; the icons follow it
    int count;   // controls first..first + count - 1
    int kind;    // extension list kind
    int* index;  // the remembered library index, outliving the panel
    int wrap;    // the index wraps modulo the entry count (else it grows)
    int entries; // counted at WM_INITDIALOG
    HMODULE module;
};

// WM_INITDIALOG: the button's font and caption, the entry count and the remembered library.
void ToolLibraryInit(HWND panel, ToolLibraryButton* button);
// A click on the button: frees the library and loads the next one.
void ToolLibraryNext(HWND panel, ToolLibraryButton* button);
// WM_DESTROY: frees the library (never the program module).
void ToolLibraryFree(ToolLibraryButton* button);
