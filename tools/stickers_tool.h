// The stickers tool: a panel of sticker libraries whose stickers are placed in the middle of what
// the picture window shows, selected; the child drags them into place with the select-and-move
// handler. A sticker that was placed and not yet moved is replaced when the child picks another
// one. On the Daubel side a toggle makes new stickers black and white, for colouring in.
#pragma once

#include <cstdint>

#include "core/extension_lists.h"
#include "document/picture_object.h"
#include "resources/resource.h"
#include "tools/panel_common.h"
#include "win/types.h"

inline constexpr int kStickersPanel[2] = {IDD_STICKERS_PANEL_1, IDD_STICKERS_PANEL_2};
// The sticker library lists by painting mode.
inline constexpr int kStickersList[2] = {kExtStampA, kExtStampS};
// The progress level of placing a sticker.
constexpr int kStickersPlaceLabel = 32073;

INT_PTR ToolStickersPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
// The select-and-move handler; a mouse move during a drag keeps the pending sticker for good.
int ToolStickersCanvasProc(HWND canvas, int32_t argument, int event);

struct StickersState {
    int setIndex;           // the library of the list, outliving the panel (reduced by the loader)
    int blackWhite;         // new stickers keep only their black and white pixels (Daubel side)
    int lastChosen;         // the sticker number chosen last, 1..16
    PictureObject* pending; // placed and not yet moved
    HWND panel;             // the open panel, null when none
    ToolLibraryButton library;
};
StickersState& StickersGetState();
// The module whose stickers the open panel shows; null without a panel.
HMODULE StickersModule();
