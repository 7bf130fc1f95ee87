// Reading a frame's whole pixel block from an open file.
#include <algorithm>
#include <cstring>

#include "core/rows.h"
#include "image/frame.h"
#include "win/files.h"

int FrameReadRaw(ImageFrame* frame, HFILE file, int invert, FrameProgressFn progress) {
    if (!frame) return 0;
    // The whole block is replaced: a pending unpacked row would only overwrite new pixels.
    frame->unpackedRow = -1;
    const int64_t rowBytes = frame->rowBytes;
    const int32_t chunkRows = int32_t(std::max<int64_t>(1, 0x100000 / rowBytes));
    const int totalKb = int(rowBytes * frame->height / 1024);
    int doneKb = 0;
    for (int32_t y = 0; y < frame->height; y += chunkRows) {
        const int32_t rows = std::min(chunkRows, frame->height - y);
        const UINT bytes = UINT(rows * rowBytes);
        doneKb += int(bytes / 1024);
        if (progress && progress(doneKb, totalKb, 1)) return -3;
        uint8_t* chunk = frame->pixels + y * rowBytes;
        const UINT read = _lread(file, chunk, bytes);
        if (read == UINT(HFILE_ERROR) || read < bytes) return -1;
        if (invert) RowInvert(chunk, int(bytes));
    }
    std::memset(frame->rowFilled, 1, size_t(frame->height));
    return frame->height;
}
