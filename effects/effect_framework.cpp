// The effect framework: wrappers over the callbacks of the current context and the shared pieces.
#include "effects/effect_framework.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "image/pixel_types.h"
#include "win/memory.h"
#include "win/strings.h"
#include "win/time.h"

namespace {

// Rows the bounded readers keep, each at the slot of its row number modulo the count, so that
// effects that read from many rows at once (wave, twirl) fetch each row once. A 1-bit image
// unpacks every row into one shared line, so it keeps one row only.
constexpr int32_t kReaderRows = 128;

// The state of the bounded readers. Rows 128 apart share a slot, so row 133 displaces row 5. The
// initial rectangle is empty, so until FxReaderSetup runs every read gives the background.
struct ReaderState {
    int32_t step = 1;
    int32_t left = 0, top = 0, right = -1, bottom = -1;
    uint8_t background[4] = {0, 0, 0, 0};
    bool single = false;
    int32_t cachedRow[kReaderRows];
    const uint8_t* row[kReaderRows];
};

// Holds one saved callback only, so mapped progress can't be nested.
struct ProgressRange {
    FxProgressFn saved = nullptr;
    int32_t low = 0, high = 0, total = 1;
};

struct FrameworkState {
    EffectContext* context = nullptr;
    bool tablesBuilt = false;
    FxLumaTables luma{};
    ReaderState reader;
    ProgressRange range;
    FxRunCounts counts{};
};

// One state serves the whole framework: the wrappers, the readers and the progress mapping all act
// on the context last given to FxInit.
FrameworkState& Fw() {
    static FrameworkState state;
    return state;
}

// The weights add up to 128, so the three entries for white sum to 255 x 128 = 32640.
void BuildTables(FxLumaTables* t) {
    for (int32_t i = 0; i < 256; ++i) {
        t->red[i] = 38 * i;
        t->green[i] = 76 * i;
        t->blue[i] = 14 * i;
    }
}

// Stands in for the context's callback between FxProgressPush and FxProgressPop. With low 20, high
// 60 and total 100, 5 of 10 is reported as 20 + 5 x 40 / 10 = 40 of 100. The product is 64-bit so
// that large counts don't overflow.
int32_t MappedProgress(int32_t done, int32_t total, int32_t flag) {
    const ProgressRange& r = Fw().range;
    if (!r.saved) return 0;
    const int32_t t = total ? total : 1;
    return r.saved(r.low + int32_t(int64_t(done) * (r.high - r.low) / t), r.total, flag);
}

// The reader's cached row for y (fetched when y differs from the cached one); null when the row
// can't be had.
const uint8_t* ReaderRow(int32_t y) {
    ReaderState& r = Fw().reader;
    const int32_t slot = r.single ? 0 : y & (kReaderRows - 1);
    if (y != r.cachedRow[slot]) {
        // The row comes from whichever image is current, so the reader's image must be selected
        // during reads. A null result is cached too and is not fetched again while it holds the
        // slot.
        r.row[slot] = FxGetRow(0, r.left, y, 0);
        r.cachedRow[slot] = y;
    }
    return r.row[slot];
}

// Gives 1 for a pixel of the image and 0 when the background was used instead. N has to match the
// step given to FxReaderSetup. Cached rows start at the reader's left edge, hence x - left.
template <int N> int32_t ReadPixel(int32_t x, int32_t y, uint8_t* out) {
    const ReaderState& r = Fw().reader;
    if (y >= r.top && y <= r.bottom && x >= r.left && x <= r.right) {
        if (const uint8_t* row = ReaderRow(y)) {
            std::memcpy(out, row + size_t(x - r.left) * size_t(r.step), N);
            return 1;
        }
    }
    std::memcpy(out, r.background, N);
    return 0;
}

// Gray of pixel bytes of an image of bpp bytes per pixel.
void GrayRow(const FxLumaTables& t, const uint8_t* src, uint8_t* out, int32_t n, int bpp) {
    if (bpp == 1) {
        std::memcpy(out, src, size_t(n));
    } else if (bpp == 3) {
        for (int32_t i = 0; i < n; ++i, src += 3)
            out[i] = uint8_t(FxLumaOf(t, src[0], src[1], src[2]));
    } else {
        uint8_t l[3];
        for (int32_t i = 0; i < n; ++i, src += 4) {
            // Ink values are turned into light first, so the same luma tables serve RGB and CMYK.
            FxCmykLight(src, l);
            out[i] = uint8_t(FxLumaOf(t, l[0], l[1], l[2]));
        }
    }
}

// Scales v by g / l, limited to 255: v 200 with g 100 and l 50 would be 400 and gives 255. The
// caller must rule out l = 0.
uint8_t Scaled(uint32_t v, uint32_t g, uint32_t l) {
    return uint8_t(std::min<uint32_t>(255, v * g / l));
}

// One output row of the gray mask: the source's colours at the gray values.
void MaskRow(const FxLumaTables& t, const uint8_t* src, const uint8_t* gray, uint8_t* out,
             int32_t n, int bpp) {
    if (bpp == 1) {
        std::memcpy(out, gray, size_t(n));
        return;
    }
    for (int32_t i = 0; i < n; ++i, src += bpp, out += bpp) {
        const uint32_t g = gray[i];
        if (bpp == 3) {
            const uint32_t l = uint32_t(FxLumaOf(t, src[0], src[1], src[2]));
            // Scaling all three channels by the same ratio keeps the hue: luma 100 with mask 50
            // turns 200 into 100. Black has no hue to keep and becomes plain gray.
            for (int c = 0; c < 3; ++c) out[c] = l ? Scaled(src[c], g, l) : uint8_t(g);
            continue;
        }
        // CMYK: the light values are scaled, K folded into them.
        uint8_t light[3];
        FxCmykLight(src, light);
        const uint32_t l = uint32_t(FxLumaOf(t, light[0], light[1], light[2]));
        if (!l) {
            // A black source has no ratio to scale by, so gray is built from ink: g 55 gives 200
            // black and 100 of each colour.
            out[0] = out[1] = out[2] = uint8_t((255 - g) >> 1);
            out[3] = uint8_t(255 - g);
            continue;
        }
        for (int c = 0; c < 3; ++c) out[c] = uint8_t(255 - Scaled(light[c], g, l));
        out[3] = 0;
    }
}

} // namespace

// Built on first use, so the gray functions work whether or not FxInit has run.
const FxLumaTables& FxLuma() {
    FrameworkState& s = Fw();
    if (!s.tablesBuilt) {
        BuildTables(&s.luma);
        s.tablesBuilt = true;
    }
    return s.luma;
}

// Only the pointer is kept, so the context must outlive every later framework call. Without a
// context the callback wrappers do nothing and give 0 or null.
int32_t FxInit(EffectContext* context) {
    FxLuma();
    Fw().context = context;
    Fw().counts = FxRunCounts{};
    return 1;
}

// The context stays set after this; the next FxInit replaces it.
int32_t FxTerm(EffectContext*) {
    return 1;
}

const FxRunCounts& FxCounts() {
    return Fw().counts;
}

EffectContext* FxContext() {
    return Fw().context;
}

// With no callback the answer is 0, which callers read as permission to go on.
int32_t FxProgress(int32_t done, int32_t total, int32_t flag) {
    EffectContext* c = Fw().context;
    return c && c->progress ? c->progress(done, total, flag) : 0;
}

// Passing null only asks which image is current. Callers note that image first and select it again
// on their way out, because the row calls depend on the current image.
ImageFrame* FxSelectImage(ImageFrame* image) {
    EffectContext* c = Fw().context;
    return c && c->selectImage ? c->selectImage(image) : nullptr;
}

uint8_t* FxGetRow(int32_t mode, int32_t x, int32_t y, int32_t forWrite) {
    EffectContext* c = Fw().context;
    // Counted before the callback is looked up, so failed calls count as well.
    ++Fw().counts.getRow;
    return c && c->getRow ? c->getRow(mode, x, y, forWrite) : nullptr;
}

int32_t FxWriteRow(int32_t x, int32_t y, int32_t count, const uint8_t* pixels,
                   int32_t sourceCount) {
    EffectContext* c = Fw().context;
    ++Fw().counts.writeRow;
    return c && c->writeRow ? c->writeRow(x, y, count, pixels, sourceCount) : 0;
}

ImageFrame* FxNewImage(int32_t kind, int32_t width, int32_t height, int32_t dpi) {
    EffectContext* c = Fw().context;
    ++Fw().counts.newImage;
    // Every argument is narrowed to 16 bits, so the sizes must lie within 0 to 65535.
    return c && c->newImage
               ? c->newImage(uint16_t(kind), uint16_t(width), uint16_t(height), uint16_t(dpi))
               : nullptr;
}

void FxFreeImage(ImageFrame* image) {
    EffectContext* c = Fw().context;
    if (c && c->freeImage) c->freeImage(image);
}

// Points the context at another pair of images, as between passes. The area and rowBuffer are left
// as they were, so they must suit the new images. A 1-bit source gives pixelBytes 0, which the
// convolution and displacement engines treat as 1.
void FxSetImages(ImageFrame* source, ImageFrame* destination) {
    EffectContext* c = Fw().context;
    if (!c) return;
    c->source = source;
    c->sourceWidth = FrameGetWidth(source);
    c->sourceHeight = FrameGetHeight(source);
    c->sourceDpi = FrameGetDpi(source);
    c->pixelBytes = FrameGetBytesPerPixel(source);
    c->destination = destination;
    c->destWidth = FrameGetWidth(destination);
    c->destHeight = FrameGetHeight(destination);
    c->destDpi = FrameGetDpi(destination);
    c->pixelKind = FrameGetBytesPerPixel(destination);
}

void FxSeedRandom() {
    winlayer::CrtSrand(winlayer::CrtTime());
}

// Each row goes from the source through rowFunction into rowBuffer and from there to the
// destination. On a stop or a failure the rows already written stay written.
int32_t FxRowLoop(EffectContext* c, FxRowFn rowFunction) {
    if (!c || !rowFunction) return 0;
    ImageFrame* noted = FxSelectImage(nullptr);
    const ColorRecord colour = c->primaryColor;
    const InclusiveRect a = c->area;
    const int32_t count = a.right - a.left + 1;
    const int32_t height = a.bottom - a.top + 1;
    int32_t result = 1;
    for (int32_t y = a.top; y <= a.bottom; ++y) {
        if (FxProgress(y - a.top, height, 1)) {
            result = 0;
            break;
        }
        // Selected anew for each row, since the write below leaves the destination current.
        FxSelectImage(c->source);
        const uint8_t* src = FxGetRow(0, a.left, y, 0);
        if (!src) {
            result = 0;
            break;
        }
        rowFunction(a.left, y, count, src, c->rowBuffer, c->pixelBytes, &colour);
        FxSelectImage(c->destination);
        if (!FxWriteRow(a.left, y, count, c->rowBuffer, count)) {
            result = 0;
            break;
        }
    }
    FxSelectImage(noted);
    return result;
}

// The caller owns the new image and frees it with FxFreeImage. Its pixel (0, 0) is the rectangle's
// top-left corner, and the rectangle is not clipped, so it must lie inside the image. 1-bit images
// are refused.
ImageFrame* FxGrayCopy(ImageFrame* image, const InclusiveRect* rect) {
    const int bpp = FrameGetBytesPerPixel(image);
    if (bpp != 1 && bpp != 3 && bpp != 4) return nullptr;
    InclusiveRect r{0, 0, FrameGetWidth(image) - 1, FrameGetHeight(image) - 1};
    if (rect) r = *rect;
    const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    if (w <= 0 || h <= 0) return nullptr;
    ImageFrame* noted = FxSelectImage(nullptr);
    ImageFrame* gray = FxNewImage(kPixGray, w, h, FrameGetDpi(image));
    if (!gray) return nullptr;
    const FxLumaTables& t = FxLuma();
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        FxSelectImage(image);
        const uint8_t* src = FxGetRow(0, r.left, y, 0);
        FxSelectImage(gray);
        uint8_t* out = FxGetRow(0, 0, y - r.top, 1);
        if (!src || !out) {
            // The former image is selected again before the new one is freed, so the freed image
            // is not left current.
            FxSelectImage(noted);
            FxFreeImage(gray);
            return nullptr;
        }
        GrayRow(t, src, out, w, bpp);
    }
    FxSelectImage(noted);
    return gray;
}

// Takes a gray image laid out as FxGrayCopy makes it for the same rectangle, or one in source
// coordinates when rect is null. Only the part of the rectangle inside the effect area is written.
int32_t FxGrayMaskApply(ImageFrame* gray, const InclusiveRect* rect) {
    EffectContext* c = Fw().context;
    if (!c || !c->rowBuffer) return 0;
    const int bpp = FrameGetBytesPerPixel(c->source);
    if ((bpp != 1 && bpp != 3 && bpp != 4) || FrameGetBytesPerPixel(gray) != 1) return 0;
    InclusiveRect r = c->area;
    int32_t gx = 0, gy = 0; // source point to gray pixel
    if (rect) {
        r.left = std::max(rect->left, c->area.left);
        r.top = std::max(rect->top, c->area.top);
        r.right = std::min(rect->right, c->area.right);
        r.bottom = std::min(rect->bottom, c->area.bottom);
        // The unclipped corner is kept: with a rectangle from 10 and an area from 30, writing
        // starts at 30 and reads gray column 20.
        gx = rect->left;
        gy = rect->top;
    }
    const int32_t w = r.right - r.left + 1;
    // Nothing to write counts as success.
    if (w <= 0) return 1;
    ImageFrame* noted = FxSelectImage(nullptr);
    const FxLumaTables& t = FxLuma();
    int32_t result = 1;
    for (int32_t y = r.top; y <= r.bottom && result; ++y) {
        FxSelectImage(gray);
        const uint8_t* g = FxGetRow(0, r.left - gx, y - gy, 0);
        FxSelectImage(c->source);
        const uint8_t* src = FxGetRow(0, r.left, y, 0);
        if (!g || !src) {
            result = 0;
            break;
        }
        MaskRow(t, src, g, c->rowBuffer, w, bpp);
        FxSelectImage(c->destination);
        result = FxWriteRow(r.left, y, w, c->rowBuffer, w) ? 1 : 0;
    }
    FxSelectImage(noted);
    return result;
}

// Select the image to read before calling this, and call it again for another image or rectangle,
// because the cached row pointers belong to the old one.
void FxReaderSetup(int32_t step, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   const ColorRecord* background) {
    ReaderState& r = Fw().reader;
    r.step = step > 0 ? step : 1;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    r.single = FrameGetBytesPerPixel(FxSelectImage(nullptr)) == 0;
    for (int32_t i = 0; i < kReaderRows; ++i) {
        // No row has this number, so the first request for each slot fetches.
        r.cachedRow[i] = INT32_MIN;
        r.row[i] = nullptr;
    }
    std::memset(r.background, 0, sizeof r.background);
    if (background) {
        // The step decides which form of the background colour is stored, so that a miss can be
        // copied just like a pixel.
        if (r.step == 3) {
            r.background[0] = background->red;
            r.background[1] = background->green;
            r.background[2] = background->blue;
        } else if (r.step == 4) {
            r.background[0] = background->cyan;
            r.background[1] = background->magenta;
            r.background[2] = background->yellow;
            r.background[3] = background->black;
        } else {
            r.background[0] = uint8_t(background->gray);
        }
    }
    if (top <= bottom) ReaderRow(top);
}

int32_t FxReadPixel1(int32_t x, int32_t y, uint8_t* out) {
    return ReadPixel<1>(x, y, out);
}

int32_t FxReadPixel3(int32_t x, int32_t y, uint8_t* out) {
    return ReadPixel<3>(x, y, out);
}

int32_t FxReadPixel4(int32_t x, int32_t y, uint8_t* out) {
    return ReadPixel<4>(x, y, out);
}

// Reads from the current image and checks no bounds: the n pixels from the point must lie within
// its row.
int32_t FxReadPixels(const POINT* point, uint8_t* out, int32_t n) {
    EffectContext* c = Fw().context;
    if (!c || !point || n <= 0) return 0;
    const uint8_t* row = FxGetRow(0, point->x, point->y, 0);
    if (!row) return 0;
    std::memcpy(out, row, size_t(n) * size_t(c->pixelBytes > 0 ? c->pixelBytes : 1));
    return 1;
}

// Gives one stage its share, low to high, of a total for the whole job; it may be called between
// stages while the mapping is in place.
void FxProgressSetRange(int32_t low, int32_t high, int32_t total) {
    ProgressRange& r = Fw().range;
    r.low = low;
    r.high = high;
    r.total = total;
}

// Pair each call with FxProgressPop before pushing again: a second push would save the mapping
// itself as the callback to call.
void FxProgressPush(EffectContext* c) {
    if (!c) return;
    Fw().range.saved = c->progress;
    c->progress = MappedProgress;
}

void FxProgressPop(EffectContext* c) {
    if (!c) return;
    c->progress = Fw().range.saved;
    Fw().range.saved = nullptr;
}

HGLOBAL FxMemAlloc(UINT flags, SIZE_T bytes) {
    ++Fw().counts.memAlloc;
    return GlobalAlloc(flags, bytes);
}

HGLOBAL FxMemReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags) {
    return GlobalReAlloc(block, bytes, flags);
}

void* FxMemLock(HGLOBAL block) {
    return GlobalLock(block);
}

// 1 means the block is still locked, not that the call succeeded; a block whose last lock is gone
// gives 0.
int32_t FxMemUnlock(HGLOBAL block) {
    return GlobalUnlock(block) ? 1 : 0;
}

// Null means the block was freed; on failure its handle comes back.
HGLOBAL FxMemFree(HGLOBAL block) {
    return GlobalFree(block);
}
