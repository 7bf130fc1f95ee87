// Copy, cut and paste through exchange files and the clipboard. A copy writes the copied area to
// "WINCLIP.TIF" (pixels) and "WINMASK.TIF" (its mask) in the work folder; the clipboard is then
// offered CF_DIB, CF_BITMAP, CF_PALETTE and the private format "QUILLMOOR_BRIVORA" (naming the
// two files with the copied object's kind and toy number), all rendered only when asked. A paste
// takes the private block when there is one, so that a moving toy stays one, else a standard
// bitmap written to "WINCLIP.BMP", and adds the image as a new selected object in the view.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "document/clipboard_block.h"
#include "document/picture_doc.h"
#include "win/types.h"

inline constexpr char kClipFormatName[] = "QUILLMOOR_BRIVORA";
inline constexpr char kClipImageFile[] = "WINCLIP.TIF";
inline constexpr char kClipMaskFile[] = "WINMASK.TIF";
inline constexpr char kClipBitmapFile[] = "WINCLIP.BMP";

// What the copy and paste steps keep between calls.
struct ClipState {
    char copyImagePath[kClipPathChars]; // the exchange files of the last own copy
    char copyMaskPath[kClipPathChars];  // empty when it wrote no mask
    int16_t kind;                       // of the first selected object copied, else 0
    int32_t toyNumber;
    char pasteImagePath[kClipPathChars]; // filled by the first paste step
    char pasteMaskPath[kClipPathChars];
    int16_t pasteKind;
    int32_t pasteToyNumber;
};
ClipState& ClipGetState();

// The private format's id ("QUILLMOOR_BRIVORA", registered at start-up or here).
UINT ClipPrivateFormat();

// The copy step: the selection's bounding area (with its mask), the page alone, or the selected
// objects (with their coverage as the mask) written as uncompressed TIFF files. Null paths mean
// the two exchange files, which then become the copy paths. bounds (may be null) gets the copied
// area, the all-zero rectangle for the page alone. 1, or 0 after the warning with no file left.
int ClipExportSelection(PictureDoc* doc, const char* imagePath, const char* maskPath,
                        InclusiveRect* bounds, int32_t saveCode);
// Empties the clipboard as window's and promises the four formats; 1, or 0 when the clipboard
// can't be opened. The copy command calls it after a successful copy.
int ClipOfferFormats(HWND window);
// Renders one promised format (0: all of them) into the open clipboard; 1 or 0.
int ClipRenderFormat(HWND window, UINT format);
// The main window's WM_RENDERFORMAT (one format) and WM_RENDERALLFORMATS (opens the clipboard,
// renders all, closes it); 0 for other messages.
int ClipHandleRenderMessage(HWND window, UINT message, WPARAM wParam);
// The first paste step: the clipboard's picture as paste files; 1, or 0 (with a warning when the
// private block is bad or WINCLIP.BMP can't be written).
int ClipFetchToFiles(HWND window);
// The second paste step: the paste files as a new object, centred in the view (never left of or
// above it), selected alone. The object, or null after the warning.
PictureObject* ClipPasteObject(PictureDoc* doc);
