// Dialog templates read into records: DLGTEMPLATE and DLGTEMPLATEEX with their items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

namespace winlayer {

// A name or an ordinal of a template (menu, class, title, icon text).
struct TemplateName {
    bool isOrdinal = false;
    WORD ordinal = 0;
    std::string text;
};

struct DialogItem {
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    UINT id = 0;
    std::string className; // predefined ordinals become their names ("BUTTON"...)
    TemplateName title;
    std::vector<uint8_t> creationData;
};

struct DialogTemplate {
    bool extended = false;
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu;
    std::string className; // empty: the dialog class
    std::string caption;
    bool hasFont = false;
    WORD pointSize = 0, weight = 0;
    BYTE italic = 0, charset = 0;
    std::string face;
    std::vector<DialogItem> items;
};

// Reads a template of at most size bytes; false when it does not fit or makes no sense.
bool DialogReadTemplate(const uint8_t* data, size_t size, DialogTemplate& out);

} // namespace winlayer
