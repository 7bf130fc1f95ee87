// Fuzz target for the animation script language: random text as the script of a sprite (with
// frames and a child) on a stage over a window, then ticks on the manual clock. Every complete
// error line must be one of the language's own, and the error buffer must stay terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/isolated_home.h"
#include "media/anim_script.h"
#include "media/anim_stage.h"
#include "win/win32.h"

namespace {

// Runs the input as a sprite's script and aborts when the error report breaks its format or its
// size limit. One stage and its host window are built on the first input and kept, while the
// sprites are added for each input and removed at the end. After the script is started, the manual
// clock is advanced by fixed steps between ticks, so the same text plays with the same timing each
// time.
const bool isolated = FuzzUseIsolatedHome();
// With the overwrite argument 0, a DAUBEL_BACKEND that is already set stays as it is, and the call
// still returns 0.
const bool headless = setenv("DAUBEL_BACKEND", "headless", 0) == 0;

LRESULT CALLBACK hostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

HBITMAP frameBitmap(COLORREF ink) {
    HDC screen = GetDC(nullptr);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap,
    // which would lose the ink colour. The caller owns the result.
    HBITMAP b = CreateCompatibleBitmap(screen, 12, 8);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    HBRUSH brush = CreateSolidBrush(ink);
    RECT r{2, 2, 10, 7};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    return b;
}

AnimStage* theStage() {
    static AnimStage* stage = [] {
        winlayer::ClockUseManual(5000);
        WNDCLASS wc{};
        wc.lpfnWndProc = hostProc;
        wc.lpszClassName = "FuzzStageHost";
        RegisterClass(&wc);
        HWND host = CreateWindowEx(0, "FuzzStageHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 160, 120,
                                   nullptr, nullptr, nullptr, nullptr);
        AnimStage* s = AnimStageCreate();
        if (!s || !AnimAttachWindow(s, host)) std::abort();
        return s;
    }();
    return stage;
}

bool isCommandName(const std::string& name) {
    for (const ScriptCommand* c = ScriptInitCommands(); c->name[0]; ++c)
        if (name == c->name) return true;
    return false;
}

bool isWord(const std::string& word) {
    if (word.empty() || word.size() > 99) return false;
    for (char c : word)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

// "Line: N Not enough parameters for : "NAME"" or "Line: N  "word" Unknown command."
bool isErrorLine(const std::string& line) {
    if (line == "Invalid Animation object.") return true;
    if (line.rfind("Line: ", 0) != 0) return false;
    size_t i = 6;
    if (i < line.size() && line[i] == '-') ++i;
    size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    if (i == digits) return false;
    std::string rest = line.substr(i);
    const std::string missing = " Not enough parameters for : \"";
    // The prefix has 30 characters, so a four-letter name gives a rest of 35 and substr(30, 4).
    // The size test stops the prefix's own last quote from passing as the closing one. An empty
    // name fails in isCommandName, whose table ends at an empty name.
    if (rest.rfind(missing, 0) == 0 && rest.size() > missing.size() && rest.back() == '"')
        return isCommandName(rest.substr(missing.size(), rest.size() - missing.size() - 1));
    const std::string unknown = "\" Unknown command.";
    // Three characters come before the word and 18 after it, so the rest must exceed 21; a word of
    // three letters gives 24 and substr(3, 3).
    if (rest.rfind("  \"", 0) == 0 && rest.size() > 3 + unknown.size() &&
        rest.compare(rest.size() - unknown.size(), unknown.size(), unknown) == 0)
        return isWord(rest.substr(3, rest.size() - 3 - unknown.size()));
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!isolated || !headless) return 0;
    AnimStage* stage = theStage();
    std::string text = size ? std::string(reinterpret_cast<const char*>(data), size) : "";
    text = text.substr(0, text.find('\0'));

    HBITMAP red = frameBitmap(RGB(255, 0, 0)), green = frameBitmap(RGB(0, 255, 0));
    POINT origin{40, 30};
    int id = AnimAddSprite(stage, red, nullptr, &origin);
    AnimAddFrame(stage, id, green, nullptr);
    AnimAddFrame(stage, id, red, nullptr);
    int child = AnimAddChildSprite(stage, id, green, nullptr, &origin);
    AnimAddFrame(stage, child, red, nullptr);
    DeleteObject(red);
    DeleteObject(green);
    if (!id || !child) std::abort();

    static char errors[4096];
    // The fill makes both later checks meaningful: a zero at 3999 can only have been written by
    // the call, and an 'x' missing at 4000 shows a write past the 4000 bytes it was given.
    std::memset(errors, 'x', sizeof errors);
    if (AnimRunScript(stage, id, text.c_str(), errors, 4000) != 1) std::abort();
    if (errors[3999] != 0 || errors[4000] != 'x') std::abort();
    std::string report(errors);
    // Only lines closed by a line break are checked, since the last one may be cut off by the
    // buffer's limit.
    for (size_t start = 0, end; (end = report.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        if (!isErrorLine(report.substr(start, end - start))) std::abort();

    // Play it out a little, restart it, and play again.
    for (int i = 0; i < 40; ++i) {
        // The steps cycle through 7, 37, 67, 97 and 127, so both short and long gaps between ticks
        // occur.
        winlayer::ClockAdvance(7 + i % 5 * 30);
        AnimTick(stage);
    }
    AnimSetRestart(stage, id, 1);
    AnimRestartScripts(stage, id);
    for (int i = 0; i < 20; ++i) {
        winlayer::ClockAdvance(25);
        AnimTick(stage);
        AnimIsBusy(stage, id);
    }
    AnimRemoveAll(stage);
    return 0;
}
