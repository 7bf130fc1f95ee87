/*
 * Turns lengths into text in the chosen unit and keeps that unit and the pixel resolution in one
 * function-local state. UiFormatMeasure sends millimetres through UiFormatDecimal, which builds
 * the digits itself, and hands inches to FixFormat.
 */
#include "core/ui_units.h"

#include <cmath>
#include <string>

#include "core/app_hooks.h"
#include "core/decimal.h"
#include "win/win32.h"

namespace {

struct UnitState {
    int unit = kUnitInches;
    int dpi = 1000;
};

UnitState& Units() {
    static UnitState state;
    return state;
}

// The digit of value at the place p (1, 10, 0.1...), 0..9, and value less that digit's part.
char TakeDigit(double& value, double p) {
    int digit = static_cast<int>(value / p);
    // Rounding error in the division could give a digit just outside 0..9, which would become a
    // wrong character.
    if (digit < 0) digit = 0;
    if (digit > 9) digit = 9;
    value -= digit * p;
    return static_cast<char>('0' + digit);
}

} // namespace

int UiMeasureUnit() {
    return Units().unit;
}

void UiSetMeasureUnit(int unit) {
    Units().unit = unit;
}

char* UiFormatDecimal(double value, char* text, size_t size, int n) {
    if (!text || !size) return text;
    if (!(value > 0) || !std::isfinite(value)) value = 0; // negative, NaN and infinity: zeros
    int decimals = n < 1 ? 0 : n;
    // Adding half of the last place makes the later cutting-off round: 2.678 with 2 decimals
    // becomes 2.683 and prints as 2.68.
    value += std::pow(10.0, -decimals) / 2;
    std::string out;
    // p ends as the largest power of ten not above value but never below 1, so 0.5 keeps its
    // leading zero.
    double p = 1;
    while (p * 10 <= value) p *= 10;
    for (; p >= 1; p /= 10) out += TakeDigit(value, p);
    if (decimals) {
        out += DecimalSeparator();
        p = 1;
        for (int i = 0; i < decimals; ++i) {
            p /= 10;
            out += TakeDigit(value, p);
        }
    }
    // One byte is kept for the NUL: with size 3, 12.70 is cut to 12.
    size_t length = out.size() < size ? out.size() : size - 1;
    out.copy(text, length);
    text[length] = 0;
    return text;
}

char* UiFormatMeasure(Fixed length, char* text) {
    // A Fixed length of 65536 is one inch and gives 25.40.
    if (Units().unit == kUnitMillimetres)
        return UiFormatDecimal(length / 65536.0 * 25.4, text, 24, 2);
    return FixFormat(length, text, 3);
}

void UiSetItemMeasure(HWND dialog, int item, Fixed length, int plain) {
    char text[32];
    if (plain)
        FixFormat(length, text, -1);
    else
        UiFormatMeasure(length, text);
    SetWindowText(GetDlgItem(dialog, item), text);
}

int UiSetUnitResolution(int dpi) {
    UnitState& s = Units();
    int previous = s.dpi;
    if (dpi == 0) {
        AppCurrentPicture picture;
        dpi = AppCurrentPictureGet(&picture) && picture.dpi > 0 ? picture.dpi : 1000;
    }
    s.dpi = dpi;
    return previous;
}

int UiUnitResolution() {
    return Units().dpi;
}
