// Saving and opening a 5-object ".art" picture: a 480x360 RGB page (a flat drawing) with four
// stickers, two of them masked, written compressed and read back. Beside it in the same run:
// memcpy of every object's rows and masks, and the TIFF writer and reader doing the same streams
// as separate files ("of_tiff_streams": the container's cost over the streams alone).
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"

#include "codecs/tiff_header.h"
#include "codecs/tiff_reader.h"
#include "codecs/tiff_writer.h"
#include "core/warnings.h"
#include "document/art_file.h"
#include "document/doc_objects.h"
#include "win/layer.h"

namespace {

// Picture builds the document in memory and flattens its images and masks into one list of frames,
// which drives the memcpy reference, the separate TIFF streams and the pixel count alike. Both
// cases go through the same temporary folder. The open case writes the picture and the streams
// during its set-up, because its timed work and its reference only read them.
constexpr int kWidth = 480, kHeight = 360;

// The static is filled on the first call, so later calls return the same folder and readers find
// what writers left there.
std::string Folder() {
    static std::string folder = [] {
        char name[] = "/tmp/daubel-bench-art-XXXXXX";
        return std::string(mkdtemp(name));
    }();
    return folder;
}

// Colours one 40x30 cell in four, along diagonals, and leaves the rest white. With seed 1 and y =
// 0, x from 120 to 159 gives 3 + 0 + 1 = 4, whose low two bits are 0, so that cell gets the colour
// (40, 180, 225).
ImageFrame* Drawing(int w, int h, int seed) {
    ImageFrame* f = FrameCreate(kPixRgb, w, h, 75);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = FrameGetRowRaw(f, 0, y);
        for (int x = 0; x < w; ++x) {
            const bool shape = ((x / 40 + y / 30 + seed) & 3) == 0;
            row[3 * x] = shape ? uint8_t(40 * seed) : 255;
            row[3 * x + 1] = shape ? 180 : 255;
            row[3 * x + 2] = shape ? uint8_t(255 - 30 * seed) : 255;
        }
    }
    return f;
}

// The picture and every frame it holds, for the streams and memcpy references.
struct Picture {
    PictureDoc doc{};
    std::vector<ImageFrame*> frames;
    std::vector<uint8_t> scratch;
    Picture() {
        DocAddPageObject(&doc, Drawing(kWidth, kHeight, 0), nullptr, nullptr);
        // Edges are inclusive: 20 to 179 is 160 pixels wide. The third sticker hangs over the left
        // and bottom edges of the page, the fourth over the right.
        const InclusiveRect rects[] = {
            {20, 20, 179, 139}, {200, 40, 319, 199}, {-30, 250, 89, 389}, {380, 10, 519, 129}};
        for (int i = 0; i < 4; ++i) {
            const InclusiveRect& r = rects[i];
            const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
            MaskImage* mask = nullptr;
            if (i & 1) {
                mask = MaskCreate(nullptr, w, h, 0, 0);
                // Full coverage inside a disc about the centre, none outside. For the 120x160
                // sticker the limit is 120 * 160 / 5 = 3840, a radius of nearly 62, so the disc is
                // slightly cut at the left and right.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        FrameGetPixelPtr(mask->coverage.image, x, y, 1)[0] =
                            (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < w * h / 5 ? 255
                                                                                              : 0;
                mask->bounds = {0, 0, w - 1, h - 1};
            }
            ObjListAppend(&doc.objects, ObjCreate(1, Drawing(w, h, i + 1), mask, &r, 1));
        }
        doc.width = kWidth, doc.height = kHeight;
        // The frames are borrowed from the objects and stay valid until the destructor deletes
        // those. A mask follows its object's image, so five images and two masks give seven
        // entries.
        for (PictureObject* o = doc.objects.first; o; o = o->next) {
            frames.push_back(ObjImage(o));
            if (o->mask) frames.push_back(o->mask->coverage.image);
        }
        size_t bytes = 0;
        for (ImageFrame* f : frames) bytes += size_t(f->rowBytes) * f->height;
        scratch.resize(bytes);
    }
    ~Picture() { DocDeleteObjects(&doc, nullptr, 0); }
    // A copy would share the object list, and both destructors would delete it.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    // The returned work captures this, so the Picture has to outlive it; the cases put their
    // shared pointer in keep.
    bench::Work Memcpy() {
        return [this] {
            uint8_t* to = scratch.data();
            for (ImageFrame* f : frames)
                for (int y = 0; y < f->height; ++y, to += f->rowBytes)
                    std::memcpy(to, FrameGetRowRaw(f, 0, y), size_t(f->rowBytes));
            benchmark::ClobberMemory();
        };
    }
    std::string StreamPath(size_t i) const {
        return winlayer::WinPathFromHost(Folder() + "/stream" + std::to_string(i) + ".tif");
    }
    void WriteStreams() {
        for (size_t i = 0; i < frames.size(); ++i)
            TiffWriteFile(StreamPath(i).c_str(), nullptr, frames[i], nullptr,
                          frames[i]->type == kPixGray ? kSaveGray : kSaveRgb, 1);
    }
    // Needs an earlier WriteStreams with the same frames, since the index alone names the file.
    // Each frame read is freed at once, so repeated runs don't pile up.
    void ReadStreams() {
        for (size_t i = 0; i < frames.size(); ++i)
            FrameFree(TiffReadFile(StreamPath(i).c_str(), -1, nullptr, 0));
    }
};

} // namespace

int main(int argc, char** argv) {
    const std::string path = winlayer::WinPathFromHost(Folder() + "/five.art");
    bench::AddCase("Save/5objects/compressed", [path] {
        MsgEnableWarnings(0);
        auto p = std::make_shared<Picture>();
        bench::Comparison c;
        c.keep = {p};
        c.work = [p, path] { ArtWrite(&p->doc, path.c_str(), 1980, kSaveRgb, 1); };
        c.references.push_back({"memcpy", p->Memcpy()});
        c.references.push_back({"tiff_streams", [p] { p->WriteStreams(); }});
        // Counts three bytes as one pixel over all frames, so a mask's one-byte samples weigh a
        // third of a pixel each.
        c.pixels = int64_t(p->scratch.size() / 3);
        return c;
    });
    bench::AddCase("Open/5objects/compressed", [path] {
        MsgEnableWarnings(0);
        auto p = std::make_shared<Picture>();
        ArtWrite(&p->doc, path.c_str(), 1980, kSaveRgb, 1);
        p->WriteStreams();
        bench::Comparison c;
        c.keep = {p};
        c.work = [path] {
            ObjectList list{};
            ArtRead(path.c_str(), -1, nullptr, &list);
            ArtFreeList(&list);
        };
        c.references.push_back({"memcpy", p->Memcpy()});
        c.references.push_back({"tiff_streams", [p] { p->ReadStreams(); }});
        c.pixels = int64_t(p->scratch.size() / 3);
        return c;
    });
    return bench::Main(argc, argv);
}
