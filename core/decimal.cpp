#include "core/decimal.h"

#include "win/win32.h"

char DecimalSeparator() {
    static const char separator = [] {
        char text[4] = {};
        GetProfileString("intl", "sDecimal", ".", text, sizeof text);
        return text[0] ? text[0] : '.';
    }();
    return separator;
}
