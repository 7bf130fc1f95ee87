/*
 * Loads text from whichever module is current. Both module handles and the shared buffers live in
 * one function-local state. ResSetProgramModule doesn't touch the string module, so it stays null
 * until ResUseProgramStrings or ResSetStringModule is called.
 */
#include "core/string_res.h"

#include "win/win32.h"

namespace {

struct StringState {
    HINSTANCE program = nullptr;
    HINSTANCE strings = nullptr;
    char loaded[256] = {};
    char loadedTo[256] = {};
};

StringState& Strings() {
    static StringState state;
    return state;
}

} // namespace

void ResSetProgramModule(HINSTANCE module) {
    Strings().program = module;
}

HINSTANCE ResProgramModule() {
    return Strings().program;
}

void ResUseProgramStrings() {
    Strings().strings = Strings().program;
}

HINSTANCE ResSetStringModule(HINSTANCE module) {
    HINSTANCE previous = Strings().strings;
    Strings().strings = module;
    return previous;
}

HINSTANCE ResStringModule() {
    return Strings().strings;
}

int ResLoadString(UINT id, const char** text) {
    StringState& s = Strings();
    s.loaded[0] = 0;
    if (text) *text = s.loaded;
    // The count leaves out the ending NUL: a five-character string returns 6, and an empty string
    // returns 0 just as a missing one does.
    int length = LoadString(s.strings, id, s.loaded, 255);
    return length > 0 ? length + 1 : 0;
}

char* ResLoadStringTo(UINT id, char* buffer) {
    StringState& s = Strings();
    char* out = buffer ? buffer : s.loadedTo;
    out[0] = 0;
    LoadString(s.strings, id, out, 256);
    return out;
}

int AppLoadString(HINSTANCE module, UINT id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    return LoadString(module, id, buffer, size);
}
