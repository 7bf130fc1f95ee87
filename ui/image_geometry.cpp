/*
 * Works out where a picture lies in its control and which sizes, places and hit codes the control
 * may have, as plain arithmetic with no state kept between calls. A request is corrected in a
 * fixed order: proportions first, then the limits of a confined control, then the place, because
 * the place depends on the final width and height. A picture without a positive size has no
 * proportions, and the scaling steps are then skipped.
 */
#include "ui/image_geometry.h"

#include <algorithm>

#include "core/fixed.h"

namespace {

constexpr int kInset = 3;
constexpr int kNear = 10;  // pixels from an edge that size by it
constexpr int kInside = 2; // pixels of a control that stay inside its parent

} // namespace

InclusiveRect CtlImageFitRect(const InclusiveRect* client, int32_t width, int32_t height,
                              int inset) {
    InclusiveRect box = *client;
    if (inset) box = {box.left + kInset, box.top + kInset, box.right - kInset, box.bottom - kInset};
    // Both edges belong to the box, hence the + 1: a client of 0..99 with inset becomes 3..96,
    // which is 94 pixels.
    const int32_t boxWidth = box.right - box.left + 1, boxHeight = box.bottom - box.top + 1;
    int32_t w = boxWidth, h = boxHeight;
    if (width > 0 && height > 0) RectFitSize(&w, &h, width, height);
    InclusiveRect out;
    // An odd spare pixel goes to the right, or below: 51 spare pixels leave 25 before the picture
    // and 26 after it.
    out.left = box.left + (boxWidth - w) / 2;
    out.right = out.left + w - 1;
    out.top = box.top + (boxHeight - h) / 2;
    out.bottom = out.top + h - 1;
    return out;
}

int32_t CtlImageFollowAspect(int32_t side, int32_t imageSide, int32_t imageOtherSide) {
    if (imageSide <= 0 || imageOtherSide <= 0) return side;
    return FixMul(side, FixDiv(imageOtherSide, imageSide));
}

void CtlImageFitAspect(int32_t* width, int32_t* height, int32_t imageWidth, int32_t imageHeight) {
    // A height of 0 would divide by zero below. Asking 300 x 100 for a 400 x 300 picture compares
    // 3.0 with 1.33, so the width drops to about 133.
    if (imageWidth <= 0 || imageHeight <= 0 || *height <= 0) return;
    const Fixed asked = FixDiv(*width, *height), picture = FixDiv(imageWidth, imageHeight);
    if (asked > picture)
        *width = CtlImageFollowAspect(*height, imageHeight, imageWidth);
    else if (asked < picture)
        *height = CtlImageFollowAspect(*width, imageWidth, imageHeight);
}

void CtlImageCorrectRequest(ImageRequest* asked, int32_t currentWidth, int32_t currentHeight,
                            int32_t imageWidth, int32_t imageHeight, int confined,
                            int32_t parentWidth, int32_t parentHeight) {
    const bool widthChanged = asked->width != currentWidth;
    const bool heightChanged = asked->height != currentHeight;
    // A single changed side is kept and the other follows it; if both or neither changed, one side
    // may only shrink.
    if (widthChanged && !heightChanged)
        asked->height = CtlImageFollowAspect(asked->width, imageWidth, imageHeight);
    else if (heightChanged && !widthChanged)
        asked->width = CtlImageFollowAspect(asked->height, imageHeight, imageWidth);
    else
        CtlImageFitAspect(&asked->width, &asked->height, imageWidth, imageHeight);
    const bool parent = parentWidth >= 0 && parentHeight >= 0;
    if (confined && parent) {
        const int32_t w = std::clamp(asked->width, 0, 2 * parentWidth + 1);
        const int32_t h = std::clamp(asked->height, 0, 2 * parentHeight + 1);
        if (w != asked->width || h != asked->height) {
            asked->width = w;
            asked->height = h;
            // Clamping one side can break the proportions, so they are fitted again; this only
            // shrinks, so the limits still hold.
            CtlImageFitAspect(&asked->width, &asked->height, imageWidth, imageHeight);
        }
    }
    if (parent) {
        // With a parent 400 wide and a control 100 wide, x stays in -98..398. The lower bound is
        // applied last and wins if the two cross.
        asked->x = std::max(std::min(asked->x, parentWidth - kInside), kInside - asked->width);
        asked->y = std::max(std::min(asked->y, parentHeight - kInside), kInside - asked->height);
    }
}

LRESULT CtlImageHitTest(const RECT* window, int x, int y) {
    const bool left = x - window->left < kNear, right = window->right - 1 - x < kNear;
    const bool top = y - window->top < kNear, bottom = window->bottom - 1 - y < kNear;
    // Left and top are tested first, so they win where the zones of a window under 20 pixels
    // overlap.
    if (left) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    if (right) return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    return HTCAPTION;
}

void CtlImageConfinedSizes(MINMAXINFO* info, int32_t parentWidth, int32_t parentHeight,
                           int proportional) {
    info->ptMaxSize = POINT{parentWidth + 1, parentHeight + 1};
    info->ptMaxPosition = POINT{0, 0};
    info->ptMinTrackSize = POINT{1, 1};
    if (!proportional) info->ptMaxTrackSize = POINT{2 * parentWidth + 2, 2 * parentHeight + 2};
}
