// The "image" control: a picture scaled into a control. Its source (window long 10) is an image
// frame, the page of an open picture window (numbers 1-255), a picture file of the program's
// folder named by the window text, or with style 0x80 a picture object drawn composited with
// everything above it. A hook (long 14) receives the control's paints, presses, moves and keys
// in control coordinates. The same drawing renders the open picture, or one object alone, into
// bitmaps for the moving-toy player.
#pragma once

#include "core/rect.h"
#include "win/types.h"

struct ImageFrame;
struct PictureDoc;
struct PictureObject;

// The hook of long 14: called as hook(control, value, message) with Windows' message numbers
// (3 and 5 the drawn rectangle's corner and size, WM_PAINT the DC, keys, mouse).
typedef void (*CtlImageHook)(HWND control, LPARAM value, UINT message);

// Long 10 and 14 take tokens owned by the control (released when it is destroyed).
void CtlImageSetFrame(HWND control, ImageFrame* frame);
void CtlImageSetObject(HWND control, PictureObject* object);
void CtlImageSetHook(HWND control, CtlImageHook hook);
CtlImageHook CtlImageGetHook(HWND control);

// The control's picture: the frame of long 10, the page image of picture window n, or the file
// of the window text read into a temporary frame (*temporary set; free it after the drawing).
// Null when the source gives no picture.
ImageFrame* CtlImageSource(HWND control, int* temporary);

// Draws frame (null: the control's source) into the control's area, limited to rect when given
// and not empty (which then receives the drawn rectangle), moved by (dx, dy); inset fits the
// picture 3 pixels inside. Without a picture the window text is drawn in red while style 0x10
// is set. 1 when a picture was drawn.
int CtlImageDrawFrame(HDC dc, HWND control, ImageFrame* frame, InclusiveRect* rect, int dx, int dy,
                      int inset);
// The same for a picture object (null: the control's long 10) with every visible object above
// it, into dc or into target (a bitmap compatible with dc); without a control the rectangle is
// the destination. 1 when drawn.
int CtlImageDrawObject(HDC dc, HWND control, HBITMAP target, PictureObject* object,
                       InclusiveRect* rect, int dx, int dy, int inset);
// A new device bitmap of the window's client size holding the whole open picture, fitted (filled
// with style 0x2); null without an open picture. The caller owns it.
HBITMAP CtlImageRenderPicture(HWND window);
// A new device bitmap of the object's size holding it alone; the object is unlinked and moved
// to the origin for the drawing and put back after. Null for no object. The caller owns it.
HBITMAP CtlImageRenderObject(PictureObject* object);

// Composites the rows of object (and those above it, through the document when given) for the
// destination dest of the source rectangle source (object image pixels) into dc or target,
// limited to area. 1, or 0 when nothing could be drawn.
int CtlImageComposite(HDC dc, HBITMAP target, PictureDoc* doc, PictureObject* object,
                      const InclusiveRect* source, const InclusiveRect* dest,
                      const InclusiveRect* area);

LRESULT CALLBACK CtlImageWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
