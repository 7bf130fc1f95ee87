// wsprintf and its bounded form: Windows' own small formatter, without floating point.
#include <cstring>

#include "win/strings.h"

namespace {

// Turns a format string and its arguments into text in the caller's buffer, cutting what does not
// fit. The public functions differ in where the size comes from and how a cut is reported, and all
// end in format, which parses one specifier at a time into a Spec and hands it to putField,
// directly or through putNumber. The characters go out through one Sink, which counts them and
// remembers a cut.
constexpr int kWsprintfLimit = 1024; // Windows' buffer limit, NUL included

struct Sink {
    char* out;
    int room; // characters that fit before the NUL
    int used = 0;
    bool cut = false;

    void put(char c) {
        // used never passes room, so one place is left for the NUL that format writes last. What
        // does not fit only sets cut, so the count is of characters stored, not of those wanted.
        if (used < room)
            out[used++] = c;
        else
            cut = true;
    }
    void repeat(char c, int n) {
        for (int i = 0; i < n; ++i) put(c);
    }
};

struct Spec {
    bool left = false, zero = false, alternate = false;
    int width = 0;
    int precision = -1;
    bool wide64 = false;
    bool half = false; // 'h': the argument is a short
};

// At most one of the three pads is written. Zeros go after the prefix so that a sign stays in
// front: width 6 with zero set, prefix "-" and body "42" give a pad of 3 and the text -00042.
void putField(Sink& s, const Spec& spec, const char* prefix, const char* body, int bodyLength) {
    int prefixLength = static_cast<int>(std::strlen(prefix));
    int pad = spec.width - prefixLength - bodyLength;
    if (pad < 0) pad = 0;
    if (!spec.left && !spec.zero) s.repeat(' ', pad);
    for (const char* p = prefix; *p; ++p) s.put(*p);
    if (!spec.left && spec.zero) s.repeat('0', pad);
    for (int i = 0; i < bodyLength; ++i) s.put(body[i]);
    if (spec.left) s.repeat(' ', pad);
}

void putNumber(Sink& s, Spec spec, uint64_t magnitude, bool negative, int base, bool capitals) {
    char digits[32];
    int n = 0;
    const char* set = capitals ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits come out lowest first and are turned round below. The loop body runs once even for 0,
    // so that zero has a digit.
    do {
        digits[n++] = set[magnitude % static_cast<unsigned>(base)];
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude);
    char body[128];
    int length = 0;
    // Capped so that the leading zeros fit in body; precision 5 with 42 gives 00042.
    int precision = spec.precision > 100 ? 100 : spec.precision;
    for (int i = n; i < precision; ++i) body[length++] = '0';
    while (n) body[length++] = digits[--n];
    // Zero with an explicit precision of 0 has no digits, though the prefix and width still apply.
    if (spec.precision == 0 && length == 1 && body[0] == '0') length = 0;
    if (spec.precision >= 0) spec.zero = false;
    const char* prefix = negative ? "-" : "";
    if (spec.alternate && base == 16) prefix = capitals ? "0X" : "0x";
    putField(s, spec, prefix, body, length);
}

// Formats into out (room characters and a NUL); returns the length and whether it was cut.
int format(char* out, int room, const char* f, va_list args, bool& cut) {
    Sink s{out, room};
    while (f && *f) {
        if (*f != '%') {
            s.put(*f++);
            continue;
        }
        ++f;
        Spec spec;
        for (;; ++f) {
            if (*f == '-')
                spec.left = true;
            else if (*f == '0')
                spec.zero = true;
            else if (*f == '#')
                spec.alternate = true;
            else
                break;
        }
        // Digits stop counting once the width reaches 10000, so it stays below 100000 and cannot
        // overflow; the rest are still skipped.
        for (; *f >= '0' && *f <= '9'; ++f)
            if (spec.width < 10000) spec.width = spec.width * 10 + (*f - '0');
        if (*f == '.') {
            spec.precision = 0;
            for (++f; *f >= '0' && *f <= '9'; ++f)
                if (spec.precision < 10000) spec.precision = spec.precision * 10 + (*f - '0');
        }
        if (*f == 'l') {
            ++f;
        } else if (*f == 'h') {
            spec.half = true;
            ++f;
        } else if (f[0] == 'I' && f[1] == '6' && f[2] == '4') {
            spec.wide64 = true;
            f += 3;
        }
        char type = *f;
        // A format that ends inside a specifier stops here, before f could step past the NUL.
        if (!type) break;
        ++f;
        switch (type) {
        case 'd':
        case 'i': {
            int64_t v = spec.wide64 ? va_arg(args, int64_t) : va_arg(args, int32_t);
            if (spec.half) v = static_cast<int16_t>(v);
            // Negated as unsigned, because the most negative int64_t has no positive counterpart.
            uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
            putNumber(s, spec, magnitude, v < 0, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            uint64_t v = spec.wide64 ? va_arg(args, uint64_t) : va_arg(args, uint32_t);
            if (spec.half) v = static_cast<uint16_t>(v);
            putNumber(s, spec, v, false, type == 'u' ? 10 : 16, type == 'X');
            break;
        }
        case 'c':
        case 'C': {
            char c = static_cast<char>(va_arg(args, int));
            spec.zero = false;
            putField(s, spec, "", &c, 1);
            break;
        }
        case 's':
        case 'S': {
            const char* text = va_arg(args, const char*);
            if (!text) text = "(null)";
            int length = 0;
            while (text[length] && (spec.precision < 0 || length < spec.precision)) ++length;
            spec.zero = false;
            putField(s, spec, "", text, length);
            break;
        }
        default: s.put(type); break; // "%%" and unknown specifiers print the character
        }
    }
    out[s.used] = '\0';
    cut = s.cut;
    return s.used;
}

} // namespace

int wvsprintf(LPSTR out, LPCSTR format_, va_list args) {
    if (!out) return 0;
    bool cut;
    return format(out, kWsprintfLimit - 1, format_, args, cut);
}

int wsprintf(LPSTR out, LPCSTR format_, ...) {
    va_list args;
    va_start(args, format_);
    int n = wvsprintf(out, format_, args);
    va_end(args);
    return n;
}

// Returns -1 when the text was cut, though out then still holds the part that fit and its NUL;
// wvsprintf returns the stored length either way.
int wvnsprintf(LPSTR out, int size, LPCSTR format_, va_list args) {
    if (!out || size <= 0) return -1;
    bool cut;
    int n = format(out, size - 1, format_, args, cut);
    return cut ? -1 : n;
}

int wnsprintf(LPSTR out, int size, LPCSTR format_, ...) {
    va_list args;
    va_start(args, format_);
    int n = wvnsprintf(out, size, format_, args);
    va_end(args);
    return n;
}
