// mkdata sounds EFFECTS.txt SPEECH.txt PROGRAM_MODULE OUT_FOLDER
//
// Makes every wave of the sound bank and the resource script that gathers them
// (OUT_FOLDER/bank.rc, compiled into the bank by rcc):
// - EFFECTS.txt: one sound a line, "NAME RECIPE" (see wave_synth.h); NAME is a resource name or
//   a number;
// - SPEECH.txt: the spoken texts, one a line: "ID" (the program module's string ID, which must
//   exist), "FIRST-LAST" (every non-empty string of the range) or ID "TEXT" (a text of its own);
//   each is the sound numbered ID. A line NAME... "TEXT" speaks the text as each named sound.
// Lines starting with '#' are comments.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "mkdata.h"
#include "wave_synth.h"
#include "win/layer.h"
#include "win/win32.h"

namespace mkdata {

namespace {

// Turns a list of effect recipes and a list of texts into wave files and the script that names
// them. CommandSounds reads both lists through ReadLines and collects samples in two maps, one
// keyed by upper-case name and one by number. Effects are synthesized while their list is read;
// texts are first gathered from the program module or from the line itself, then spoken in one
// batch. No wave of the bank is written until both lists have been read without a failure.
// CommandWave does the synthesis step alone, for one named sound.
struct Line {
    int number;
    std::string text;
};

// Sets ok from whether the file opened, before any line is read, so a caller must test it before
// reusing the variable for another file. An unreadable file gives an empty list.
std::vector<Line> ReadLines(const std::string& path, bool& ok) {
    std::ifstream in(path);
    ok = static_cast<bool>(in);
    std::vector<Line> lines;
    std::string line;
    // The count includes the blank and comment lines that are skipped, so messages point at the
    // line an editor shows.
    for (int n = 1; std::getline(in, line); ++n) {
        size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        // Trimming the carriage return too lets files with Windows line ends parse alike. The line
        // has a visible character here, so the search cannot fail.
        size_t end = line.find_last_not_of(" \t\r");
        lines.push_back({n, line.substr(start, end - start + 1)});
    }
    return lines;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool IsNumber(const std::string& s) {
    // At most five digits keeps atoi from overflowing, and the second test drops five-digit values
    // above 65535: "70000" counts as a name. "7" and "007" are the same number, so they collide as
    // one sound.
    return !s.empty() && s.size() <= 5 && std::all_of(s.begin(), s.end(), ::isdigit) &&
           std::atoi(s.c_str()) <= 0xFFFF;
}

// The string of the module as UTF-8, with line breaks spoken as pauses; empty when missing.
std::string ModuleString(HMODULE module, int id) {
    char buffer[1024];
    int length = LoadString(module, static_cast<UINT>(id), buffer, sizeof buffer);
    if (length <= 0) return "";
    std::string text = winlayer::Utf8FromAnsi(buffer);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

int CommandSounds(const std::vector<std::string>& args) {
    namespace fs = std::filesystem;
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: mkdata sounds EFFECTS.txt SPEECH.txt PROGRAM_MODULE OUT\n");
        return 2;
    }
    const std::string out = args[3];
    // Ordered maps make the script's order independent of the order of lines in the two lists.
    // Keys are upper-cased so that two spellings differing only in case count as one sound.
    std::map<std::string, std::vector<uint8_t>> named; // upper-case name -> samples
    std::map<int, std::vector<uint8_t>> numbered;
    int failures = 0;
    // Counts a failure without stopping, so one run reports the bad lines of both lists.
    auto fail = [&](const std::string& file, int line, const std::string& message) {
        std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, message.c_str());
        ++failures;
    };

    bool ok = false;
    for (const Line& line : ReadLines(args[0], ok)) {
        size_t space = line.text.find_first_of(" \t");
        std::string name = line.text.substr(0, space);
        // A line with a name and nothing else gets an empty recipe, which SynthRecipe refuses.
        std::string recipe = space == std::string::npos ? "" : line.text.substr(space + 1);
        std::vector<uint8_t> samples;
        std::string error;
        // The name goes in as written, not upper-cased, because it seeds the noise. CommandWave
        // passes the same spelling and so gets the same samples.
        if (!SynthRecipe(name, recipe, samples, error)) {
            fail(args[0], line.number, name + ": " + error);
            continue;
        }
        // emplace keeps the first sound under a key and reports the second, so a duplicate never
        // replaces earlier samples.
        bool fresh = IsNumber(name) ? numbered.emplace(std::atoi(name.c_str()), samples).second
                                    : named.emplace(Upper(name), samples).second;
        if (!fresh) fail(args[0], line.number, "sound " + name + " made twice");
    }
    if (!ok) fail(args[0], 0, "cannot read the effect recipes");

    std::string programPath = fs::absolute(args[2]).string();
    HMODULE program = LoadLibraryEx(winlayer::WinPathFromHost(programPath).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE);
    if (!program) {
        std::fprintf(stderr, "mkdata: cannot load the program module %s\n", programPath.c_str());
        return 1;
    }
    // ids runs parallel to texts, and names to namedTexts. After the two text lists are joined,
    // spoken[i] belongs to ids[i] and spoken[ids.size() + i] to names[i], so each push must keep
    // its pair in step.
    std::vector<int> ids;
    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> names; // the named sounds' keys and texts
    std::vector<std::string> namedTexts;
    for (const Line& line : ReadLines(args[1], ok)) {
        // Stopping at '-' as well splits a range: "100-120" gives "100", with rest at the dash. A
        // name containing a dash is cut here too, but the branch for names splits the line again
        // at blanks only.
        std::string first = line.text.substr(0, line.text.find_first_of(" \t-"));
        size_t rest = first.size();
        if (!IsNumber(first)) {
            const size_t quote = line.text.find('"');
            const size_t close = line.text.rfind('"');
            std::vector<std::string> keys;
            std::string word;
            // The added blank ends the last word, which would otherwise stay in word and be lost.
            // Without a quote the whole line is split, and the test below then rejects it.
            for (char c : line.text.substr(0, quote) + " ") {
                if (c != ' ' && c != '\t')
                    word += c;
                else if (!word.empty())
                    keys.push_back(Upper(word)), word.clear();
            }
            // The close test rejects both a lone quote and an empty text. The number test catches
            // an ID stuck to its quote, as in 12"Hello": its first word is not a number, yet its
            // only key is.
            if (quote == std::string::npos || close <= quote + 1 || keys.empty() ||
                IsNumber(keys[0])) {
                fail(args[1], line.number, "a string id, or names and a quoted text, expected");
                continue;
            }
            names.push_back(keys);
            namedTexts.push_back(line.text.substr(quote + 1, close - quote - 1));
            continue;
        }
        int id = std::atoi(first.c_str());
        if (rest < line.text.size() && line.text[rest] == '-') {
            // A dash without digits after it reads as 0, which is below any first ID but 0 and so
            // is reported as a bad range.
            int last = std::atoi(line.text.c_str() + rest + 1);
            if (last < id || last > 0xFFFF) fail(args[1], line.number, "a bad range");
            for (int n = id; n <= last; ++n) {
                std::string text = ModuleString(program, n);
                // Gaps in a range are skipped silently, while a single ID without a string is a
                // failure.
                if (!text.empty()) ids.push_back(n), texts.push_back(text);
            }
            continue;
        }
        // A text on the line takes the place of the module's string, which is then not looked up.
        size_t quote = line.text.find('"', rest);
        std::string text = quote == std::string::npos
                               ? ModuleString(program, id)
                               : line.text.substr(quote + 1, line.text.rfind('"') - quote - 1);
        if (text.empty())
            fail(args[1], line.number, "string " + first + " is missing or empty");
        else
            ids.push_back(id), texts.push_back(text);
    }
    // The named texts are spoken after the numbered ones.
    texts.insert(texts.end(), namedTexts.begin(), namedTexts.end());
    if (!ok) fail(args[1], 0, "cannot read the spoken texts");
    FreeLibrary(program);
    // Stops before the slow speech step when either list had a bad line.
    if (failures) return 1;

    std::vector<std::vector<uint8_t>> spoken;
    std::string error;
    if (!SpeakTexts(texts, out + "/speech", spoken, error)) {
        std::fprintf(stderr, "mkdata: %s\n", error.c_str());
        return 1;
    }
    // An ID that is already in the map, from an effect or from an earlier line of the speech list,
    // ends the run here.
    for (size_t i = 0; i < ids.size(); ++i)
        if (!numbered.emplace(ids[i], spoken[i]).second) {
            std::fprintf(stderr, "mkdata: sound %d is both an effect and a spoken text\n", ids[i]);
            return 1;
        }
    // One spoken text may serve several names; each gets its own copy of the samples.
    for (size_t i = 0; i < names.size(); ++i)
        for (const std::string& key : names[i])
            if (!named.emplace(key, spoken[ids.size() + i]).second) {
                std::fprintf(stderr, "mkdata: sound %s is made twice\n", key.c_str());
                return 1;
            }

    std::string script = "// Made by mkdata: the waves of the sound bank.\n";
    // The script line is added only once its wave is written. The path in it is relative to the
    // output folder, where bank.rc itself goes.
    auto add = [&](const std::string& key, const std::vector<uint8_t>& samples) {
        std::string file = "waves/" + key + ".wav";
        if (!WriteFileAtomic(out + "/" + file, WaveFile(samples), error)) return false;
        script += key + " WAVE \"" + file + "\"\n";
        return true;
    };
    for (const auto& [name, samples] : named)
        if (!add(name, samples)) failures++;
    for (const auto& [number, samples] : numbered)
        if (!add(std::to_string(number), samples)) failures++;
    // The failure count is tested first, so bank.rc is not written when a wave is absent.
    if (failures || !WriteFileAtomic(out + "/bank.rc",
                                     std::vector<uint8_t>(script.begin(), script.end()), error)) {
        std::fprintf(stderr, "mkdata: cannot write the sound files in %s\n", out.c_str());
        return 1;
    }
    return 0;
}

// mkdata wave RECIPES.txt NAME OUT.wav: one sound of a recipe file as a wave file of its own.
int CommandWave(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mkdata wave RECIPES.txt NAME OUT.wav\n");
        return 2;
    }
    bool ok = false;
    for (const Line& line : ReadLines(args[0], ok)) {
        size_t space = line.text.find_first_of(" \t");
        // The name must match in case as well, and the first line that has it decides the result.
        if (line.text.substr(0, space) != args[1]) continue;
        std::vector<uint8_t> samples;
        std::string error;
        if (space == std::string::npos ||
            !SynthRecipe(args[1], line.text.substr(space + 1), samples, error) ||
            !WriteFileAtomic(args[2], WaveFile(samples), error)) {
            std::fprintf(stderr, "%s:%d: %s\n", args[0].c_str(), line.number, error.c_str());
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "mkdata: %s has no sound %s\n", args[0].c_str(), args[1].c_str());
    return 1;
}

} // namespace mkdata
