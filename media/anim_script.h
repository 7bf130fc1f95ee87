// The animation script language: short texts of commands ("SETSPEED 35\rJUMP 10,20\rMOVE
// 300,20\r") turned into instructions on a sprite's queue, which the stage's ticks play out.
//
// A word is a run of letters, looked up without regard to case; its parameters are integers
// ("-" and digits) separated by blanks, tabs or commas on the same line. Unknown words and
// missing parameters are reported, one line each, into the caller's error buffer (which always
// holds a terminated text) and skipped.
#pragma once

#include <cstdint>

struct AnimStage;

struct ScriptCommand {
    const char* name;
    uint32_t code;
    int32_t parameterCount;
};

struct ScriptParser {
    const char* text;   // the reading position
    char* errorOut;     // where the next error text goes, or null
    int32_t errorRoom;  // bytes of the error buffer
    int32_t errorUsed;  // starts at 1: the last byte stays zero
    int32_t params[10]; // parameters 1..n of the last command in params[0..n-1]
    int32_t line;       // from 1
};

enum ScriptError { kScriptMissingParameters = 1, kScriptUnknownWord = 2, kScriptInvalidSprite = 3 };

constexpr int kScriptEnd = -1;
constexpr int kScriptSkipped = -2;

// The 38 commands, ended by a record with an empty name and code 0; filled on the first call.
const ScriptCommand* ScriptInitCommands();

// A parser over the text; the error buffer (when given) is cleared over its room.
ScriptParser ScriptParserMake(const char* text, char* errors, int room);
// The next command's code with its parameters read, kScriptEnd at the end of the text, or
// kScriptSkipped after reporting an unknown word or missing parameters.
int ScriptNextCommand(ScriptParser* parser);
// Appends one error line naming the command or word (unused for an invalid sprite).
void ScriptReportError(ScriptParser* parser, const char* name, int kind);

// Parses the text and queues its instructions on the sprite; 1 at the end of the text, 0 when
// the sprite does not exist (reported).
int ScriptExecute(AnimStage* stage, int id, const char* text, char* errors, int room);
// Stores a copy of the text on the sprite, then runs it; 0 for a missing sprite (reported).
int ScriptStoreAndRun(AnimStage* stage, int id, const char* text, char* errors, int room);
// Runs the sprite's stored text again on a cleared queue, then the same for each child.
void ScriptRerunTree(AnimStage* stage, int id);
