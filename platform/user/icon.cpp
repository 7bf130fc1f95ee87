// DrawIcon: an icon's AND mask and colour image combined with what lies beneath.
#include "internal/cursor.h"
#include "platform/gdi/raster.h"
#include "win/errors.h"

using namespace gdi;

// Draws an icon row by row: its colours are converted to the surface's pixel format, combined with
// the pixels already there, and written back span by span within the clip region. A bad device
// context or icon handle fails with an error, while a context with nothing to draw on succeeds
// without drawing.
BOOL DrawIcon(HDC handle, int x, int y, HICON icon) {
    Dc* dc = DcOf(handle);
    const winlayer::CursorImage* image = winlayer::CursorGetImage(icon);
    if (!dc || !image) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Surface* s = DcSurface(*dc);
    if (!s || !DcPrepare(*dc)) return TRUE;
    POINT at = DcToSurface(*dc, x, y);
    // screen = (screen AND mask) XOR colour, per pixel on the device's values.
    Surface trueColour;
    trueColour.bitsPerPixel = 24;
    std::vector<uint32_t> values(size_t(image->width)), row(size_t(image->width));
    for (int j = 0; j < image->height; ++j) {
        const uint32_t* colour = image->colour.data() + size_t(j) * size_t(image->width);
        const uint8_t* mask = image->andMask.data() + size_t(j) * size_t(image->width);
        // Converted before combining because the XOR works on the surface's own pixel values, not
        // on 24-bit colours.
        SurfaceConvertRow(trueColour, *s, colour, values.data(), image->width);
        ForClippedSpans(dc->effectiveClip, at.y + j, std::max<int>(at.x, 0),
                        std::min<int>(at.x + image->width, s->width), [&](int a, int b) {
                            SurfaceReadRow(*s, a, at.y + j, b - a, row.data());
                            for (int k = a; k < b; ++k) {
                                // Spans are in surface coordinates. For an icon at x = -3 the
                                // first visible pixel, k = 0, is icon column 3.
                                size_t i = size_t(k - at.x);
                                row[size_t(k - a)] = (mask[i] ? row[size_t(k - a)] : 0) ^ values[i];
                            }
                            SurfaceWriteRow(*s, a, at.y + j, b - a, row.data());
                        });
    }
    SurfaceTouched(*s);
    return TRUE;
}
