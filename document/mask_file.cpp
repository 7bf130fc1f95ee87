// Masks as files, through the TIFF reader and writer; their own warnings give way to the mask's.
#include "document/mask_file.h"

#include "codecs/tiff_header.h"
#include "codecs/tiff_reader.h"
#include "codecs/tiff_writer.h"
#include "core/warnings.h"
#include "resources/resource.h"
#include "win/win32.h"

// Carries a mask's coverage to a gray TIFF and back. Each direction turns the codec's warnings
// off, puts the earlier setting back and then issues its own warning, so the order matters: a
// message raised before the setting returns would fall under the same silence.
int MaskSave(const char* path, MaskImage* mask, int boundsOnly) {
    if (!path || !mask || !mask->coverage.image) return 0;
    InclusiveRect bounds;
    const InclusiveRect* part = nullptr;
    // Empty bounds leave part null, which writes the whole coverage.
    if (boundsOnly && MaskBounds(mask, &bounds) && !RectIsEmpty(&bounds)) part = &bounds;
    const int before = MsgEnableWarnings(0);
    const int result = TiffWriteFile(path, nullptr, mask->coverage.image, part, kSaveGray, 0);
    MsgEnableWarnings(before);
    if (result == 0) return 1;
    MsgWarning(IDS_WRITE_ERROR, path);
    return 0;
}

MaskImage* MaskLoad(const char* path) {
    if (!path) return nullptr;
    const int before = MsgEnableWarnings(0);
    ImageFrame* frame = TiffReadFile(path, kPixGray, nullptr, 0);
    MsgEnableWarnings(before);
    if (!frame) {
        const bool exists = GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
        MsgWarning(exists ? IDS_MASK_READ_ERROR : IDS_FILE_NOT_FOUND, path);
        return nullptr;
    }
    MaskImage* mask = MaskCreate(frame, 0, 0, 0, 0);
    // The new mask takes the frame over only when it is made, so on failure the frame is still
    // owned here.
    if (!mask) {
        FrameFree(frame);
        MsgWarning(IDS_NO_MEMORY_OPERATION);
    }
    return mask;
}
