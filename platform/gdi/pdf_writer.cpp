// The PDF writer of printer DCs: one image XObject and one content stream a page.
#include "platform/gdi/pdf_writer.h"

#include <zlib.h>

#include <cstdio>

namespace gdi {

// Compresses page images row by row and puts the finished pages together as one PDF file in
// memory. PdfBeginRaster opens a stream, PdfAddRow feeds it the rows in order, and PdfEndRaster
// finishes it and moves the bytes into a PdfPage; PdfDropRaster gives a stream up early.
// PdfDocument then writes the pages, whose paper and image placement the caller has filled in, and
// notes the offset of each object for the table at the end.
struct PdfRasterStream {
    z_stream z{};
    int width = 0, height = 0;
    std::vector<uint8_t> out;
    std::vector<uint8_t> row;
};

namespace {

// Runs deflate until it has no more to give. A full buffer means that more may wait: 20000 bytes
// of output take one pass of 16384 and one of 3616. With Z_FINISH only Z_STREAM_END ends the loop
// well.
bool pump(PdfRasterStream& s, int flush) {
    uint8_t buffer[16384];
    do {
        s.z.next_out = buffer;
        s.z.avail_out = sizeof buffer;
        int r = deflate(&s.z, flush);
        // Z_BUF_ERROR is let through: zlib returns it when a call can make no progress, as after a
        // pass that just filled the buffer.
        if (r == Z_STREAM_ERROR) return false;
        s.out.insert(s.out.end(), buffer, buffer + (sizeof buffer - s.z.avail_out));
        if (flush == Z_FINISH && r == Z_STREAM_END) return true;
    } while (s.z.avail_out == 0 || (flush == Z_FINISH));
    return true;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    // The loop above stops at the point, so zeros of the whole part survive: 100.0000 becomes 100,
    // and 0.5000 becomes 0.5.
    if (s.back() == '.') s.pop_back();
    return s;
}

// A PDF literal string: parentheses and backslashes escaped, other bytes below 32 dropped.
std::string literal(const std::string& text) {
    std::string s = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') s += '\\';
        // The cast keeps bytes from 128 up, which would be negative where char is signed.
        if (static_cast<unsigned char>(c) >= 32) s += c;
    }
    return s + ")";
}

} // namespace

PdfRasterStream* PdfBeginRaster(int width, int height) {
    auto* s = new PdfRasterStream;
    // Level 1 is zlib's fastest. On success the caller owns the stream and must end it with
    // PdfEndRaster or PdfDropRaster.
    if (deflateInit(&s->z, 1) != Z_OK) {
        delete s;
        return nullptr;
    }
    s->width = width;
    s->height = height;
    s->row.resize(size_t(width) * 3);
    return s;
}

bool PdfAddRow(PdfRasterStream* s, const uint32_t* row) {
    for (int x = 0; x < s->width; ++x) {
        // Turns a pixel 0xRRGGBB into the bytes R, G, B that DeviceRGB expects: 0x336699 becomes
        // 33 66 99.
        s->row[size_t(x) * 3] = uint8_t(row[x] >> 16);
        s->row[size_t(x) * 3 + 1] = uint8_t(row[x] >> 8);
        s->row[size_t(x) * 3 + 2] = uint8_t(row[x]);
    }
    s->z.next_in = s->row.data();
    s->z.avail_in = uInt(s->row.size());
    // The row buffer is used again for the next row, so deflate must have taken all of it by now.
    return pump(*s, Z_NO_FLUSH) && s->z.avail_in == 0;
}

// Frees the stream whether or not it succeeds, so the caller must not use or drop it afterwards.
// On failure the page is left as it was.
bool PdfEndRaster(PdfRasterStream* s, PdfPage& page) {
    s->z.next_in = nullptr;
    s->z.avail_in = 0;
    bool ok = pump(*s, Z_FINISH);
    if (ok) {
        page.pixelsWide = s->width;
        page.pixelsHigh = s->height;
        page.compressed.swap(s->out);
    }
    PdfDropRaster(s);
    return ok;
}

void PdfDropRaster(PdfRasterStream* s) {
    if (!s) return;
    deflateEnd(&s->z);
    delete s;
}

std::string PdfDocument(const std::vector<PdfPage>& pages, const std::string& title) {
    // The bytes above 127 in the second line tell tools that the file is binary.
    std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets; // of objects 1, 2, ...
    // Notes where object n starts, so it must be called right before the object's text is added.
    auto begin = [&](size_t n) {
        if (offsets.size() < n) offsets.resize(n);
        offsets[n - 1] = file.size();
        file += std::to_string(n) + " 0 obj\n";
    };
    // 1 catalog, 2 page tree, 3 information, then three objects a page: page, content, image.
    const size_t count = pages.size();
    begin(1);
    file += "<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    begin(2);
    file += "<< /Type /Pages /Count " + std::to_string(count) + " /Kids [";
    for (size_t i = 0; i < count; ++i)
        file.append(" ").append(std::to_string(4 + 3 * i)).append(" 0 R");
    file += " ] >>\nendobj\n";
    begin(3);
    file += "<< /Title " + literal(title) + " /Producer (Daubel) >>\nendobj\n";
    for (size_t i = 0; i < count; ++i) {
        const PdfPage& p = pages[i];
        // Page 0 gets objects 4, 5 and 6, page 1 gets 7, 8 and 9; the Kids list above uses the
        // same formula.
        const size_t page = 4 + 3 * i, content = page + 1, image = page + 2;
        begin(page);
        file += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(p.paperWidth) + " " +
                number(p.paperHeight) + "] /Resources << /XObject << /Im0 " +
                std::to_string(image) + " 0 R >> >> /Contents " + std::to_string(content) +
                " 0 R >>\nendobj\n";
        // The matrix stretches the image's unit square to its size and moves it. PDF counts y from
        // the bottom, so the top offset is turned round: paper height 792, imageY 36 and image
        // height 720 give 36.
        const std::string draw =
            "q " + number(p.imageWidth) + " 0 0 " + number(p.imageHeight) + " " + number(p.imageX) +
            " " + number(p.paperHeight - p.imageY - p.imageHeight) + " cm /Im0 Do Q\n";
        begin(content);
        file += "<< /Length " + std::to_string(draw.size()) + " >>\nstream\n" + draw +
                "endstream\nendobj\n";
        begin(image);
        file += "<< /Type /XObject /Subtype /Image /Width " + std::to_string(p.pixelsWide) +
                " /Height " + std::to_string(p.pixelsHigh) +
                " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode /Length " +
                std::to_string(p.compressed.size()) + " >>\nstream\n";
        // Added with its length, since the compressed data may hold zero bytes. The line break
        // after it is not part of Length.
        file.append(reinterpret_cast<const char*>(p.compressed.data()), p.compressed.size());
        file += "\nendstream\nendobj\n";
    }
    const size_t xref = file.size();
    // The count is one more than the objects written, for the free entry of object 0: two pages
    // make 9 objects and 10 entries.
    file += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t o : offsets) {
        char line[24];
        // Each entry must be exactly 20 bytes, the space before the line break included, because
        // readers find an entry by multiplying.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
        file += line;
    }
    file += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
            " /Root 1 0 R /Info 3 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
}

} // namespace gdi
