// The effects host: binding, the seven callbacks, the run and the merge through the selection.
#include "effects/effects_host.h"

#include <cstdarg>
#include <cstring>

#include "core/app_state.h"
#include "core/busy.h"
#include "core/memory.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/merge_modes.h"
#include "document/paint_rows.h"
#include "document/undo.h"
#include "effects/effect_table.h"
#include "image/pixel_types.h"
#include "resources/resource.h"
#include "toolkit/protect_black.h"
#include "win/module.h"
#include "win/user.h"
#include "win/user_input.h"

namespace {

// Runs an effect in a fixed order: Bind sets the callbacks, Start fills in the parameters, Process
// makes the result image, Unbind ends the effect, and only then is the undo step prepared and
// recorded. All of them share one static HostState, so runs can't be nested. The effect reads from
// the current image and writes into the context's destination through the callbacks. Until the
// result is recorded for undo, each failing path has to free it.
struct HostState {
    EffectContext context{};
    FxEntryFn init = nullptr, apply = nullptr, term = nullptr;
};

HostState& Host() {
    static HostState state;
    return state;
}

// Always answers 0, because effect loops take a nonzero progress result as a request to stop. A
// total of 0 or less is passed on as 1.
int32_t HostProgress(int32_t done, int32_t total, int32_t) {
    BusyProgress(done, total > 0 ? total : 1, 0);
    return 0;
}

// Null only asks for the current image, which lets an effect note it and select it again at its
// end.
ImageFrame* HostSelectImage(ImageFrame* image) {
    return image ? FrameSelectCurrent(image) : FrameGetCurrent();
}

// Reads from whichever image is current, so the effect must select the right one first. Mode -1
// takes the raw row and ignores forWrite.
uint8_t* HostGetRow(int32_t mode, int32_t x, int32_t y, int32_t forWrite) {
    ImageFrame* current = FrameGetCurrent();
    if (mode == -1) return FrameGetRowRaw(current, x, y);
    return FrameGetPixelPtr(current, x, y, forWrite);
}

// Writes into the context's destination whichever image is current.
int32_t HostWriteRow(int32_t x, int32_t y, int32_t count, const uint8_t* pixels,
                     int32_t sourceCount) {
    return FrameWriteRowScaled(Host().context.destination, x, y, count, pixels, sourceCount);
}

int32_t HostMessage(int32_t id, ...) {
    va_list args;
    va_start(args, id);
    const int32_t result = MsgWarningV(UINT(id), args);
    va_end(args);
    return result;
}

ImageFrame* HostNewImage(uint16_t kind, uint16_t width, uint16_t height, uint16_t dpi) {
    ImageFrame* image = nullptr;
    // A kind other than these four leaves the image null, which ends in the same message and null
    // result as a failed creation.
    if (kind == kPix1Bit || kind == kPixGray || kind == kPixRgb || kind == kPixCmyk)
        image = FrameCreate(kind, width, height, dpi);
    if (!image) MsgImageError(IDS_CANNOT_COMPLETE);
    return image;
}

void HostFreeImage(ImageFrame* image) {
    FrameFree(image);
}

void Unbind() {
    HostState& h = Host();
    // The effect's term runs while the callbacks and the stored number are still in place.
    if (h.term) h.term(&h.context);
    EffectContext& c = h.context;
    MemFree(c.rowBuffer);
    c.rowBuffer = nullptr;
    // A null term marks the host as unbound; Bind tests it.
    h.init = h.apply = h.term = nullptr;
    c.progress = nullptr;
    c.selectImage = nullptr;
    c.getRow = nullptr;
    c.writeRow = nullptr;
    c.message = nullptr;
    c.newImage = nullptr;
    c.freeImage = nullptr;
}

void Bind(PictureDoc* doc, int32_t n) {
    HostState& h = Host();
    // Ends a leftover binding before the new number is stored, so that term still reaches the old
    // effect.
    if (h.term) Unbind();
    FxSetEffectNumber(n);
    h.init = FxEffectInit;
    h.apply = FxEffectApply;
    h.term = FxEffectTerm;
    EffectContext& c = h.context;
    c.progress = HostProgress;
    c.selectImage = HostSelectImage;
    c.getRow = HostGetRow;
    c.writeRow = HostWriteRow;
    c.message = HostMessage;
    c.newImage = HostNewImage;
    c.freeImage = HostFreeImage;
    c.instance = App().instance;
    c.ownerWindow = doc->window;
}

void Start(const ImageFrame* source, int32_t option, int32_t amount) {
    HostState& h = Host();
    EffectContext& c = h.context;
    c.source = c.destination = nullptr;
    c.sourceWidth = c.sourceHeight = c.sourceDpi = 0;
    c.destWidth = c.destHeight = c.destDpi = 0;
    // Nothing is lost by clearing the pointer: Unbind has already freed the buffer of the run
    // before.
    c.rowBuffer = nullptr;
    c.area = InclusiveRect{0, 0, 0, 0};
    c.pixelKind = FrameGetBytesPerPixel(source);
    // A kind of 0 still counts as one byte per pixel here, which sizes the row buffer and the
    // merge. pixelKind keeps the 0, because it is passed on as the kind of the new image.
    c.pixelBytes = c.pixelKind ? c.pixelKind : 1;
    c.option = option;
    c.amount = amount;
    ColorsGetPrimary(&c.primaryColor);
    ColorsGetSecondary(&c.secondaryColor);
    // Init may move the focus, so it is put back afterwards, provided the window still exists by
    // then.
    HWND focus = GetFocus();
    if (h.init) h.init(&c);
    if (focus && IsWindow(focus)) SetFocus(focus);
}

// Gives unselected and protected pixels of the destination their unprocessed source pixels back
// through the coverage of the selection; 0 when the coverage row can't be had.
int MergeThroughSelection(ImageFrame* destination, ImageFrame* source, const InclusiveRect& rect,
                          MaskImage* mask, int32_t bytesPerPixel) {
    const int32_t width = FrameGetWidth(destination), height = FrameGetHeight(destination);
    auto* coverage = static_cast<uint8_t*>(MemAlloc(size_t(width)));
    if (!coverage) return 0;
    const MergeRowFn merge = MergeSelect(kMergeNormal, bytesPerPixel);
    int result = 1;
    for (int32_t i = 0; i < height; ++i) {
        uint8_t* dst = FrameGetPixelPtr(destination, 0, i, 1);
        const uint8_t* src = FrameGetPixelPtr(source, 0, i, 0);
        if (!dst || !src) {
            result = 0;
            break;
        }
        // The buffer is reused, so coverage from the previous row must be cleared.
        std::memset(coverage, 0, size_t(width));
        // Image row i lies at picture row rect.top + i. The mask row is given the unprocessed
        // pixels, not the effect's result.
        PaintMaskRow(rect.left, rect.top + i, width, 1, coverage, src, bytesPerPixel, mask);
        // The merge lays the source over the result, so coverage is turned round: 255 becomes 0
        // and keeps the effect, 0 becomes 255 and restores the source, and 64 becomes 191.
        for (int32_t x = 0; x < width; ++x) coverage[x] = uint8_t(255 - coverage[x]);
        merge(dst, src, coverage, width);
    }
    MemFree(coverage);
    return result;
}

// Steps 9.1 to 9.8 of a run: the destination holding the result, or null.
ImageFrame* Process(PictureObject* target, ImageFrame* image, MaskImage* mask,
                    InclusiveRect* changed) {
    HostState& h = Host();
    EffectContext& c = h.context;
    if (!h.apply || !image) return nullptr;
    const InclusiveRect objectRect = target->rect;
    InclusiveRect area = objectRect;
    InclusiveRect bounds{};
    // Without mask bounds the area stays the whole object. A selection that misses the object ends
    // the run here, before anything is allocated.
    if (MaskBounds(mask, &bounds) && !RectIntersect(&area, &bounds, &objectRect)) return nullptr;
    RectUnion(changed, changed, &area);
    // Effects work in image coordinates: with the object's left edge at 100 and the selection's at
    // 130, area.left is 30. Both edges stay inclusive.
    c.area = InclusiveRect{area.left - objectRect.left, area.top - objectRect.top,
                           area.right - objectRect.left, area.bottom - objectRect.top};
    // Black protection can hold pixels back even when there is no selection.
    const bool mergeWanted = mask != nullptr || PaintProtectBlack();
    c.source = image;
    c.sourceWidth = c.destWidth = FrameGetWidth(image);
    c.sourceHeight = c.destHeight = FrameGetHeight(image);
    c.sourceDpi = c.destDpi = FrameGetDpi(image);
    c.destination = c.newImage(uint16_t(c.pixelKind), uint16_t(c.destWidth), uint16_t(c.destHeight),
                               uint16_t(c.destDpi));
    if (!c.destination) return nullptr;
    ImageFrame* destination = c.destination;
    // Holds one full row of the image. Unbind frees it, so the exits below leave it alone.
    c.rowBuffer = static_cast<uint8_t*>(MemAlloc(size_t(c.destWidth) * size_t(c.pixelBytes)));
    if (!c.rowBuffer) {
        FrameFree(destination);
        c.destination = nullptr;
        return nullptr;
    }
    // HostGetRow reads the current image, so the source has to be selected before the effect
    // starts.
    FrameSelectCurrent(image);
    const int32_t applied = h.apply(&c);
    // An effect of several passes may have chained images; the result is the last destination.
    destination = c.destination;
    if (!applied) {
        // The source belongs to the object and must survive, even if the effect left it as the
        // destination.
        if (destination != image) FrameFree(destination);
        c.destination = nullptr;
        return nullptr;
    }
    // Covers the whole object, not just the area: effects such as mosaic write only inside the
    // area, and the merge fills the rest of the new image from the source.
    if (mergeWanted && !MergeThroughSelection(destination, image, objectRect, mask, c.pixelBytes)) {
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        FrameFree(destination);
        c.destination = nullptr;
        return nullptr;
    }
    // A 1-bit result leaves its last row unpacked: pack it, so every row holds bits.
    if (destination->unpackedRow >= 0) FrameGetRowRaw(destination, 0, destination->unpackedRow);
    return destination;
}

} // namespace

EffectContext* FxHostContext() {
    return &Host().context;
}

int FxRunEffect(PictureDoc* doc, InclusiveRect* changed, int32_t option, int32_t amount,
                int32_t n) {
    if (!doc) return 0;
    PictureObject* target = DocNextSelected(doc, nullptr);
    if (!target) return 0;
    ImageFrame* image = ObjImage(target);
    // Palette indices are no colours an effect could work on.
    if (!image || FrameGetType(image) == kPixPalette) return 0;
    InclusiveRect unused{};
    // A caller that doesn't need the area may pass null.
    if (!changed) changed = &unused;
    Bind(doc, n);
    Start(image, option, amount);
    BusySetCursor(IDC_WAIT);
    BusyBegin(1, 0);
    *changed = InclusiveRect{32767, 32767, -32767, -32767};
    ImageFrame* result = Process(target, image, DocSelectionMask(doc), changed);
    BusyEnd();
    BusySetCursor(nullptr);
    Unbind();
    // Unbind leaves this pointer set; clearing it keeps the context from holding on to an image it
    // no longer manages.
    Host().context.destination = nullptr;
    if (!result) return 0;
    // The undo step is declared once there is a result, so that a run that changes nothing
    // leaves the undo history of every object as it was.
    if (UndoPrepare(doc, kUndoScopeObject, kUndoPageWhole, target) != kUndoReady) {
        // Nothing has taken the result over yet, so it is freed here.
        FrameFree(result);
        return 0;
    }
    UndoRecordReplace(doc, target, kUndoOpPaint, changed, result, nullptr);
    return 1;
}
