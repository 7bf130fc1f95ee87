/*
 * Finds a picture among a module's resources and hands its bytes to the TIFF or the DIB loader.
 * The bitmap functions go through a DIB that lives only for the call and is destroyed whether or
 * not loading worked.
 */
#include "codecs/resource_images.h"

#include "codecs/dib_load.h"
#include "codecs/tiff_reader.h"
#include "core/warnings.h"
#include "image/palette.h"
#include "win/module.h"

namespace {

// Relies on the DIB loader having set biClrUsed and biSizeImage to what the block really holds. A
// 10 x 10 picture of 8 bits with 256 colours and 12-byte rows gives 40 + 1024 + 120 = 1184.
size_t PackedBytes(const DibImage& dib) {
    return sizeof(BITMAPINFOHEADER) + size_t(dib.header->biClrUsed) * 4 + dib.header->biSizeImage;
}

} // namespace

ImageFrame* ResImgLoadTiff(HMODULE module, LPCSTR name) {
    HRSRC resource = module ? FindResource(module, name, "TIFF") : nullptr;
    if (!resource) return nullptr;
    const DWORD size = SizeofResource(module, resource);
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return nullptr;
    // The stream is read within the resource's own size; the caller decides what to show.
    int saveCode = 0;
    // Warnings are off only while decoding; the value returned here is put back afterwards.
    const int warnings = MsgEnableWarnings(0);
    ImageFrame* frame = TiffReadMemory(data, size, -1, &saveCode, 0);
    MsgEnableWarnings(warnings);
    return frame;
}

ImageFrame* ResImgLoadBitmapFrame(HMODULE module, LPCSTR name) {
    DibImage dib;
    DibInit(&dib);
    ImageFrame* frame = nullptr;
    if (DibLoadResource(&dib, module, name, kDibExpandRle8))
        frame = FrameFromPackedDib(dib.block, PackedBytes(dib));
    DibDestroy(&dib);
    return frame;
}

HBITMAP ResImgLoadBitmap(HMODULE module, LPCSTR name) {
    DibImage dib;
    DibInit(&dib);
    HBITMAP bitmap = nullptr;
    if (DibLoadResource(&dib, module, name, kDibExpandRle8))
        bitmap = DibCreateBitmap(&dib, PalGetDisplayPalette());
    DibDestroy(&dib);
    return bitmap;
}

HBITMAP ResImgLoadBitmapById(HMODULE module, int id) {
    // Only the low word can be an integer id: 0x1138A asks for 0x138A.
    return ResImgLoadBitmap(module, MAKEINTRESOURCE(id & 0xFFFF));
}
