/*
 * Passes data through zlib by way of one static record, so inflating and deflating share the same
 * stream and buffer and can't run at the same time. A begin call allocates the buffer and marks
 * the record open, reads or writes then move the data, and an end, finish or release call closes
 * it again. While inflating, the buffer holds file bytes not yet consumed; while deflating, it
 * holds output not yet written. An error in the middle releases the record first, so the caller
 * can begin again without cleaning up.
 */
#include "codecs/compressed_stream.h"

#include <zlib.h>

#include <cstring>

#include "codecs/tiff_file.h"
#include "core/memory.h"
#include "win/files.h"

namespace {

constexpr int kBufferBytes = 4096;

struct ZState {
    int open = 0;
    z_stream stream{};
    uint8_t* buffer = nullptr;
};

ZState& Z() {
    static ZState state;
    return state;
}

// Gives zlib zeroed memory from the program's own allocator. A null result makes zlib report
// Z_MEM_ERROR, which comes back to the caller as kZsNoMemory.
voidpf Allocate(voidpf, uInt items, uInt size) {
    const size_t bytes = size_t(items) * size;
    void* block = MemAlloc(bytes);
    if (block) std::memset(block, 0, bytes);
    return block;
}

void Release(voidpf, voidpf block) {
    MemFree(block);
}

int CodeOf(int zlibResult) {
    switch (zlibResult) {
    case Z_DATA_ERROR: return kZsBadData;
    case Z_MEM_ERROR: return kZsNoMemory;
    default: return kZsOther;
    }
}

// Allocates the buffer and prepares the stream record; 0 or a code.
int Prepare() {
    ZState& z = Z();
    // A second begin is refused before anything is touched, so the stream already running keeps
    // its buffer and position.
    if (z.open) return kZsBadState;
    z.buffer = static_cast<uint8_t*>(MemAlloc(kBufferBytes));
    if (!z.buffer) return kZsNoMemory;
    // Clearing the record also sets next_in and avail_in, which inflateInit looks at, and drops
    // whatever an earlier stream left there.
    z.stream = z_stream{};
    z.stream.zalloc = Allocate;
    z.stream.zfree = Release;
    return 0;
}

// Completes a begin after zlib's init call. On failure the buffer is given back and open stays 0,
// so a later begin isn't refused.
int Started(int result) {
    ZState& z = Z();
    if (result != Z_OK) {
        MemFree(z.buffer);
        z.buffer = nullptr;
        return result == Z_MEM_ERROR ? kZsNoMemory : kZsOther;
    }
    z.open = 1;
    return 0;
}

bool WriteAll(HFILE handle, const uint8_t* data, int n) {
    return _lwrite(handle, reinterpret_cast<LPCSTR>(data), UINT(n)) == UINT(n);
}

// Writes what the output buffer holds and empties it; false on a short write.
bool FlushOutput(HFILE handle) {
    ZState& z = Z();
    // The bytes held are the part of the buffer no longer free: with avail_out at 4000, 96 bytes
    // are written. Nothing is written for 0, because _lwrite with a zero length sets the file's
    // end at the current position.
    const int held = kBufferBytes - int(z.stream.avail_out);
    if (held > 0 && !WriteAll(handle, z.buffer, held)) return false;
    z.stream.next_out = z.buffer;
    z.stream.avail_out = kBufferBytes;
    return true;
}

} // namespace

int ZsInflateBegin(HFILE) {
    int code = Prepare();
    if (code) return code;
    code = Started(inflateInit(&Z().stream));
    Z().stream.avail_in = 0;
    return code;
}

int ZsInflateRead(HFILE handle, void* buffer, int n) {
    ZState& z = Z();
    if (!z.open) return kZsBadState;
    z.stream.next_out = static_cast<Bytef*>(buffer);
    z.stream.avail_out = uInt(n);
    // Input left in the buffer by one call serves the next, so the file position usually runs
    // ahead of the data handed out. The file must not be read or moved by others between calls.
    while (z.stream.avail_out > 0) {
        if (z.stream.avail_in == 0) {
            int got = TiffRead(handle, z.buffer, kBufferBytes);
            if (got <= 0) {
                ZsInflateRelease();
                return kZsIoError;
            }
            z.stream.next_in = z.buffer;
            z.stream.avail_in = uInt(got);
        }
        int result = inflate(&z.stream, Z_PARTIAL_FLUSH);
        if (result == Z_STREAM_END) {
            // A stream that ends exactly as the buffer fills is a success and stays open until
            // ZsInflateEnd.
            if (z.stream.avail_out == 0) return kZsDone;
            // The data ended before the rows did: the image is cut short.
            ZsInflateRelease();
            return kZsBadData;
        }
        if (result != Z_OK) {
            ZsInflateRelease();
            return CodeOf(result);
        }
    }
    return kZsDone;
}

int ZsInflateEnd(HFILE) {
    if (!Z().open) return kZsBadState;
    return ZsInflateRelease();
}

int ZsInflateRelease() {
    ZState& z = Z();
    int result = inflateEnd(&z.stream);
    MemFree(z.buffer);
    z.buffer = nullptr;
    z.open = 0;
    return result == Z_OK ? kZsDone : kZsOther;
}

int ZsDeflateBegin(HFILE) {
    int code = Prepare();
    if (code) return code;
    code = Started(deflateInit(&Z().stream, Z_DEFAULT_COMPRESSION));
    if (!code) {
        Z().stream.next_out = Z().buffer;
        Z().stream.avail_out = kBufferBytes;
    }
    return code;
}

int ZsDeflateWrite(HFILE handle, const void* data, int n) {
    ZState& z = Z();
    if (!z.open) return kZsBadState;
    if (n <= 0) return kZsDone;
    z.stream.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    z.stream.avail_in = uInt(n);
    // Output is flushed after each deflate call, so the next one starts with the whole buffer free
    // and can't stall for lack of room.
    while (z.stream.avail_in > 0) {
        if (deflate(&z.stream, Z_NO_FLUSH) != Z_OK) {
            ZsDeflateRelease();
            return kZsOther;
        }
        if (z.stream.avail_out < uInt(kBufferBytes) && !FlushOutput(handle)) {
            ZsDeflateRelease();
            return kZsIoError;
        }
    }
    return kZsDone;
}

int ZsDeflateFinish(HFILE handle) {
    ZState& z = Z();
    if (!z.open) return kZsBadState;
    for (;;) {
        int result = deflate(&z.stream, Z_FINISH);
        if (result == Z_STREAM_ERROR) {
            ZsDeflateRelease();
            return kZsOther;
        }
        // This has to be noted before FlushOutput resets avail_out. A full buffer may mean that
        // zlib has more to give, so the loop goes round again; a partly filled one means the
        // stream is complete.
        const bool filled = z.stream.avail_out == 0;
        if (!FlushOutput(handle)) {
            ZsDeflateRelease();
            return kZsIoError;
        }
        if (!filled) break;
    }
    return ZsDeflateRelease();
}

int ZsDeflateRelease() {
    ZState& z = Z();
    // deflateEnd reports an error when data is still pending, so dropping a stream midway gives
    // kZsOther. The error paths above ignore that result and return their own code.
    int result = deflateEnd(&z.stream);
    MemFree(z.buffer);
    z.buffer = nullptr;
    z.open = 0;
    return result == Z_OK ? kZsDone : kZsOther;
}
