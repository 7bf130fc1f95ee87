/*
 * Holds the one shared record and the start values of its three groups. CfgShared fills the record
 * through the reset functions on first use, so it is valid before any loader runs. Each reset
 * replaces its whole group, and fields it does not set become zero.
 */
#include "core/settings_shared.h"

SharedSettings& CfgShared() {
    static SharedSettings shared = [] {
        SharedSettings s{};
        CfgResetEarlySettings(s.early);
        CfgResetDocumentSettings(s.document);
        CfgResetToolSettings(s.tools);
        return s;
    }();
    return shared;
}

void CfgResetEarlySettings(EarlySettings& early) {
    early = EarlySettings{500, {kFixedOne, kFixedOne, kFixedOne}};
}

void CfgResetDocumentSettings(DocumentSettings& d) {
    d = DocumentSettings{};
    d.documentSwitches[0] = d.documentSwitches[1] = 1;
    d.newWidth = 480;
    d.newHeight = 360;
    d.newDpi = 50;
    d.newPixelType = 3;
    d.commandSwitch = 1;
    d.quantizer[0] = 1;
}

void CfgResetToolSettings(ToolSettings& t) {
    t = ToolSettings{};
    t.toyLimit = 30;
    // Filled by position: kind, switches, components, value, midpoint.
    t.gradient = GradientSettings{13001, {1, 1}, {0, 255}, 0, 128};
    t.fillKind = 2;
    t.fillValues[1] = 255;
    t.textureValues[0] = 255;
    t.textSize = 48;
    t.textValues[2] = 255;
    t.brushValues[0] = 255;
    t.brushValues[2] = 15;
    t.protectBlack = 1;
}
