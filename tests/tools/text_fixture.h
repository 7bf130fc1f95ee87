// A white 480 x 360 picture open in a picture window with the bundled fonts listed, the text
// settings at 36 points, level, in the first font, and a red primary colour; the text input is
// ended (keeping nothing) at the end.
#pragma once

#include <gtest/gtest.h>

#include "brush_picture_fixture.h"
#include "document/doc_objects.h"
#include "toolkit/colors.h"
#include "tools/text/font_list.h"
#include "tools/text/text_engine.h"
#include "win/headless.h"

class TextPictureTest : public ::testing::Test {
protected:
    BrushPicture picture;
    HWND window = nullptr;

    void SetUp() override {
        ASSERT_TRUE(picture.Open());
        window = picture.window;
        TextListFonts(window);
        ASSERT_GT(TextFontList().count, 0);
        TextGetSettings() = TextSettings{0, 36, 0};
        SetPrimary(200, 0, 0);
        winlayer::HeadlessClearRecords();
    }
    void TearDown() override { TextEnd(window, 1); }

    static void SetPrimary(uint8_t r, uint8_t g, uint8_t b) {
        const RgbTriple colour{r, g, b};
        ColorsSetPrimaryRgb(&colour, 1);
    }
    // The metrics of the first font at a pixel height, read here from the layer.
    TEXTMETRIC Metrics(int pixels) const {
        const FontListEntry& e = TextFontList().entries[TextGetSettings().fontIndex];
        HFONT font =
            CreateFont(-pixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, e.charSet, OUT_CHARACTER_PRECIS,
                       CLIP_DEFAULT_PRECIS, DRAFT_QUALITY, e.pitchAndFamily, e.faceName);
        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(window, dc);
        DeleteObject(font);
        return tm;
    }
    void Type(const char* text) {
        for (const char* c = text; *c; ++c) TextKey(window, uint8_t(*c));
    }
    int ObjectCount() const {
        int n = 0;
        for (PictureObject* o = DocFirstObject(picture.doc); o; o = o->next) ++n;
        return n;
    }
    PictureObject* Top() const {
        PictureObject* o = DocFirstObject(picture.doc);
        while (o && o->next) o = o->next;
        return o;
    }
};
