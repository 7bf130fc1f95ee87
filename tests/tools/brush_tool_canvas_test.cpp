// The shared canvas handler of the brush tools, driven with an engine that records its calls.
#include "tools/brush_tool_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "toolkit/painting_room_state.h"
#include "toolkit/tool_state.h"
#include "tools/object_fixture.h"

namespace {

// What the recording engine saw and how it answers: beginResult is what begin returns, and active
// takes that value until the stroke ends.
struct Calls {
    std::vector<std::string> log;
    int beginResult = 1;
    int active = 0;
    UndoImage* target = nullptr;
    int32_t originX = 0, originY = 0;
};

// The engine's functions capture nothing, so they reach their record through this one static,
// which SetUp replaces before a test.
Calls& Log() {
    static Calls calls;
    return calls;
}

std::string Point(const char* name, int32_t x, int32_t y) {
    return std::string(name) + " " + std::to_string(x) + "," + std::to_string(y);
}

// Stands in for a real brush engine and writes a log line for the calls whose order matters. A
// refused begin leaves active at 0, so the handler sees no running stroke. The free entry really
// frees the brush, and the last entry gives 33 as the tool's own size.
const BrushToolEngine kRecording{
    [](HWND, UndoImage* target, int32_t x, int32_t y, BrushSettings*) {
        Log().target = target, Log().originX = x, Log().originY = y;
        Log().log.push_back("begin");
        Log().active = Log().beginResult;
        return Log().beginResult;
    },
    [](int32_t x, int32_t y, int32_t, int32_t) { Log().log.push_back(Point("add", x, y)); },
    [] { return Log().active; },
    [](int) {
        Log().active = 0;
        Log().log.push_back("end");
    },
    [](BrushSettings* brush) {
        Log().log.push_back("free");
        BrushFree(brush);
    },
    [](BrushSettings*) { Log().log.push_back("accepted"); },
    [] { return int32_t(33); },
};

// Binds the recording engine, because the live handler takes just a canvas, an argument and an
// event.
int Proc(HWND canvas, int32_t argument, int event) {
    return BrushToolCanvasProc(kRecording, canvas, argument, event);
}

class BrushToolCanvas : public ObjectWindowTest {
protected:
    void SetUp() override {
        ObjectWindowTest::SetUp();
        Log() = Calls{};
        ToolGetState()->liveHandler = Proc;
        // Made by hand, since no panel is open here to supply one.
        PaintingRoomBrush = BrushCreate(nullptr);
        // Mode 2 leaves the shared size alone; mode 1 would replace it at a press.
        App().paintingMode = 2;
        PaintingRoomBrushValues.size = 20;
    }
    // The deactivation test leaves no brush, so BrushFree has to accept null here.
    void TearDown() override {
        BrushFree(PaintingRoomBrush);
        ObjectWindowTest::TearDown();
    }
    // Sends the hit test alone, so no stroke begins. The handler reports acceptance through
    // strokeActive, which is cleared first so that an old value cannot pass for an answer.
    int Accepts(int x, int y) {
        ToolGetState()->strokeActive = 0;
        Proc(window, PackPoint(x, y), kToolEventHitTest);
        return ToolGetState()->strokeActive;
    }
};

TEST_F(BrushToolCanvas, RefusedPressesLeaveTheStrokeInactive) {
    Toy({300, 100, 349, 149}, 101);
    // A press on a toy plays its clip, so the service needs a function, here one that does
    // nothing.
    DocGetServices().playToyClip = [](HWND, const char*, int, int, int) {};
    EXPECT_EQ(Accepts(500, 100), 0) << "outside the view";
    EXPECT_EQ(Accepts(-3, 100), 0) << "outside the view";
    EXPECT_EQ(Accepts(320, 120), 0) << "on a moving toy";
    BrushSettings* brush = PaintingRoomBrush;
    PaintingRoomBrush = nullptr;
    EXPECT_EQ(Accepts(100, 100), 0) << "without a brush";
    // Put back for the accepted press below and for TearDown to free.
    PaintingRoomBrush = brush;
    EXPECT_EQ(Log().log, std::vector<std::string>{});
    EXPECT_EQ(Accepts(100, 100), 1);
    EXPECT_EQ(Log().log, std::vector<std::string>{"accepted"});
}

TEST_F(BrushToolCanvas, AStrokePaintsTheObjectUnderThePressFromItsCorner) {
    PictureObject* sticker = Sticker({200, 150, 259, 199});
    // The press point is sent both with begin and as the first add. Points stay in picture
    // coordinates; begin gets the sticker's corner, 200, 150, as the origin to take off.
    PaintingRoomStandIn::Drag({{210, 160}, {220, 165}, {230, 170}});
    EXPECT_EQ(Log().log, (std::vector<std::string>{"accepted", "begin", "add 210,160",
                                                   "add 220,165", "add 230,170", "end"}));
    EXPECT_EQ(Log().target, &sticker->image);
    EXPECT_EQ(Log().originX, 200);
    EXPECT_EQ(Log().originY, 150);
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
    EXPECT_EQ(PaintingRoomBrushValues.size, 20) << "mode 2 keeps the shared size";
}

TEST_F(BrushToolCanvas, AStrokeThatCannotBeginTakesNoMoves) {
    // A begin that fails must bring neither an add nor an end.
    Log().beginResult = 0;
    PaintingRoomStandIn::Drag({{100, 100}, {120, 100}, {140, 100}});
    EXPECT_EQ(Log().log, (std::vector<std::string>{"accepted", "begin"}));
    EXPECT_EQ(ToolGetState()->strokeActive, 0);
}

TEST_F(BrushToolCanvas, ModeOneGivesTheBrushTheToolsSizeAtEveryPress) {
    App().paintingMode = 1;
    // Both sizes start at 4, so the 33 found afterwards can only come from the engine.
    PaintingRoomBrushValues.size = 4;
    BrushSetSize(PaintingRoomBrush, 4);
    PaintingRoomStandIn::Drag({{100, 100}, {120, 100}});
    EXPECT_EQ(PaintingRoomBrushValues.size, 33);
    EXPECT_EQ(BrushGetSize(PaintingRoomBrush), 33);
}

TEST_F(BrushToolCanvas, DeactivationFreesTheBrushAndActivationAsksThePanel) {
    // Argument 0 switches the tool off and 1 switches it on; neither needs a canvas.
    Proc(nullptr, 0, kToolEventActivate);
    EXPECT_EQ(PaintingRoomBrush, nullptr);
    EXPECT_EQ(Log().log, std::vector<std::string>{"free"});
    Proc(nullptr, 1, kToolEventActivate); // without a panel nothing is asked
    EXPECT_EQ(PaintingRoomBrush, nullptr);
}

} // namespace
