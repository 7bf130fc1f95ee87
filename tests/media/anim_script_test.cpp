// The script language: what each command queues, how words and numbers are read, the error
// lines and their buffer, stored scripts and re-running them.
#include "media/anim_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "stage_fixture.h"

using namespace stagetest;

namespace {

// Script text is run against small sprites, and the instructions left in their queues are compared
// with expected lists, as are the error lines. An Op holds the opcode and three operands of one
// queued instruction, and queued() copies a sprite's linked queue into a vector so that a whole
// queue can be compared at once. Table cases each get a fresh sprite, so nothing carries over from
// one script to the next. Except in the stored-script test no tick runs before the comparison, so
// the queues hold just what the scripts put there.
struct Op {
    int opcode, a, b, c;
    bool operator==(const Op&) const = default;
};

// Lets GoogleTest print readable instructions when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Op& o) {
    return out << "{" << o.opcode << "," << o.a << "," << o.b << "," << o.c << "}";
}

// Follows the links from the head, so the vector keeps the queue's order.
std::vector<Op> queued(const Sprite* s) {
    std::vector<Op> out;
    for (const SpriteInstruction* i = s->queueHead; i; i = i->next)
        out.push_back(Op{i->opcode, i->operand1, i->operand2, i->operand3});
    return out;
}

class AnimScriptTest : public StageTest {
protected:
    // A sprite of four frames with one child of three frames.
    int AddScripted() {
        // The sprite starts with one frame and the loop adds three, which is why ranges in the
        // tests below end at frame 4.
        int id = AddInk(4, 4);
        for (int i = 0; i < 3; ++i) {
            HBITMAP b = InkBitmap(4, 4);
            AnimAddFrame(stage, id, b, nullptr);
            DeleteObject(b);
        }
        HBITMAP b = InkBitmap(4, 4);
        int child = AnimAddChildSprite(stage, id, b, nullptr);
        AnimAddFrame(stage, child, b, nullptr);
        // One bitmap serves for all three frames of the child, so it is deleted only after the
        // last of them is added.
        AnimAddFrame(stage, child, b, nullptr);
        DeleteObject(b);
        return id;
    }
    std::string errors(const char* script, int id = 0) {
        char buffer[400];
        // Filled with 'x' so that an empty result shows the runner wrote the terminator itself,
        // even without an error.
        std::memset(buffer, 'x', sizeof buffer);
        // An id of 0 stands for a new sprite; real ids count from 1.
        AnimRunScript(stage, id ? id : AddScripted(), script, buffer, sizeof buffer);
        return buffer;
    }
};

// One command may queue several instructions: MOVE gives opcode 1 and then 4 with the same target,
// and AF 2 4 gives one instruction for each of frames 2, 3 and 4. Numbers wrap to 32 bits, so
// 4294967297 reads as 1. In "5-3,-" the first word reads as 5 and the lone minus as 0. Surplus
// numbers after a command are skipped, and the next command still runs.
TEST_F(AnimScriptTest, EachCommandQueuesItsInstructions) {
    struct Case {
        const char* script;
        std::vector<Op> ops;
    } cases[] = {
        {"MOVE 10,10", {{1, 10, 10, 0}, {4, 10, 10, 0}}},
        {"move 10 10", {{1, 10, 10, 0}, {4, 10, 10, 0}}},
        {"Move\t10 ,  -10", {{1, 10, -10, 0}, {4, 10, -10, 0}}},
        {"JUMP -5,7", {{4, -5, 7, 0}}},
        {"PAUSE 3", {{8, 0, 0, 3}}},
        {"HIDE SHOW KILL BEGIN REPEAT",
         {{2, 0, 0, 0}, {3, 0, 0, 0}, {13, 0, 0, 0}, {9, 0, 0, 0}, {10, 0, 0, 0}}},
        {"SETSPEED 35 SS 3", {{5, 0, 0, 35}, {5, 0, 0, 3}}},
        {"INCSPEED DECSPEED", {{18, 0, 0, 0}, {19, 0, 0, 0}}},
        {"CYCLESPEED 5 CS 6", {{20, 0, 0, 5}, {20, 0, 0, 6}}},
        {"CHILDCYCLESPEED 2 9 CCS 1 4", {{21, 2, 0, 9}, {21, 1, 0, 4}}},
        {"ACTFRAME 4 2", {{22, 4, 1, 0}}},
        {"AF 2 4", {{22, 2, 1, 0}, {22, 3, 1, 0}, {22, 4, 1, 0}}},
        {"DEACTFRAME 1 2 DF 3 3", {{22, 1, 0, 0}, {22, 2, 0, 0}, {22, 3, 0, 0}}},
        {"ACF 1 2 3 DCF 1 2 2", {{24, 1, 2, 1}, {24, 1, 3, 1}, {24, 1, 2, 0}}},
        {"FRAMEORDER 3 1 CHILDFRAMEORDER 1 2 3", {{26, 3, 1, 0}, {27, 1, 2, 3}}},
        {"FRAMEOFF 2 -3 4", {{28, 2, -3, 4}}},
        {"CHILDFRAMEOFF 1 2 3 4", {}},
        {"FLIPV FLIPH", {{14, 0, 0, 0}, {15, 0, 0, 0}}},
        {"SETFRAME 2 SF 3", {{30, 0, 0, 2}, {30, 0, 0, 3}}},
        {"SETCHILDFRAME 1 2 SCF 1 3", {{31, 1, 2, 0}, {31, 1, 3, 0}}},
        {"REPEATCYCLE 0 RC 1", {{33, 0, 0, 0}, {33, 1, 0, 0}}},
        {"WAITLASTFRAME", {{34, 0, 0, 0}, {8, 0, 0, 2}}},
        {"WLF", {{34, 0, 0, 0}, {8, 0, 0, 2}}},
        {"", {}},
        {"12, 34;\r\n.-", {}},
        {"JUMP 5-3,-", {{4, 5, 0, 0}}},
        {"JUMP 1,2 3 4; HIDE", {{4, 1, 2, 0}, {2, 0, 0, 0}}},
        {"JUMP 4294967297,-2147483648", {{4, 1, -2147483647 - 1, 0}}},
    };
    for (const Case& c : cases) {
        int id = AddScripted();
        // Passing no error buffer is allowed, and the run still reports success.
        EXPECT_EQ(AnimRunScript(stage, id, c.script, nullptr, 0), 1) << c.script;
        EXPECT_EQ(queued(Find(id)), c.ops) << c.script;
    }
}

// The first frame of a range is queued even if the sprite lacks it, so AF 9 gives one instruction
// for frame 9. After that the range keeps to existing frames: AF 3 2000000000 stops at 4, and a
// start of -2000000000 is followed directly by 1. Without these limits a short script could queue
// billions of instructions.
TEST_F(AnimScriptTest, FrameRangesStopAtTheFramesTheSpriteHas) {
    struct Case {
        const char* script;
        std::vector<Op> ops;
    } cases[] = {
        {"AF 3 2000000000", {{22, 3, 1, 0}, {22, 4, 1, 0}}},
        {"DF -2000000000 2", {{22, -2000000000, 0, 0}, {22, 1, 0, 0}, {22, 2, 0, 0}}},
        {"AF 9 2000000000", {{22, 9, 1, 0}}},
        {"ACF 1 2 99999999", {{24, 1, 2, 1}, {24, 1, 3, 1}}},
        {"DCF 5 1 99999999", {{24, 5, 1, 0}}}, // no such child
    };
    for (const Case& c : cases) {
        int id = AddScripted();
        AnimRunScript(stage, id, c.script, nullptr, 0);
        EXPECT_EQ(queued(Find(id)), c.ops) << c.script;
    }
}

TEST_F(AnimScriptTest, ChildJumpQueuesOnTheChildAtThatPosition) {
    int id = AddScripted();
    Sprite* child = Find(id)->firstChild;
    // The last number is the child's position, counted from 1. The sprite has one child, so the
    // jump for position 2 is dropped, and the parent's queue stays empty.
    AnimRunScript(stage, id, "CHILDJUMP 3 4 1\rCHILDJUMP 5 6 2", nullptr, 0);
    EXPECT_EQ(queued(Find(id)), std::vector<Op>{});
    EXPECT_EQ(queued(child), (std::vector<Op>{{4, 3, 4, 0}}));
}

TEST_F(AnimScriptTest, ErrorsAreReportedLineByLineAndTheRestRuns) {
    struct Case {
        const char* script;
        std::string errors;
        std::vector<Op> ops;
    } cases[] = {
        {"MOVE 10\rJUMP 1,2", "Line: 1 Not enough parameters for : \"MOVE\"\r\n", {{4, 1, 2, 0}}},
        {"JUMP 1,2\rfoo 3\rHIDE",
         "Line: 2  \"foo\" Unknown command.\r\n",
         {{4, 1, 2, 0}, {2, 0, 0, 0}}},
        {"MOVE\r10,10", "Line: 1 Not enough parameters for : \"MOVE\"\r\n", {}},
        {"X\rY", "Line: 1  \"X\" Unknown command.\r\nLine: 2  \"Y\" Unknown command.\r\n", {}},
        {"\n\nZ", "Line: 1  \"Z\" Unknown command.\r\n", {}},
        {"\r\n\r\nCCS 1", "Line: 3 Not enough parameters for : \"CCS\"\r\n", {}},
        {"HIDE", "", {{2, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        int id = AddScripted();
        EXPECT_EQ(errors(c.script, id), c.errors) << c.script;
        EXPECT_EQ(queued(Find(id)), c.ops) << c.script;
    }
}

TEST_F(AnimScriptTest, AWordOfAnyLengthGivesABoundedErrorLine) {
    std::string word(150, 'Q');
    // Of the 150 letters only the first 99 appear in the message.
    EXPECT_EQ(errors((word + " HIDE").c_str()),
              "Line: 1  \"" + std::string(99, 'Q') + "\" Unknown command.\r\n");
}

TEST_F(AnimScriptTest, AFullErrorBufferKeepsItsTerminatedStart) {
    int id = AddScripted();
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    // The runner is told of 10 bytes although 16 exist. Nine characters and the terminator fill
    // that room, so byte 10 must keep its 'x'; HIDE is still queued after the buffer is full.
    AnimRunScript(stage, id, "FOO\rBAR\rHIDE", buffer, 10);
    EXPECT_STREQ(buffer, "Line: 1  ");
    EXPECT_EQ(buffer[10], 'x'); // nothing beyond the room
    EXPECT_EQ(queued(Find(id)), (std::vector<Op>{{2, 0, 0, 0}}));
}

TEST_F(AnimScriptTest, AnUnknownSpriteIsReportedAndRunsNothing) {
    char buffer[64];
    EXPECT_EQ(AnimRunScript(stage, 77, "HIDE", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "Invalid Animation object.\r\n");
    // The call without a buffer must fail in the same way.
    EXPECT_EQ(ScriptExecute(stage, 77, "HIDE", nullptr, 0), 0);
}

TEST_F(AnimScriptTest, StoredScriptsRunAgainFromAClearQueueWithTheirChildren) {
    int id = AddScripted();
    Sprite* child = Find(id)->firstChild;
    AnimSetScript(stage, id, "JUMP 10,0\rMOVE 20,0");
    AnimSetScript(stage, child->id, "SF 2");
    EXPECT_EQ(queued(Find(id)), std::vector<Op>{}); // stored, not run
    AnimRestartScripts(stage, id);
    EXPECT_EQ(queued(Find(id)), (std::vector<Op>{{4, 10, 0, 0}, {1, 20, 0, 0}, {4, 20, 0, 0}}));
    EXPECT_EQ(queued(child), (std::vector<Op>{{30, 0, 0, 2}}));
    Tick(20); // the jump
    AnimRestartScripts(stage, id);
    // The tick used up the jump, but instructions of the move were still waiting; had they been
    // kept, the count would exceed three.
    EXPECT_EQ(queued(Find(id)).size(), 3u); // the old instructions are gone
    // A restart renews only the queue: the sprite stays where the jump put it.
    EXPECT_EQ(Find(id)->currentRect.left, 10);

    // A script run from the sprite's own stored text.
    const char* own = static_cast<const char*>(GlobalLock(Find(id)->script));
    // The text passed in is the sprite's own storage, so the run must work while reading it and
    // leave it unchanged.
    EXPECT_EQ(AnimRunScript(stage, id, own, nullptr, 0), 1);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(Find(id)->script)), "JUMP 10,0\rMOVE 20,0");
}

} // namespace
