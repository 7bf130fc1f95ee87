// Start values of settings shared by the picture document and the painting tools. The option
// loader writes them at start-up (CfgLoadOptions); their owners read and change them afterwards.
#pragma once

#include <cstdint>

#include "core/fixed.h"

// Set before the display exists.
struct EarlySettings {
    int32_t frameReserveKb; // kilobytes the frame library asks to keep free (FrameSetMemoryReserve)
    Fixed gamma[3];         // display gamma values, handed to the display engine
};

struct DocumentSettings {
    int32_t undoSwitches[3];
    int32_t documentSwitches[2]; // read by undo, selection masks, opening and text rendering
    int32_t maskTint;            // tint mode of the edited mask in views
    int32_t writePageMask;       // the page object's mask goes into ".art" files too
    int32_t wallpaperTrueColour; // on deep displays
    int32_t newViewField;        // given to new picture windows
    int32_t zoomState;           // read by the fit-zoom command
    int32_t newWidth, newHeight, newDpi, newPixelType;
    int32_t commandSwitch; // read by the command handler and the clipboard renderer
    int32_t quantizer[3];
};

struct GradientSettings {
    int32_t kind;
    int32_t switches[2];
    int32_t components[2];
    int32_t value;
    int32_t midpoint;
};

struct ToolSettings {
    int32_t toyLimit; // moving toys started at most
    GradientSettings gradient;
    int32_t fillKind;
    int32_t fillValues[3];
    int32_t textureValues[2];
    int32_t textCount;
    int32_t textSize;
    uint8_t textRecord[16];
    int32_t textValues[3];
    int32_t effectsValue;
    int32_t brushValues[3]; // the last is the brush size last chosen (CfgSetBrushSize)
    int32_t protectBlack;   // black-line protection
};

struct SharedSettings {
    EarlySettings early;
    DocumentSettings document;
    ToolSettings tools;
};

// The one record of shared settings.
SharedSettings& CfgShared();
// The start values of each group.
void CfgResetEarlySettings(EarlySettings& early);
void CfgResetDocumentSettings(DocumentSettings& document);
void CfgResetToolSettings(ToolSettings& tools);
