/*
 * Saves a document's objects into one file and loads them back. The file holds a header, a
 * directory of equal-sized records and then TIFF streams for the images and masks. ArtWrite checks
 * and collects the objects, and WriteBody reserves the directory, writes the streams and goes back
 * to fill in the records with their offsets. ArtRead lets ReadDirectory create the objects and
 * ReadStreams attach their pixels, and empties the list when either fails.
 */
#include "document/art_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/tiff_reader.h"
#include "codecs/tiff_writer.h"
#include "core/busy.h"
#include "core/files.h"
#include "core/settings_options.h"
#include "core/strings.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/file_replace.h"
#include "document/merge_modes.h"
#include "image/pixel_types.h"
#include "resources/resource.h"
#include "win/files.h"

namespace {

// The smallest record of each layout: version 257 ends before the selected flag, 258 and the
// 41-byte records before the kind.
constexpr uint32_t kRecordNoSelected = 36;
constexpr uint32_t kRecordNoKind = 38;
constexpr uint32_t kRecordShort = 41;
// The sizes follow the order of the fields: 28 bytes of 16-bit values and 8 of offsets make 36,
// selected makes 38, and the kind with the toy number makes 44.
constexpr uint32_t kRecordFull = 44;
// The most image bytes one file may ask for, counted from its records' rectangles at four
// bytes a pixel, so that a small hostile file can't make the reader allocate without end.
constexpr uint64_t kMaxPictureBytes = uint64_t(512) << 20;

std::string Lower(const char* path) {
    std::string lower = path;
    StrToLower(lower.data());
    return lower;
}

bool RoomBytes(const char* path, uint64_t bytes) {
    // The test only compares free space with the request and reserves nothing, so a later write
    // can still fail and is checked by itself.
    const uint64_t free = AppFreeDiskSpace(path);
    if (free >= bytes) return true;
    // The message takes its sizes as int, so larger counts are capped before the cast.
    MsgWarning(IDS_NO_DISK_SPACE, Lower(path).c_str(), int(std::min<uint64_t>(bytes, 0x7FFFFFFF)),
               int(std::min<uint64_t>(free, 0x7FFFFFFF)));
    return false;
}

bool Write(HFILE file, const void* data, size_t n) {
    // A failed write returns HFILE_ERROR and a full disk a smaller count; neither equals n, so
    // both count as failure.
    return _lwrite(file, static_cast<LPCSTR>(data), UINT(n)) == UINT(n);
}

bool Read(HFILE file, void* data, size_t n) {
    // A file that ends inside the block gives a short count and fails too.
    return _lread(file, data, UINT(n)) == UINT(n);
}

bool FitsInt16(const InclusiveRect& r) {
    // The record stores coordinates in 16 bits. Without this test 40000 would be written and come
    // back as -25536.
    auto in = [](int32_t v) { return v >= -32768 && v <= 32767; };
    return in(r.left) && in(r.top) && in(r.right) && in(r.bottom);
}

// Where an object's streams begin.
struct Offsets {
    // 0 stands for no mask, which is unambiguous because the header occupies the start of the
    // file.
    uint32_t image = 0, mask = 0;
};

// The record of one object as written.
void BuildRecord(const PictureObject* o, int32_t fileType, const Offsets& at, uint8_t* record) {
    uint8_t* p = record;
    // An object without prev is written as having no mask, the same condition under which
    // WriteBody leaves out the mask stream. The two must stay in step, or a record would describe
    // a mask that has no stream.
    const MaskImage* mask = o->prev ? o->mask : nullptr;
    ArtPutU16(p, 0);
    ArtPutU16(p, uint16_t(o->rect.left)), ArtPutU16(p, uint16_t(o->rect.top));
    ArtPutU16(p, uint16_t(o->rect.right)), ArtPutU16(p, uint16_t(o->rect.bottom));
    ArtPutU16(p, o->opacity), ArtPutU16(p, uint16_t(o->mergeMode)),
        ArtPutU16(p, uint16_t(o->group));
    ArtPutU16(p, uint16_t(fileType));
    ArtPutU16(p, mask ? uint16_t(mask->inverted) : 0);
    ArtPutU16(p, mask ? uint16_t(mask->bounds.left) : 0);
    ArtPutU16(p, mask ? uint16_t(mask->bounds.top) : 0);
    ArtPutU16(p, mask ? uint16_t(mask->bounds.right) : 0);
    ArtPutU16(p, mask ? uint16_t(mask->bounds.bottom) : 0);
    ArtPutU32(p, at.image), ArtPutU32(p, at.mask);
    ArtPutU16(p, o->selected ? 1 : 0), ArtPutU16(p, uint16_t(o->kind));
    // The fields come to 46 bytes in all, so record must have room for that many. ReadDirectory
    // takes them in the same order, so a change here needs one there.
    ArtPutU32(p, o->toyNumber), ArtPutU16(p, 0);
}

// The writing itself, into a file already made; false after the failure's warning.
bool WriteBody(HFILE file, const char* path, int32_t fileType, int32_t saveCode, int compress,
               const std::vector<PictureObject*>& objects) {
    // ArtWrite has refused more than 65,535 objects, so n fits the 16-bit count in the header.
    const uint32_t n = uint32_t(objects.size());
    uint8_t header[kArtHeaderSize], *p = header;
    ArtPutU16(p, kArtByteOrder), ArtPutU16(p, kArtVersion), ArtPutU16(p, n);
    ArtPutU32(p, kArtRecordSize), ArtPutU32(p, kArtHeaderSize);
    if (!RoomBytes(path, sizeof header)) return false;
    if (!Write(file, header, sizeof header)) return MsgWarning(IDS_WRITE_ERROR, path), false;
    // The directory's place, filled once the streams' offsets are known.
    if (!RoomBytes(path, uint64_t(n) * kArtRecordSize)) return false;
    uint8_t zeros[kArtRecordSize * 64] = {};
    // The zeros go out in blocks of up to 64 records: 100 objects take one write of 64 records and
    // one of 36. This fixes where the first stream begins.
    for (uint32_t left = n * kArtRecordSize; left;) {
        const uint32_t chunk = std::min<uint32_t>(left, sizeof zeros);
        if (!Write(file, zeros, chunk)) return MsgWarning(IDS_WRITE_ERROR, path), false;
        left -= chunk;
    }
    std::vector<Offsets> at(n);
    for (uint32_t i = 0; i < n; ++i) {
        PictureObject* o = objects[i];
        // Seeking by 0 from the current position (origin 1) only reports it. It has to be read
        // before the stream is written, as the record needs the stream's start.
        const LONG here = _llseek(file, 0, 1);
        if (here < 0) return MsgWarning(IDS_WRITE_ERROR, path), false;
        at[i].image = uint32_t(here);
        if (TiffWriteStream(file, path, nullptr, ObjImage(o), nullptr, saveCode, compress) < 0)
            return false;
        BusyNextStep(-1, 0);
        if (o->prev && o->mask) {
            const LONG maskAt = _llseek(file, 0, 1);
            if (maskAt < 0) return MsgWarning(IDS_WRITE_ERROR, path), false;
            at[i].mask = uint32_t(maskAt);
            // Masks are written as grey whatever saveCode the images use, and ReadStreams accepts
            // only grey ones.
            if (TiffWriteStream(file, path, nullptr, UndoImageGet(&o->mask->coverage, 0), nullptr,
                                kSaveGray, compress) < 0)
                return false;
            BusyNextStep(-1, 0);
        }
    }
    // Back to the reserved directory, now that the offsets are known. Writing exactly n records
    // here leaves the streams behind them untouched.
    if (_llseek(file, LONG(kArtHeaderSize), 0) != LONG(kArtHeaderSize))
        return MsgWarning(IDS_WRITE_ERROR, path), false;
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t record[kArtRecordSize];
        BuildRecord(objects[i], fileType, at[i], record);
        if (!RoomBytes(path, kArtRecordSize)) return false;
        if (!Write(file, record, sizeof record)) return MsgWarning(IDS_WRITE_ERROR, path), false;
    }
    return true;
}

// One object of the directory as read, before its streams.
struct Entry {
    // The object belongs to the ObjectList; the entry only points to it, so dropping the entries
    // frees no object.
    PictureObject* object = nullptr;
    int32_t maskInverted = 0;
    InclusiveRect maskBounds{};
    uint32_t imageOffset = 0, maskOffset = 0;
};

int32_t Signed16(uint32_t v) {
    // Narrowing to 16 bits and then widening as signed turns 0xFFFB back into -5.
    return int16_t(uint16_t(v));
}

bool SizeIs(const ImageFrame* f, const InclusiveRect& r) {
    // The edges are inclusive, so a rectangle 0..99 needs a width of 100.
    return f && f->width == r.right - r.left + 1 && f->height == r.bottom - r.top + 1;
}

bool ReadStreams(HFILE file, const char* path, int32_t targetType, int32_t* saveCodeOut,
                 std::vector<Entry>& entries) {
    int pageBytes = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        PictureObject* o = e.object;
        // _llseek takes a signed 32-bit position, so an offset above 0x7FFFFFFF would turn
        // negative.
        if (e.imageOffset > 0x7FFFFFFF ||
            _llseek(file, LONG(e.imageOffset), 0) != LONG(e.imageOffset))
            return false;
        int code = 0;
        ImageFrame* image =
            TiffReadStream(file, path, targetType, &code, 0, nullptr, 0, nullptr, nullptr, nullptr);
        if (!image) return false;
        // The image is attached before it is checked, so a rejected one stays with its object,
        // which ArtRead frees on failure.
        UndoImageInit(&o->image, image);
        BusyNextStep(-1, 0);
        if (!SizeIs(image, o->rect)) return false;
        const int bytes = PixUnpackedBytes(image->type);
        // The first image sets the bytes per pixel that the later ones must match, and its save
        // code is the one reported to the caller.
        if (i == 0) {
            pageBytes = bytes;
            if (saveCodeOut) *saveCodeOut = code;
        } else if (bytes != pageBytes) {
            return false;
        }
        // The first object never gets a mask, even when its record names one, which agrees with
        // the writing side.
        if (!e.maskOffset || i == 0) continue;
        if (e.maskOffset > 0x7FFFFFFF || _llseek(file, LONG(e.maskOffset), 0) != LONG(e.maskOffset))
            return false;
        ImageFrame* coverage =
            TiffReadStream(file, path, kPixGray, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr);
        if (!coverage) return false;
        if (coverage->type != kPixGray || !SizeIs(coverage, o->rect)) {
            // The coverage isn't attached to an object yet, so it has to be freed here.
            FrameFree(coverage);
            return false;
        }
        MaskImage* mask = MaskCreate(coverage, 0, 0, 0, 0);
        if (!mask) {
            MsgWarning(IDS_NO_MEMORY_OPERATION);
            return false;
        }
        mask->inverted = e.maskInverted;
        const InclusiveRect& b = e.maskBounds;
        // The bounds come from the file and may reach past the mask, so they are cut to it: with a
        // coverage 100 wide, a right edge of 120 becomes 99.
        mask->bounds = {std::max(b.left, 0), std::max(b.top, 0),
                        std::min(b.right, coverage->width - 1),
                        std::min(b.bottom, coverage->height - 1)};
        o->mask = mask;
        BusyNextStep(-1, 0);
    }
    return true;
}

// Reads the header and directory; false on anything malformed.
bool ReadDirectory(HFILE file, std::vector<Entry>& entries, ObjectList* out) {
    uint8_t header[kArtHeaderSize];
    if (!Read(file, header, sizeof header)) return false;
    const uint8_t* p = header;
    const uint32_t order = ArtGetU16(p), version = ArtGetU16(p), n = ArtGetU16(p);
    // Only the low 16 bits of the record size count, which also limits the record buffer to 65,535
    // bytes.
    const uint32_t recordSize = ArtGetU32(p) & 0xFFFF, directory = ArtGetU32(p);
    if (order != 0x4949 && order != 0x4D4D) return false;
    if (n == 0) return false;
    const bool hasSelected = version != 257;
    // A version 259 file with 41-byte records is read without the kind and toy number, so 38 bytes
    // are enough for it.
    const bool hasKind = version >= 259 && recordSize != kRecordShort;
    const uint32_t least = hasKind ? kRecordFull : hasSelected ? kRecordNoKind : kRecordNoSelected;
    // Records longer than needed are accepted: they are read whole, which keeps the file position
    // on the next record, and their extra bytes are ignored.
    if (recordSize < least) return false;
    if (directory > 0x7FFFFFFF || _llseek(file, LONG(directory), 0) != LONG(directory))
        return false;
    std::vector<uint8_t> record(recordSize);
    uint64_t pictureBytes = 0;
    const int noUndo = CfgOptions().noUndo;
    for (uint32_t i = 0; i < n; ++i) {
        if (!Read(file, record.data(), recordSize)) return false;
        p = record.data();
        const uint32_t skip = ArtGetU16(p);
        InclusiveRect rect;
        rect.left = Signed16(ArtGetU16(p)), rect.top = Signed16(ArtGetU16(p));
        rect.right = Signed16(ArtGetU16(p)), rect.bottom = Signed16(ArtGetU16(p));
        const uint32_t opacity = ArtGetU16(p), merge = ArtGetU16(p);
        const int32_t group = Signed16(ArtGetU16(p));
        ArtGetU16(p); // the file type, not read back
        Entry e;
        e.maskInverted = ArtGetU16(p) ? 1 : 0;
        e.maskBounds.left = Signed16(ArtGetU16(p)), e.maskBounds.top = Signed16(ArtGetU16(p));
        e.maskBounds.right = Signed16(ArtGetU16(p)), e.maskBounds.bottom = Signed16(ArtGetU16(p));
        e.imageOffset = ArtGetU32(p), e.maskOffset = ArtGetU32(p);
        // Fields that the layout lacks become 0 and are not read from the record, since the cursor
        // could pass its end.
        const uint32_t selected = hasSelected ? ArtGetU16(p) : 0;
        const uint32_t kind = hasKind ? ArtGetU16(p) : 0;
        const uint32_t toy = hasKind ? ArtGetU32(p) & 0xFFFF : 0;
        // Equal edges are valid and mean one pixel. The opacity must be checked here because it is
        // narrowed to 8 bits below.
        if (rect.right < rect.left || rect.bottom < rect.top || opacity > 255 ||
            merge >= uint32_t(kMergeModeCount) || kind > uint32_t(kObjectText))
            return false;
        // The first object must start at 0, 0.
        if (i == 0 && (rect.left != 0 || rect.top != 0)) return false;
        // The first factor is widened to 64 bits so that the product can't overflow. An object of
        // 8192 by 8192 counts 268,435,456 bytes, so two of them just reach the limit and a third
        // is refused before it is created.
        pictureBytes += uint64_t(rect.right - rect.left + 1) * (rect.bottom - rect.top + 1) * 4;
        if (pictureBytes > kMaxPictureBytes) return false;
        // The object starts without an image; ReadStreams supplies it later.
        PictureObject* o = ObjCreate(0, nullptr, nullptr, &rect, noUndo);
        if (!o) {
            MsgWarning(IDS_NO_MEMORY_OPERATION);
            return false;
        }
        o->skipWord = int32_t(skip);
        o->opacity = uint8_t(opacity);
        o->mergeMode = int32_t(merge);
        o->group = int16_t(group);
        o->selected = selected ? 1 : 0;
        o->kind = int16_t(kind);
        o->toyNumber = toy;
        // Appending at once puts the object in the caller's list, so a bad record further on still
        // gets it freed by ArtRead. It also keeps the objects in directory order.
        ObjListAppend(out, o);
        e.object = o;
        entries.push_back(e);
    }
    return true;
}

} // namespace

// The cursor is taken by reference and moves on by two bytes, so calls in a row lay fields out one
// after another. The low byte goes first: 0x0102 is stored as 02 01. Bits above the low 16 are
// dropped.
void ArtPutU16(uint8_t*& cursor, uint32_t value) {
    *cursor++ = uint8_t(value), *cursor++ = uint8_t(value >> 8);
}

void ArtPutU32(uint8_t*& cursor, uint32_t value) {
    ArtPutU16(cursor, value & 0xFFFF), ArtPutU16(cursor, value >> 16);
}

// The caller must make sure that two bytes are left, as the cursor carries no end.
uint32_t ArtGetU16(const uint8_t*& cursor) {
    const uint32_t v = cursor[0] | uint32_t(cursor[1]) << 8;
    cursor += 2;
    return v;
}

uint32_t ArtGetU32(const uint8_t*& cursor) {
    const uint32_t low = ArtGetU16(cursor);
    // The halves are read in separate statements because the low one comes first in the file and
    // each read moves the cursor.
    return low | ArtGetU16(cursor) << 16;
}

void ArtFreeList(ObjectList* list) {
    if (!list) return;
    while (PictureObject* o = list->first) {
        // Unlinking comes before freeing, because it takes o off the list and so lets the loop go
        // on to the next object.
        ObjListUnlink(list, o);
        ObjFree(o);
    }
    *list = ObjectList{};
}

int ArtWrite(PictureDoc* doc, const char* path, int32_t fileType, int32_t saveCode, int compress) {
    if (!doc || !path) return -1;
    std::vector<PictureObject*> objects;
    int streams = 0;
    // The objects are checked before the file is touched, so one that can't be stored leaves an
    // existing file as it was.
    for (PictureObject* o = DocNextObject(doc, nullptr, 1, 0); o; o = DocNextObject(doc, o, 1, 0)) {
        if (!FitsInt16(o->rect) || !ObjImage(o)) {
            MsgWarning(IDS_WRITE_ERROR, path);
            return -1;
        }
        objects.push_back(o);
        // This counts the streams WriteBody will write, with the same mask condition, so that the
        // progress steps add up.
        streams += 1 + (o->prev && o->mask ? 1 : 0);
    }
    // The count is stored in 16 bits, and ReadDirectory refuses a file without objects.
    if (objects.empty() || objects.size() > 0xFFFF) {
        MsgWarning(IDS_WRITE_ERROR, path);
        return -1;
    }
    // A write-protected picture is not replaced.
    if (FileExists(path) && !FileCheckAccess(path, 2)) {
        MsgWarning(IDS_WRITE_PROTECTED, path);
        return -1;
    }
    FileReplace replace;
    // This has to come before _lcreat, which empties a file that already exists.
    if (!FileReplaceBegin(&replace, path)) return -1;
    const HFILE file = _lcreat(path, 0);
    if (file == HFILE_ERROR) {
        MsgWarning(IDS_CANNOT_CREATE_FILE, path);
        FileReplaceEnd(&replace, 0);
        return -1;
    }
    BusyBegin(streams, 0);
    const bool ok = WriteBody(file, path, fileType, saveCode, compress, objects);
    // The file is closed before FileReplaceEnd, so that no open handle is left on it while the
    // replacement is settled.
    _lclose(file);
    FileReplaceEnd(&replace, ok);
    BusyEnd();
    return ok ? 0 : -1;
}

int ArtRead(const char* path, int32_t targetType, int32_t* saveCodeOut, ObjectList* out) {
    if (!out) return 0;
    // The list is emptied before the path is looked at, so its old objects are gone even when the
    // read fails. It must be a valid list on entry, as its links are followed.
    ArtFreeList(out);
    if (!path) return 0;
    const HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) {
        MsgWarning(IDS_FILE_NOT_FOUND, path);
        return 0;
    }
    std::vector<Entry> entries;
    bool ok = ReadDirectory(file, entries, out);
    if (ok) {
        int steps = 0;
        // The number of streams is known only once the directory has been read, so the progress
        // starts here.
        for (const Entry& e : entries) steps += 1 + (e.maskOffset ? 1 : 0);
        BusyBegin(steps, 0);
        ok = ReadStreams(file, path, targetType, saveCodeOut, entries);
        BusyEnd();
    }
    _lclose(file);
    if (ok) return 1;
    // A failed read may have left objects with only part of their pixels, so the caller gets an
    // empty list instead.
    ArtFreeList(out);
    // A failure that gave its own warning, such as lack of memory, is followed by this one too.
    MsgWarning(IDS_READ_ERROR, path);
    return 0;
}
