// Text of scripts: source bytes to UTF-16 and UTF-16 to the module's narrow text.
#include "internal/codepage.h"
#include "rcc.h"

namespace rcc {
namespace {

void appendUtf16(std::u16string& out, char32_t c) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}

} // namespace

std::u16string Utf16FromSource(const std::string& bytes) {
    std::u16string out;
    size_t i = 0;
    char32_t c;
    while (i < bytes.size()) {
        if (!codepage::DecodeUtf8(bytes, i, c)) {
            // Not UTF-8: the script is Windows-1252 text.
            out.clear();
            for (unsigned char b : bytes)
                out += static_cast<char16_t>(codepage::CodePointOf1252(b));
            return out;
        }
        appendUtf16(out, c);
    }
    return out;
}

std::string Ansi(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        int b = codepage::Byte1252Of(c);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        }
        codepage::AppendUtf8(out, c);
    }
    return out;
}

std::u16string Upper(const std::u16string& text) {
    std::u16string out = text;
    for (char16_t& c : out) {
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c -= 32;
    }
    return out;
}

bool ResKey::operator<(const ResKey& o) const {
    // The order of a resource directory: string names first, in ordinal order, then ids.
    if (isString != o.isString) return isString;
    return isString ? text < o.text : id < o.id;
}

void Fail(const std::string& file, int line, const std::string& message) {
    throw Failure{file + ":" + std::to_string(line) + ": " + message};
}

} // namespace rcc
