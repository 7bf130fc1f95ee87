// The calls of the toolkit and of the layers between it and the tools up into the tools: the
// brush outline that the picture window hides around its repaints, and the offline brush
// stroke that draws the outlines of ellipse selections. Start-up fills every member once (see
// AppBindCoreServices); a test checks that none is left empty. A caller still copes with an
// empty member (tests without start-up) by doing nothing.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "image/frame.h"
#include "win/types.h"

struct BrushSettings;

struct ToolHooks {
    // Shows (1) or hides (0) the brush outline in a picture window at a window point; a hide
    // with a rectangle erases the outline only where it meets it. 1 when it drew.
    int (*brushOutlineUpdate)(HWND window, int32_t x, int32_t y, int32_t show,
                              const InclusiveRect* rect);
    // The brush's size, and its point mode (returning the old one).
    int32_t (*brushGetSize)(const BrushSettings* brush);
    int32_t (*brushSetPointMode)(BrushSettings* brush, int32_t mode);
    // The painting brush's offline stroke into a coverage image.
    int (*strokeOfflineBegin)(BrushSettings* brush, const InclusiveRect* allowed,
                              const InclusiveRect* bounds);
    void (*strokeOfflineAddPoint)(int32_t x, int32_t y);
    ImageFrame* (*strokeOfflineEnd)(InclusiveRect* rect);
};

ToolHooks& ToolGetHooks();
