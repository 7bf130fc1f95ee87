// SVG drawings to pictures, through librsvg and a cairo image surface.
#include <cairo.h>
#include <cmath>
#include <librsvg/rsvg.h>

#include "mkdata.h"

namespace mkdata {

namespace {

// Draws an SVG, from a file or from text in memory, into a Picture of straight, not premultiplied,
// RGBA bytes. SvgRender and SvgRenderText differ only in how they open the drawing; both hand the
// handle and any load error to render, which owns them from then on and releases them on each way
// out. PictureFlatten is a separate later step for callers that need opaque pixels.
bool render(RsvgHandle* handle, GError* failure, int width, int height, Picture& out,
            std::string& error) {
    // A failed load arrives here as a null handle, so both callers can pass their result on
    // unchecked.
    if (!handle) {
        error = failure ? failure->message : "cannot read the drawing";
        if (failure) g_error_free(failure);
        return false;
    }
    // One missing dimension is enough to drop both: a width of 200 with a height of 0 gives the
    // drawing's own size, not a scaled one.
    if (width <= 0 || height <= 0) {
        gdouble w = 0, h = 0;
        if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1) {
            error = "the drawing has no size in pixels (give width and height)";
            g_object_unref(handle);
            return false;
        }
        width = static_cast<int>(std::lround(w));
        height = static_cast<int>(std::lround(h));
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(width), double(height)};
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &failure);
    cairo_destroy(cr);
    // The handle is not needed after drawing, so it is released before the result is tested and
    // the failure path need not do it.
    g_object_unref(handle);
    if (!drawn) {
        error = failure ? failure->message : "cannot draw the drawing";
        if (failure) g_error_free(failure);
        cairo_surface_destroy(surface);
        return false;
    }
    // Cairo may hold back drawing; the flush must come before the pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    out.width = width;
    out.height = height;
    // Starting from zero leaves fully transparent pixels as 0, 0, 0, 0, since the loop below skips
    // their colours to avoid dividing by zero.
    out.rgba.assign(size_t(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by the stride, which cairo chooses and which may exceed width * 4.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x]; // premultiplied ARGB in native order
            unsigned a = p >> 24;
            uint8_t* o = out.at(x, y);
            if (a) {
                // Undo the premultiplication, rounding to nearest.
                o[0] = static_cast<uint8_t>((((p >> 16) & 255) * 255 + a / 2) / a);
                o[1] = static_cast<uint8_t>((((p >> 8) & 255) * 255 + a / 2) / a);
                o[2] = static_cast<uint8_t>(((p & 255) * 255 + a / 2) / a);
            }
            o[3] = static_cast<uint8_t>(a);
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

} // namespace

bool SvgRender(const std::string& path, int width, int height, Picture& out, std::string& error) {
    GError* failure = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &failure);
    return render(handle, failure, width, height, out, error);
}

bool SvgRenderText(const std::string& svg, int width, int height, Picture& out,
                   std::string& error) {
    GError* failure = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                                   svg.size(), &failure);
    return render(handle, failure, width, height, out, error);
}

// Lays the picture over a solid 0xRRGGBB colour in place.
void PictureFlatten(Picture& picture, uint32_t background) {
    const unsigned bg[3] = {(background >> 16) & 255, (background >> 8) & 255, background & 255};
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        uint8_t* p = &picture.rgba[i];
        unsigned a = p[3];
        // Adding 127 rounds the division by 255. A value of 200 with alpha 128 over 255 gives
        // (25600 + 32385 + 127) / 255 = 227.
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uint8_t>((p[c] * a + bg[c] * (255 - a) + 127) / 255);
        // Alpha becomes full, so flattening a second time changes nothing.
        p[3] = 255;
    }
}

} // namespace mkdata
