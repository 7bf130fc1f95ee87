// The decimal separator of the user's settings, read on first use and kept for the run.
#include "core/decimal.h"

#include "win/profile.h"

char DecimalSeparator() {
    static const char separator = [] {
        char text[8] = "";
        GetProfileString("intl", "sDecimal", ".", text, sizeof text);
        return text[0] ? text[0] : '.';
    }();
    return separator;
}
