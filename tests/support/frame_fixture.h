// A fixture that starts every frame test with no current frame, no error code and no memory
// limit, and frees the frames a test made.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "image/frame.h"
#include "win/memory.h"

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameSetCurrent(nullptr);
        FrameClearError();
    }
    void TearDown() override {
        winlayer::SetMemoryLimit(0);
        for (ImageFrame* frame : made_) FrameFree(frame);
        FrameSetCurrent(nullptr);
    }
    // Keeps the frame for freeing at the end of the test.
    ImageFrame* keep(ImageFrame* frame) {
        if (frame) made_.push_back(frame);
        return frame;
    }
    ImageFrame* make(int32_t type, int32_t width, int32_t height, int32_t dpi = 75) {
        return keep(FrameCreate(type, width, height, dpi));
    }

private:
    std::vector<ImageFrame*> made_;
};
