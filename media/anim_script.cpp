// The script reader and the executor that turns commands into sprite instructions.
#include "media/anim_script.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "media/anim_stage.h"
#include "win/win32.h"

namespace {

constexpr int kWordRoom = 100; // a word keeps at most 99 letters
// Room for the longest error line: a 99-letter word and a line number of 11 characters.
constexpr int kLineRoom = 160;

// HIDE, SHOW, KILL, BEGIN, REPEAT, the flips and the two speed steps are handed to SpriteQueue
// with these very numbers, so they must equal the sprite's own opcodes; QueueCommand translates
// the others.
enum Code : uint32_t {
    kMove = 1,
    kHide = 2,
    kShow = 3,
    kJump = 4,
    kPause = 8,
    kBegin = 9,
    kRepeat = 10,
    kKill = 13,
    kFlipV = 14,
    kFlipH = 15,
    kSetSpeed = 17,
    kIncSpeed = 18,
    kDecSpeed = 19,
    kCycleSpeed = 20,
    kChildCycleSpeed = 21,
    kActFrame = 22,
    kDeactFrame = 23,
    kActChildFrame = 24,
    kDeactChildFrame = 25,
    kFrameOrder = 26,
    kChildFrameOrder = 27,
    kFrameOff = 28,
    kChildFrameOff = 29,
    kSetFrame = 30,
    kSetChildFrame = 31,
    kChildJump = 32,
    kRepeatCycle = 33,
    kWaitLastFrame = 34,
};

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool SameWord(const char* name, const char* word, size_t length) {
    // Only the script's word is folded to upper case, so a table name with a lower-case letter
    // would match nothing.
    if (std::strlen(name) != length) return false;
    for (size_t i = 0; i < length; ++i) {
        char a = name[i], b = word[i];
        if (b >= 'a' && b <= 'z') b = char(b - 'a' + 'A');
        if (a != b) return false;
    }
    return true;
}

// One integer parameter: blanks, tabs and commas first, then a run of digits and "-" whose
// value is an optional "-" and the digits after it. False when the run is empty.
bool ReadParameter(ScriptParser* p, int32_t* value) {
    const char* s = p->text;
    while (*s == ' ' || *s == '\t' || *s == ',') ++s;
    // Line breaks are not skipped, so a command's parameters must stand on its own line, and the
    // breaks are left for ScriptNextCommand to count.
    const char* run = s;
    while (IsDigit(*s) || *s == '-') ++s;
    p->text = s;
    if (s == run) return false;
    // The whole run is consumed though the number may end sooner: "12-5" reads as 12, and a lone
    // "-" as 0.
    const char* d = run;
    bool negative = *d == '-';
    if (negative) ++d;
    uint32_t v = 0;
    for (; d < s && IsDigit(*d); ++d) v = v * 10u + uint32_t(*d - '0');
    *value = int32_t(negative ? 0u - v : v);
    return true;
}

// Frame ranges: the first number always, then every further number up to the last that the
// sprite has frames for (numbers past the frames would do nothing, however many).
void queueFrameRange(Sprite* target, Sprite* queueOn, int opcode, int child, int first, int last,
                     int flag) {
    auto queue = [&](int f) {
        if (opcode == kSpriteFrameActive)
            SpriteQueue(queueOn, opcode, f, flag, 0);
        else
            SpriteQueue(queueOn, opcode, child, f, flag);
    };
    queue(first);
    int limit = target ? SpriteFrameCount(target) : 0;
    if (first >= limit) return;
    // A range 2 to 50 on a sprite with 10 frames queues 2, then 3 to 10. A missing child has limit
    // 0, so just its first number is queued.
    for (int f = std::max(first, 0) + 1; f <= std::min(last, limit); ++f) queue(f);
}

void QueueCommand(Sprite* s, int code, const int32_t* p) {
    // p holds fresh values only up to the command's parameterCount; later entries may be left from
    // earlier commands.
    switch (code) {
    case kMove:
        SpriteQueue(s, kSpriteMove, p[0], p[1], 0);
        SpriteQueue(s, kSpriteJump, p[0], p[1], 0);
        break;
    case kJump: SpriteQueue(s, kSpriteJump, p[0], p[1], 0); break;
    case kChildJump:
        // Goes on the child's own queue, unlike the other child commands, which stay on the
        // parent's queue and name the child by index. Without such a child nothing is queued.
        if (Sprite* c = SpriteChildAt(s, p[2])) SpriteQueue(c, kSpriteJump, p[0], p[1], 0);
        break;
    case kPause: SpriteQueue(s, kSpritePause, 0, 0, p[0]); break;
    case kHide:
    case kShow:
    case kKill:
    case kBegin:
    case kRepeat:
    case kFlipV:
    case kFlipH:
    case kIncSpeed:
    case kDecSpeed: SpriteQueue(s, code, 0, 0, 0); break;
    case kSetSpeed: SpriteQueue(s, kSpriteSetSpeed, 0, 0, p[0]); break;
    case kCycleSpeed: SpriteQueue(s, kSpriteFrameRate, 0, 0, p[0]); break;
    case kChildCycleSpeed: SpriteQueue(s, kSpriteChildFrameRate, p[0], 0, p[1]); break;
    case kActFrame:
    case kDeactFrame:
        queueFrameRange(s, s, kSpriteFrameActive, 0, p[0], p[1], code == kActFrame);
        break;
    case kActChildFrame:
    case kDeactChildFrame:
        queueFrameRange(SpriteChildAt(s, p[0]), s, kSpriteChildFrameActive, p[0], p[1], p[2],
                        code == kActChildFrame);
        break;
    case kFrameOrder: SpriteQueue(s, kSpriteFrameOrder, p[0], p[1], 0); break;
    case kChildFrameOrder: SpriteQueue(s, kSpriteChildFrameOrder, p[0], p[1], p[2]); break;
    case kFrameOff: SpriteQueue(s, kSpriteFrameOffset, p[0], p[1], p[2]); break;
    case kSetFrame: SpriteQueue(s, kSpriteSetFrame, 0, 0, p[0]); break;
    case kSetChildFrame: SpriteQueue(s, kSpriteSetChildFrame, p[0], p[1], 0); break;
    case kRepeatCycle: SpriteQueue(s, kSpriteRepeatCycle, p[0], 0, 0); break;
    case kWaitLastFrame:
        SpriteQueue(s, kSpriteWaitLastFrame, 0, 0, 0);
        SpriteQueue(s, kSpritePause, 0, 0, 2);
        break;
    default: break; // CHILDFRAMEOFF: read and ignored
    }
}

void Rerun(AnimStage* stage, Sprite* s) {
    if (s->script) {
        // The queue is emptied first, or the script's instructions would pile up behind those
        // still waiting. A sprite without a script keeps its queue, but its children are visited
        // all the same.
        SpriteClearQueue(s);
        if (const char* text = static_cast<const char*>(GlobalLock(s->script))) {
            ScriptExecute(stage, s->id, text, nullptr, 0);
            GlobalUnlock(s->script);
        }
    }
    for (Sprite* c = s->firstChild; c; c = c->next) Rerun(stage, c);
}

} // namespace

const ScriptCommand* ScriptInitCommands() {
    // ScriptNextCommand walks the rows up to the empty name, so that row must stay last. Short
    // forms such as SS repeat the code and parameter count of the long word.
    static const ScriptCommand table[38] = {
        {"MOVE", kMove, 2},
        {"JUMP", kJump, 2},
        {"CHILDJUMP", kChildJump, 3},
        {"PAUSE", kPause, 1},
        {"HIDE", kHide, 0},
        {"SHOW", kShow, 0},
        {"KILL", kKill, 0},
        {"BEGIN", kBegin, 0},
        {"REPEAT", kRepeat, 0},
        {"SETSPEED", kSetSpeed, 1},
        {"SS", kSetSpeed, 1},
        {"INCSPEED", kIncSpeed, 0},
        {"DECSPEED", kDecSpeed, 0},
        {"CYCLESPEED", kCycleSpeed, 1},
        {"CS", kCycleSpeed, 1},
        {"CHILDCYCLESPEED", kChildCycleSpeed, 2},
        {"CCS", kChildCycleSpeed, 2},
        {"ACTFRAME", kActFrame, 2},
        {"DEACTFRAME", kDeactFrame, 2},
        {"AF", kActFrame, 2},
        {"DF", kDeactFrame, 2},
        {"ACF", kActChildFrame, 3},
        {"DCF", kDeactChildFrame, 3},
        {"FRAMEORDER", kFrameOrder, 2},
        {"CHILDFRAMEORDER", kChildFrameOrder, 3},
        {"FRAMEOFF", kFrameOff, 3},
        {"CHILDFRAMEOFF", kChildFrameOff, 4},
        {"FLIPV", kFlipV, 0},
        {"FLIPH", kFlipH, 0},
        {"SETFRAME", kSetFrame, 1},
        {"SF", kSetFrame, 1},
        {"SETCHILDFRAME", kSetChildFrame, 2},
        {"SCF", kSetChildFrame, 2},
        {"REPEATCYCLE", kRepeatCycle, 1},
        {"RC", kRepeatCycle, 1},
        {"WAITLASTFRAME", kWaitLastFrame, 0},
        {"WLF", kWaitLastFrame, 0},
        {"", 0, 0},
    };
    return table;
}

ScriptParser ScriptParserMake(const char* text, char* errors, int room) {
    ScriptParser p{};
    p.text = text ? text : "";
    p.errorOut = errors;
    p.errorRoom = room;
    // Counting starts at 1 to keep a byte for the closing zero: room 10 takes at most 9
    // characters, and the zeroed buffer ends them.
    p.errorUsed = 1;
    p.line = 1;
    if (errors && room > 0) std::memset(errors, 0, size_t(room));
    return p;
}

int ScriptNextCommand(ScriptParser* p) {
    // Whatever isn't a letter is passed over, stray numbers included, so the 5 in "HIDE 5" is
    // ignored. Lines are counted by carriage returns alone.
    while (*p->text && !IsLetter(*p->text)) {
        if (*p->text == '\r') ++p->line;
        ++p->text;
    }
    if (!*p->text) return kScriptEnd;
    char word[kWordRoom];
    size_t length = 0;
    // Letters past the 99th are read but dropped, so the tail of an overlong word isn't taken for
    // another command.
    for (; IsLetter(*p->text); ++p->text)
        if (length < sizeof word - 1) word[length++] = *p->text;
    word[length] = 0;
    for (const ScriptCommand* c = ScriptInitCommands(); c->name[0]; ++c) {
        if (!SameWord(c->name, word, length)) continue;
        for (int i = 0; i < c->parameterCount; ++i) {
            // Parameters read so far are dropped with the command, and reading goes on where it
            // stopped: in "MOVE 5" followed by a line "HIDE", MOVE is reported and HIDE is still
            // returned by the next call.
            if (!ReadParameter(p, &p->params[i])) {
                ScriptReportError(p, c->name, kScriptMissingParameters);
                return kScriptSkipped;
            }
        }
        return int(c->code);
    }
    ScriptReportError(p, word, kScriptUnknownWord);
    return kScriptSkipped;
}

void ScriptReportError(ScriptParser* p, const char* name, int kind) {
    if (!p->errorOut) return;
    char prefix[32], line[kLineRoom];
    std::snprintf(prefix, sizeof prefix, "Line: %i ", int(p->line));
    switch (kind) {
    case kScriptMissingParameters:
        std::snprintf(line, sizeof line, "%sNot enough parameters for : \"%s\"\r\n", prefix, name);
        break;
    case kScriptUnknownWord:
        std::snprintf(line, sizeof line, "%s \"%s\" %s\r\n", prefix, name, "Unknown command.");
        break;
    default: std::snprintf(line, sizeof line, "%s\r\n", "Invalid Animation object."); break;
    }
    // A line that doesn't fit is cut to the room left, and once the buffer is full further errors
    // are lost; with room 0 the difference is negative and nothing is written.
    int n = std::min<int>(int(std::strlen(line)), p->errorRoom - p->errorUsed);
    if (n <= 0) return;
    std::memcpy(p->errorOut, line, size_t(n));
    p->errorOut += n;
    p->errorUsed += n;
}

int ScriptExecute(AnimStage* stage, int id, const char* text, char* errors, int room) {
    // Made before the sprite is looked up, since this clears the error buffer that a missing
    // sprite is reported in.
    ScriptParser parser = ScriptParserMake(text, errors, room);
    Sprite* sprite = AnimFindSprite(stage, id);
    if (!sprite) {
        ScriptReportError(&parser, "", kScriptInvalidSprite);
        return 0;
    }
    // Bad commands are skipped, not fatal: the good ones around them are queued, and the result is
    // still 1.
    for (int code; (code = ScriptNextCommand(&parser)) != kScriptEnd;)
        if (code != kScriptSkipped) QueueCommand(sprite, code, parser.params);
    return 1;
}

int ScriptStoreAndRun(AnimStage* stage, int id, const char* text, char* errors, int room) {
    Sprite* sprite = AnimFindSprite(stage, id);
    // ScriptExecute looks the sprite up again, fails, and so supplies the error text and the 0.
    if (!sprite) return ScriptExecute(stage, id, text, errors, room);
    SpriteStoreScript(sprite, text);
    // Run the stored copy: the caller's text may have been the block just replaced.
    HGLOBAL block = sprite->script;
    const char* stored = block ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    int result = ScriptExecute(stage, id, stored ? stored : text, errors, room);
    if (stored) GlobalUnlock(block);
    return result;
}

// Covers the sprite and everything below it, not its siblings. Script errors are not collected,
// and an unknown id does nothing.
void ScriptRerunTree(AnimStage* stage, int id) {
    if (Sprite* sprite = AnimFindSprite(stage, id)) Rerun(stage, sprite);
}
