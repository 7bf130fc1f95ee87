/*
 * Follows one hint request through its two ends, a hide and the passing of its delay, and checks
 * that id, text and timer are set and cleared together, except while hints are blocked.
 */
#include <gtest/gtest.h>

#include "program_module.h"
#include "ui/hints.h"
#include "win/headless.h"
#include "win/win32.h"

TEST(Hints, RequestWaitsForItsDelayAndHideCancelsItUnlessBlocked) {
    UseProgramModule();
    HintShow(30003, 0);
    EXPECT_EQ(HintGetState().pendingId, 30003u);
    EXPECT_STREQ(HintGetState().pendingText, "Untitled");
    EXPECT_NE(HintGetState().timer, 0u);
    HintHide();
    EXPECT_EQ(HintGetState().pendingId, 0u);
    EXPECT_EQ(HintGetState().timer, 0u);

    HintShow(30003, 0);
    HintEnable(0);
    HintHide(); // blocked: nothing is removed
    EXPECT_EQ(HintGetState().pendingId, 30003u);
    HintEnable(1);
    winlayer::HeadlessRun(800); // the delay ends the pending request
    EXPECT_EQ(HintGetState().timer, 0u);
    EXPECT_EQ(HintGetState().pendingId, 0u);
}
