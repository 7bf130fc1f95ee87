/*
 * Holds the two current colours in one static state and keeps the option panel informed. A setter
 * converts the given record into all models, stores it and then sends the panel a command. A black
 * primary takes a longer way: ColorsSetPrimary calls ColorsNextRainbow, which calls back into
 * ColorsSetPrimary with a random colour that is not black, so the nesting stops there. For 1-bit
 * pages the stored colours are ignored and the panel's control decides between black and white.
 */
#include "toolkit/colors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/app_state.h"
#include "image/color_model.h"
#include "image/pixel_types.h"
#include "toolkit/tool_state.h"
#include "win/strings.h"
#include "win/user.h"

namespace {

struct ColorState {
    ColorRecord primary;
    ColorRecord secondary;
    bool rainbow = false;
};

// Static storage starts as zeros. Model 0 matches none of the model constants, so the first
// primary set in a known model is never taken for the current one.
ColorState& Colors() {
    static ColorState state;
    return state;
}

// The open option panel and the id of its active-colour control, or null.
HWND OpenPanel(int* controlId) {
    const ToolState* tools = ToolGetState();
    // The stored handle can outlive its window, hence IsWindow. The id is written only when a
    // panel is returned, so callers test the result before using it.
    if (!tools->panelWindow || !IsWindow(tools->panelWindow)) return nullptr;
    const bool mode2 = App().paintingMode == 2;
    *controlId = mode2 ? kActiveColorControlMode2 : kActiveColorControlMode1;
    return tools->panelWindow;
}

// SendMessage returns after the panel has handled the command, and the panel may read the colours
// meanwhile. Callers therefore store the new colour first.
void NotifyPanel(int code) {
    int control;
    if (HWND panel = OpenPanel(&control)) SendMessage(panel, WM_COMMAND, WPARAM(control), code);
}

// The number the active-colour control shows in its text; 0 without a panel.
unsigned long ActiveControlNumber(bool* panelOpen) {
    int control;
    HWND panel = OpenPanel(&control);
    *panelOpen = panel != nullptr;
    if (!panel) return 0;
    char text[32] = "";
    GetWindowText(GetDlgItem(panel, control), text, sizeof text);
    return std::strtoul(text, nullptr, 10);
}

int32_t ForFrame(const ColorRecord& colour, int32_t pixelType, bool white, ColorRecord* out) {
    if (pixelType != 0) {
        *out = colour;
        return out->model;
    }
    ColorRecord level{};
    level.gray = white ? 255 : 0;
    ColorsConvert(&level, out, kColorModelGray);
    return kColorModelGray;
}

} // namespace

void ColorsConvert(const ColorRecord* source, ColorRecord* target, int32_t model) {
    // Working on a copy lets source and target be the same record.
    ColorRecord c = *source;
    c.model = model;
    switch (model) {
    case kColorModelGray: {
        // A gray of 300 counts as 44, its low byte.
        const uint8_t g = uint8_t(source->gray & 0xFF);
        c.gray = g;
        c.red = c.green = c.blue = g;
        break;
    }
    case kColorModelHsl: {
        uint8_t rgb[3];
        ColorHlsToRgb(c.hue, c.saturation, c.lightness, rgb);
        c.red = rgb[0], c.green = rgb[1], c.blue = rgb[2];
        break;
    }
    case kColorModelRgb: break;
    case kColorModelCmyk: {
        uint8_t rgb[3];
        ColorCmykToRgb(c.cyan, c.magenta, c.yellow, c.black, rgb);
        c.red = rgb[0], c.green = rgb[1], c.blue = rgb[2];
        break;
    }
    default: target->model = model; return;
    }
    // Red, green and blue are the hub from which the other models are derived. The parts of the
    // given model are left as they came, so rounding on the way through RGB cannot shift them.
    if (model != kColorModelGray) c.gray = PixLightness(c.red, c.green, c.blue);
    if (model != kColorModelHsl) {
        uint8_t hls[3];
        ColorRgbToHls(c.red, c.green, c.blue, hls);
        c.hue = hls[0], c.saturation = hls[1], c.lightness = hls[2];
    }
    if (model != kColorModelCmyk) {
        uint8_t cmyk[4];
        ColorRgbToCmyk(c.red, c.green, c.blue, cmyk);
        c.cyan = cmyk[0], c.magenta = cmyk[1], c.yellow = cmyk[2], c.black = cmyk[3];
    }
    *target = c;
}

// The model counts too: the same red, green and blue set through another model is a different
// colour here.
int ColorsEqual(const ColorRecord* a, const ColorRecord* b) {
    return a->model == b->model && a->gray == b->gray &&
           std::memcmp(&a->red, &b->red, 10) == 0; // R, G, B, hue, sat, light, C, M, Y, K
}

void ColorsSetPrimary(const ColorRecord* record, int32_t model, int quiet) {
    ColorRecord colour;
    ColorsConvert(record, &colour, model);
    // Updated before the equality test, so choosing the current random colour by hand still ends
    // rainbow mode.
    Colors().rainbow = colour.red + colour.green + colour.blue == 0;
    if (ColorsEqual(&colour, &Colors().primary)) return;
    if (Colors().rainbow) {
        // The random colour is set through here, and its swap gives the secondary back. With the
        // secondary on both sides first, a random colour equal to it (which swaps nothing) keeps
        // the secondary too.
        Colors().primary = Colors().secondary;
        ColorsNextRainbow();
    } else {
        // After the swap the old primary is the secondary, and the old secondary, now in front, is
        // overwritten.
        ColorsSwap();
        Colors().primary = colour;
    }
    if (!quiet) NotifyPanel(kColorsPrimaryChanged);
}

void ColorsSetSecondary(const ColorRecord* record, int32_t model, int quiet) {
    ColorsConvert(record, &Colors().secondary, model);
    if (!quiet) NotifyPanel(kColorsSecondaryChanged);
}

void ColorsSetPrimaryRgb(const RgbTriple* triple, int quiet) {
    ColorRecord c{};
    c.red = triple->red, c.green = triple->green, c.blue = triple->blue;
    ColorsSetPrimary(&c, kColorModelRgb, quiet);
}

void ColorsSetSecondaryRgb(const RgbTriple* triple, int quiet) {
    ColorRecord c{};
    c.red = triple->red, c.green = triple->green, c.blue = triple->blue;
    ColorsSetSecondary(&c, kColorModelRgb, quiet);
}

void ColorsNextRainbow() {
    if (!Colors().rainbow) return;
    RgbTriple t;
    // Each part is one of 0, 51, 102, 153, 204 and 255.
    t.red = uint8_t(winlayer::CrtRand() % 6 * 51);
    t.green = uint8_t(winlayer::CrtRand() % 6 * 51);
    t.blue = uint8_t(winlayer::CrtRand() % 6 * 51);
    const int sum = t.red + t.green + t.blue;
    // Black would start another random round inside ColorsSetPrimary, so it becomes the darkest
    // gray of the cube; white, with the sum 3 x 255 = 765, becomes the lightest below it.
    if (sum == 0)
        t = {51, 51, 51};
    else if (sum == 765)
        t = {204, 204, 204};
    ColorsSetPrimaryRgb(&t, 0);
    // The call above switched the mode off, because its colour is not black.
    Colors().rainbow = true;
}

int32_t ColorsGetPrimary(ColorRecord* out) {
    *out = Colors().primary;
    return Colors().primary.model;
}

int32_t ColorsGetSecondary(ColorRecord* out) {
    *out = Colors().secondary;
    return Colors().secondary.model;
}

uint8_t* ColorsPrimaryRgb(uint8_t* out) {
    // Writing through this pointer bypasses ColorsConvert, so gray, hue and inks keep their
    // values.
    if (!out) return &Colors().primary.red;
    out[0] = Colors().primary.red, out[1] = Colors().primary.green, out[2] = Colors().primary.blue;
    return out;
}

uint8_t* ColorsSecondaryRgb(uint8_t* out) {
    if (!out) return &Colors().secondary.red;
    out[0] = Colors().secondary.red, out[1] = Colors().secondary.green,
    out[2] = Colors().secondary.blue;
    return out;
}

int32_t ColorsPrimaryForFrame(int32_t pixelType, ColorRecord* out) {
    bool panel = false;
    const bool white = pixelType == 0 && ActiveControlNumber(&panel) != 0;
    return ForFrame(Colors().primary, pixelType, white, out);
}

int32_t ColorsSecondaryForFrame(int32_t pixelType, ColorRecord* out) {
    bool panel = false;
    // The panel flag is tested last because the call before it fills it in. A control showing 1
    // makes the primary white and the secondary black, 0 the reverse; without a panel both are
    // black.
    const bool white = pixelType == 0 && ActiveControlNumber(&panel) == 0 && panel;
    return ForFrame(Colors().secondary, pixelType, white, out);
}

void ColorsSwap() {
    std::swap(Colors().primary, Colors().secondary);
}

void ColorsRefreshControl() {
    int control;
    // The item is tested because InvalidateRect with a null window would repaint every window.
    if (HWND panel = OpenPanel(&control))
        if (HWND item = GetDlgItem(panel, control)) InvalidateRect(item, nullptr, FALSE);
}
