/*
 * Drives the move tool on stickers and toys lying on a 480 by 360 page. Some tests call the canvas
 * procedure directly with packed points, and others send mouse and key input through the window,
 * which passes it on to the tool set as live handler. The results are read from the object
 * rectangles, the selection, the screen pixels and a count of toy clips played.
 */
#include "tools/move_tool.h"

#include <gtest/gtest.h>

#include "core/settings_options.h"
#include "document/undo.h"
#include "document/undo_command.h"
#include "toolkit/tool_state.h"
#include "tools/object_fixture.h"

namespace {

// Global because the service takes a plain function, which can't carry a pointer to the test;
// SetUp sets it back to 0.
int plays = 0;
void CountPlay(HWND, const char*, int, int, int) {
    ++plays;
}

class MoveTool : public ObjectWindowTest {
protected:
    void SetUp() override {
        ObjectWindowTest::SetUp();
        plays = 0;
        DocGetServices().playToyClip = CountPlay;
        // Makes the move tool the receiver of the window's input, which Drag depends on.
        ToolGetState()->liveHandler = ToolMoveCanvasProc;
        ToolGetState()->currentTool = 10108;
    }
    // Presses at the first point, moves through the others and releases at the last, so the list
    // must not be empty. Messages are dispatched after each step, so the tool handles one position
    // before the next is sent.
    void Drag(std::vector<POINT> points) {
        PaintingRoomStandIn::Move(points[0].x, points[0].y);
        PaintingRoomStandIn::Down(points[0].x, points[0].y);
        winlayer::HeadlessDispatchAll();
        for (size_t i = 1; i < points.size(); ++i) {
            PaintingRoomStandIn::Move(points[i].x, points[i].y);
            winlayer::HeadlessDispatchAll();
        }
        PaintingRoomStandIn::Up(points.back().x, points.back().y);
        winlayer::HeadlessDispatchAll();
    }
    static bool Is(const InclusiveRect& r, InclusiveRect want) {
        return r.left == want.left && r.top == want.top && r.right == want.right &&
               r.bottom == want.bottom;
    }
};

TEST_F(MoveTool, DragMovesTheObjectAndKeepsItTouchingThePage) {
    struct Case {
        POINT to;
        InclusiveRect want;
    };
    // The sticker is 50 pixels wide and is held at (30, 30), so it moves by the target minus 30
    // each way: (40, 50) shifts it by 10 and 20, from (10, 10) to (20, 30). Far targets stop with
    // one row or column still on the page, for example left = 479 on a page 480 wide.
    const Case cases[] = {
        {{-990, 30}, {-49, 10, 0, 59}},   // 1,000 pixels left: the right edge on the page's left
        {{40, 50}, {20, 30, 69, 79}},     // an ordinary move
        {{1500, 30}, {479, 10, 528, 59}}, // far right: the left edge on the page's right
        {{30, -2000}, {10, -49, 59, 0}},  // far up
        {{30, 3000}, {10, 359, 59, 408}}, // far down
    };
    for (const Case& c : cases) {
        ClearObjects();
        PictureObject* o = Sticker({10, 10, 59, 59});
        // The picture window has the mouse captured, so its events reach beyond the window.
        ASSERT_EQ(ToolMoveCanvasProc(window, PackPoint(30, 30), kToolEventHitTest), 1);
        ASSERT_EQ(ToolGetState()->strokeActive, 1);
        ToolMoveCanvasProc(window, PackPoint(30, 30), kToolEventPress);
        // This is the midpoint between the press and the target, so the final place must come out
        // right after an earlier move, even one already stopped at the edge.
        ToolMoveCanvasProc(window, PackPoint(c.to.x / 2 + 15, c.to.y / 2 + 15), kToolEventMove);
        ToolMoveCanvasProc(window, PackPoint(c.to.x, c.to.y), kToolEventMove);
        ToolMoveCanvasProc(window, PackPoint(c.to.x, c.to.y), kToolEventRelease);
        EXPECT_TRUE(Is(o->rect, c.want))
            << c.to.x << "," << c.to.y << ": " << o->rect.left << "," << o->rect.top;
        EXPECT_EQ(plays, 0);
        EXPECT_EQ(ToolGetState()->strokeActive, 0);
    }
}

TEST_F(MoveTool, AClickOnAToyPlaysItAndMovesNothing) {
    PictureObject* toy = Toy({100, 100, 149, 149}, 101);
    // Press and release at the same point count as a click, so the clip plays once.
    Drag({{120, 120}, {120, 120}});
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(Is(toy->rect, {100, 100, 149, 149}));
}

TEST_F(MoveTool, MovingIsNoUndoStep) {
    CfgOptions().noUndo = 0;
    PictureObject* a = Sticker({100, 100, 149, 149});
    PictureObject* b = Sticker({200, 100, 249, 149});
    DocSelectObject(doc, b, 1, 0);
    PaintingRoomStandIn::Move(220, 120);
    winlayer::HeadlessKeyPress(46); // Delete
    winlayer::HeadlessDispatchAll();
    ASSERT_TRUE(b->hidden);
    Drag({{120, 120}, {150, 130}});
    // The drag is 30 right and 10 down, so 100, 100 becomes 130, 110.
    EXPECT_TRUE(Is(a->rect, {130, 110, 179, 159}));
    // The undo step is still the deletion: it brings the deleted sticker back.
    UndoExecute(doc);
    EXPECT_FALSE(b->hidden);
    EXPECT_TRUE(Is(a->rect, {130, 110, 179, 159}));
    winlayer::HeadlessDispatchAll();
    // The first point lies inside the sticker's new place, the second only in its old one, which
    // must have been repainted white.
    EXPECT_EQ(At(140, 150), 0xFF0000u);
    EXPECT_EQ(At(110, 105), 0xFFFFFFu);
}

TEST_F(MoveTool, TheOutlineLeavesTheScreenAsItWas) {
    PictureObject* o = Sticker({100, 100, 149, 149});
    DocSelectObject(doc, o, 1, 0);
    // Finishes the pending repaints first, so that the two screen readings differ only by the
    // outline.
    winlayer::HeadlessDispatchAll();
    const RECT area{0, 0, 480, 360};
    const std::vector<uint32_t> before = winlayer::HeadlessReadScreen(area);
    ASSERT_NE(PicWndKeptDC(), nullptr);
    // Drawing the outline a second time at the same place removes it, so calls have to come in
    // pairs.
    MoveDrawFeedback(nullptr, nullptr);
    EXPECT_NE(winlayer::HeadlessReadScreen(area), before) << "the outline shows";
    MoveDrawFeedback(nullptr, nullptr);
    EXPECT_EQ(winlayer::HeadlessReadScreen(area), before);
}

TEST_F(MoveTool, BackspaceDeletesAndSelectsTheTopmost) {
    PictureObject* a = Sticker({100, 100, 149, 149});
    PictureObject* b = Sticker({200, 100, 249, 149});
    DocSelectObject(doc, b, 1, 0);
    // 8 is the Backspace key code, handed straight to the tool. The deleted object is only hidden,
    // which is why b can still be read afterwards.
    EXPECT_EQ(ToolMoveCanvasProc(window, 8, kToolEventKeyDown), 1);
    EXPECT_TRUE(b->hidden);
    // With b hidden, a is the topmost object left, and it must be the only one selected.
    EXPECT_EQ(Selected(), std::vector<PictureObject*>{a});
}

} // namespace
