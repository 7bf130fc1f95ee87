// Windows-1252 text and UTF-8, where the layer meets the host.
#include "internal/codepage.h"
#include "win/layer.h"

namespace winlayer {

// Converts between Windows-1252 and UTF-8 one character at a time through the codepage functions;
// a null input gives an empty string.
std::string Utf8FromAnsi(const char* ansi) {
    std::string out;
    if (!ansi) return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(ansi); *p; ++p)
        codepage::AppendUtf8(out, codepage::CodePointOf1252(*p));
    return out;
}

std::string AnsiFromUtf8(const std::string& utf8) {
    std::string out;
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t c;
        // -1 marks a sequence that can't be decoded; like a character without a Windows-1252 byte,
        // it comes out as '?'.
        int b = codepage::DecodeUtf8(utf8, i, c) ? codepage::Byte1252Of(c) : -1;
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

} // namespace winlayer
