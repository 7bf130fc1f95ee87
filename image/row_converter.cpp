/*
 * Converts pixel rows by settling the pair of formats once and then calling one routine for each
 * row. ConvSetup picks a byte copy, a two-colour expansion or one cell of a reader-by-writer
 * table, and builds the inverse table and error row if that routine needs them. ConvInit must come
 * before the first ConvSetup, and ConvDone releases what setup made. FrameConvertType runs the
 * whole sequence for a frame. Diffusion keeps its errors in the converter, so such rows must be
 * converted from top to bottom.
 */
#include "image/row_converter.h"

#include <cstring>

#include "core/memory.h"
#include "core/rows.h"
#include "image/inverse_table.h"
#include "image/pixel_kinds.h"
#include "win/memory.h"

using namespace pixkinds;

namespace {

// Target routines of the matrix besides copy and 1-bit to palette.
enum TargetKind { kToBits, kToGray, kToNearest, kToDiffuse, kToRgb, kToCmyk, kTargetKinds };

template <class Reader> Reader MakeReader(const RowConverter*) {
    return Reader{};
}
template <> PaletteReader MakeReader<PaletteReader>(const RowConverter* conv) {
    return PaletteReader{conv->sourcePalette->entries};
}

template <class Writer> Writer MakeWriter(const RowConverter*) {
    return Writer{};
}
template <> PaletteNearestWriter MakeWriter<PaletteNearestWriter>(const RowConverter* conv) {
    return PaletteNearestWriter{conv->inverseTable};
}
// The writer is built anew for each row but points at the converter's error row, which is how
// errors reach the next row.
template <> PaletteDiffuseWriter MakeWriter<PaletteDiffuseWriter>(const RowConverter* conv) {
    return PaletteDiffuseWriter{conv->inverseTable, conv->targetPalette->entries, conv->errorRow};
}

template <class Reader, class Writer>
void Convert(RowConverter* conv, const uint8_t* source, uint8_t* target, int, int n) {
    Writer writer = MakeWriter<Writer>(conv);
    writer.Row(MakeReader<Reader>(conv), source, target, n);
}

// The entries must stay in the order of TargetKind, because ConvSetup uses that value as the
// index.
template <class Reader>
constexpr ConvRoutine kRoutinesFrom[kTargetKinds] = {
    Convert<Reader, BitsWriter>,
    Convert<Reader, GrayWriter>,
    Convert<Reader, PaletteNearestWriter>,
    Convert<Reader, PaletteDiffuseWriter>,
    Convert<Reader, RgbWriter>,
    Convert<Reader, CmykWriter>,
};

const ConvRoutine* const kRoutines[kPixTypeCount] = {
    kRoutinesFrom<BitsReader>, kRoutinesFrom<GrayReader>, kRoutinesFrom<PaletteReader>,
    kRoutinesFrom<RgbReader>,  kRoutinesFrom<CmykReader>,
};

// A copySize of 0 means packed bits, rounded up to whole bytes: 10 pixels copy (10 + 7) / 8 = 2
// bytes.
void CopyRow(RowConverter* conv, const uint8_t* source, uint8_t* target, int, int n) {
    RowCopyFast(source, target, conv->copySize ? n * conv->copySize : (n + 7) / 8);
}

void BitsToPalette(RowConverter* conv, const uint8_t* source, uint8_t* target, int, int n) {
    for (int i = 0; i < n; ++i) target[i] = BitAt(source, i) ? conv->whiteIndex : conv->blackIndex;
}

bool ValidType(int32_t type) {
    return type >= 0 && type < kPixTypeCount;
}

} // namespace

// Clears the fields without freeing anything, so calling it on a converter that is set up would
// leak its tables.
void ConvInit(RowConverter* conv) {
    std::memset(conv, 0, sizeof *conv);
}

void ConvDone(RowConverter* conv) {
    if (!conv) return;
    MemFree(conv->inverseTable);
    MemFree(conv->errorRow);
    ConvInit(conv);
}

int ConvSetup(RowConverter* conv, int32_t sourceType, FramePalette* sourcePalette,
              int32_t targetType, FramePalette* targetPalette, int32_t width, int mode) {
    // Lets a converter be set up again without a leak, and leaves it empty when the arguments are
    // refused below.
    ConvDone(conv);
    if (!ValidType(sourceType) || !ValidType(targetType) || width < 0) return 0;
    // A palette format without a palette reads and writes as gray; two of them copy.
    if (sourceType != targetType || sourcePalette != targetPalette) {
        if (sourceType == kPixPalette && !sourcePalette) sourceType = kPixGray;
        if (targetType == kPixPalette && !targetPalette) targetType = kPixGray;
    }
    conv->sourceType = sourceType;
    conv->sourcePalette = sourcePalette;
    conv->targetType = targetType;
    conv->targetPalette = targetPalette;
    conv->width = width;

    const bool toPalette = targetType == kPixPalette;
    bool needsTable = false;
    // For two palette formats the same type is not enough: indices can be copied only if both
    // palettes agree, otherwise each colour has to be matched again.
    if (sourceType == targetType && (!toPalette || PalEqual(sourcePalette, targetPalette))) {
        conv->copySize = PixBytesPerPixel(sourceType);
        conv->routine = CopyRow;
    } else if (toPalette && sourceType == kPix1Bit) {
        // A 1-bit source has only two colours, so two searches here take the place of an inverse
        // table.
        static const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255};
        conv->blackIndex = uint8_t(PalNearestIndex(targetPalette, black));
        conv->whiteIndex = uint8_t(PalNearestIndex(targetPalette, white));
        conv->routine = BitsToPalette;
    } else {
        static const TargetKind kinds[kPixTypeCount] = {kToBits, kToGray, kToDiffuse, kToRgb,
                                                        kToCmyk};
        TargetKind kind = kinds[targetType];
        if (toPalette && mode != kConvDiffuse) kind = kToNearest;
        conv->routine = kRoutines[sourceType][kind];
        needsTable = toPalette;
        if (kind == kToDiffuse) {
            // Three channels for each pixel plus room for two more pixels: a width of 10 needs 36
            // values, or 72 bytes. Zeroing lets the first row start without errors.
            const size_t bytes = (size_t(width) * 3 + 6) * sizeof(int16_t);
            conv->errorRow = static_cast<int16_t*>(MemAllocFlags(bytes, GMEM_ZEROINIT));
            if (!conv->errorRow) {
                ConvDone(conv);
                return 0;
            }
        }
    }
    if (needsTable) {
        conv->inverseTable =
            ConvBuildInverseTable(targetPalette->entries, targetPalette->count, nullptr, nullptr);
        if (!conv->inverseTable) {
            ConvDone(conv);
            return 0;
        }
    }
    return 1;
}

// A converter whose setup failed has no routine, so its rows are skipped and target stays as it
// was.
void ConvRow(RowConverter* conv, const uint8_t* source, uint8_t* target, int y, int n) {
    if (!conv || !conv->routine || !source || !target) return;
    if (n > conv->width) n = conv->width; // the error row holds the width
    if (n > 0) conv->routine(conv, source, target, y, n);
}

namespace {

// The 256-entry palette a converted palette frame gets.
bool FillTargetPalette(ImageFrame* source, FramePalette* palette) {
    if (source->type == kPixPalette && source->palette) {
        std::memcpy(palette->entries, source->palette->entries, sizeof palette->entries);
    } else if (source->type >= kPixPalette) {
        // The cube palette is only a temporary source: its entries are copied into the palette the
        // new frame already has.
        FramePalette* cube = PalCreate332();
        if (!cube) return false;
        std::memcpy(palette->entries, cube->entries, sizeof palette->entries);
        PalFree(cube);
    } else {
        for (int i = 0; i < 256; ++i)
            palette->entries[i][0] = palette->entries[i][1] = palette->entries[i][2] = uint8_t(i);
    }
    palette->count = 256;
    palette->lastIndex = -1;
    return true;
}

} // namespace

ImageFrame* FrameConvertType(ImageFrame* frame, int32_t type, FrameProgressFn progress) {
    if (!frame || !ValidType(type)) return nullptr;
    ImageFrame* result = FrameCreate(type, frame->width, frame->height, frame->dpi);
    if (!result) return nullptr;
    // The entries must be in place before ConvSetup, which builds the inverse table and the
    // nearest black and white from them.
    if (type == kPixPalette && !FillTargetPalette(frame, result->palette)) {
        FrameFree(result);
        return nullptr;
    }
    RowConverter conv;
    ConvInit(&conv);
    if (!ConvSetup(&conv, frame->type, frame->palette, type, result->palette, frame->width,
                   kConvDiffuse)) {
        // The failed setup has already released the converter, so only the new frame is left to
        // free.
        FrameFree(result);
        return nullptr;
    }
    for (int32_t y = 0; y < frame->height; ++y) {
        if (progress) progress(y, frame->height, 0);
        ConvRow(&conv, FrameGetRowRaw(frame, 0, y), FrameGetRowRaw(result, 0, y), y, frame->width);
    }
    ConvDone(&conv);
    return result;
}
