// The picture windows: each open picture is shown in MDI children of class "ROOT_IMAGE" inside
// the painting room's MDI client, each with one PictureView. This module keeps the list of open
// picture windows, the current document and view, the active window with its kept device
// context, sizing, zoom and the previous view, scrolling, painting and redrawing a picture
// rectangle in every view. Every view shows the whole picture at scale 1: the zoom operations
// keep their bookkeeping but always end with that geometry, and the picture/window conversions
// are identities.
#pragma once

#include <cstdint>

#include "core/app_hooks.h"
#include "core/fixed.h"
#include "core/rect.h"
#include "document/picture_doc.h"
#include "win/types.h"

// Draws (or with a null rect erases) the current tool's XOR feedback over the view.
typedef void (*ViewOverlayProc)(HDC dc, const InclusiveRect* rect);

struct PictureView {
    InclusiveRect windowRect;  // the view's area in window coordinates
    InclusiveRect pictureRect; // the picture area it shows
    Fixed scaleOut;            // window pixels per picture pixel
    Fixed scaleIn;             // picture pixels per window pixel; raw below 2: fit the window
    int32_t zoomPercent;       // 0 while not known
    int32_t ditherX, ditherY;  // each scroll adds the negated window distance
    RECT previousWindowRect;
    InclusiveRect previousPictureRect;
    Fixed previousScaleIn;
    int32_t previousZoomPercent;
    ViewOverlayProc overlay;
    InclusiveRect dirtyRect; // part of the window still to redraw
    RECT screenRect;         // the window on the screen
    WPARAM lastSizeType;     // of the last WM_SIZE
};

// Window class and window bytes of the picture windows.
inline constexpr char kPicWndClass[] = "ROOT_IMAGE";
constexpr int kPicWndExtraBytes = 24;
constexpr int kPicWndViewOffset = 8;
constexpr int kPicWndDocOffset = 12;
// Messages to the tool panel.
constexpr UINT kPanelPictureChanged = 1028;
constexpr UINT kPanelActivation = 1029;
// File types and kinds of PicWndOpen.
constexpr int32_t kFileTypeArt = 1980;
constexpr int32_t kFileTypeTiff = 1981;
constexpr int32_t kFileTypeBmp = 1982;

// Registers "ROOT_IMAGE"; 1 or 0.
int PicWndRegisterClass(HINSTANCE instance);

// The list of open picture windows, in the order of creation.
int AppImageWndAdd(HWND window);
int AppImageWndRemove(HWND window);
int AppImageWndIsListed(HWND window);
int AppImageWndCount();
HWND AppImageWndAt(int n);

// The current document, its view and window (null when none).
PictureDoc* PicWndCurrentDoc();
PictureView* PicWndCurrentView();
HWND PicWndCurrentWindow();
// The window activated last and its kept device context (null when none).
HWND PicWndActiveWindow();
HDC PicWndKeptDC();
PictureDoc* PicWndDocOf(HWND window);
PictureView* PicWndViewOf(HWND window);

// The current picture window as the layers below see it (the AppHooks answer): 1 and out filled
// when a document is current, else 0.
int PicWndCurrentPicture(AppCurrentPicture* out);

// Makes the listed window's document and view current; stores the previously current window in
// previous when given (also on failure). 0 for a null or unlisted window or one without view.
int PicWndMakeCurrent(HWND window, HWND* previous);
// Shows a page image in a new picture window (document null) or refreshes the document's
// window; 1, or 0 for a null image or when memory runs out.
int PicWndOpen(PictureDoc* doc, const char* title, ImageFrame* page, int32_t fileType,
               int32_t saveCode, int32_t kind);
void PicWndRefreshDoc();
HWND PicWndActivate(HWND window);
void PicWndSelectPalette(PictureDoc* doc, int capture, int realise);
void PicWndUpdate(HWND window);
int PicWndRedrawRect(const InclusiveRect* rect, int invalidateOnly);
int PicWndRedrawDocRect(PictureDoc* doc, const InclusiveRect* rect, int invalidateOnly,
                        int thisView, int otherViews);
ViewOverlayProc PicWndSetOverlay(HWND window, ViewOverlayProc overlay);
ViewOverlayProc PicWndGetOverlay(HWND window);
void PicWndFitWindow(HWND window, int noEnlarge);
void PicWndSetZoom(int32_t amount, int relative, int resize);
void PicWndFitZoom();
void ViewSavePrevious();
void ViewSwapPrevious();
void PicWndSyncZoomPercent(HWND window);
void PicWndDimScreen();
void PicWndRepaintAll();
// The picture and window coordinates are the same here.
void ViewWindowToPicture(int32_t* x, int32_t* y);
void ViewPictureToWindowEx(int32_t* x, int32_t* y, int mode);
void ViewPictureToWindow(int32_t* x, int32_t* y);
void ViewPictureRectToWindow(const InclusiveRect* in, InclusiveRect* out);
void ViewWindowRectToPicture(const InclusiveRect* in, InclusiveRect* out);

LRESULT CALLBACK PicWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int PicWndPaint(HWND window);
int PicWndScroll(HWND window, UINT message, int code, LPARAM lParam);
// The current document's title in lower case, for showing; the title itself is left alone.
const char* PicWndDisplayTitle();

// Closes picture windows: every one (all), those of doc, or the current document's; the number
// of picture windows left (0 when there is no current document).
int PicWndCloseDocuments(int all, PictureDoc* doc);
