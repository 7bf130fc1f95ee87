// Committing the typed text: rendered off screen into a 1-bit bitmap, turned into a gray
// coverage image and added to the picture as a text object in the text colour, one undo step.
#pragma once

#include <cstdint>

#include "core/rect.h"
#include "image/frame.h"
#include "win/win32.h"

// Results of TextRender.
inline constexpr int kTextCommitted = 1;
inline constexpr int kTextNothing = 0; // no document, or no ink to commit
inline constexpr int kTextNoMemory = -1;

// Renders the whole text and adds it as a text object.
int TextRender(HWND window);
// A gray image of the 1-bit bitmap (255 where text is) at dpi; null when memory runs out.
ImageFrame* TextBitmapToImage(HDC dc, HBITMAP bitmap, int32_t width, int32_t height, int32_t dpi);
// Adds the text image (owned from now on, freed on failure) lying at bounds as a text object in
// the text colour, selected, as one undo step: kTextCommitted, kTextNothing without ink, or
// kTextNoMemory.
int TextCommitObject(ImageFrame* text, const InclusiveRect* bounds);
