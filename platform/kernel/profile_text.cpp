// Parsing and line-by-line editing of profile files.
#include "profile_text.h"

#include "win/strings.h"

namespace winlayer {
namespace {

// Turns the bytes of a profile file into classified lines, edits that list in place and joins it
// back into bytes. ProfileParse splits at line ends, and makeLine runs classify on each piece to
// fill kind, name and value beside the raw text. Lookups read those derived fields while
// ProfileSerialize writes only raw and ending, so a changed line has to be rebuilt through
// makeLine to keep both in step. A section is not stored as such: it runs from its header to the
// next one, and indexes hold only until lines are inserted or erased.
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string trimmed(const std::string& s, size_t from, size_t to) {
    while (from < to && isBlank(s[from])) ++from;
    while (to > from && isBlank(s[to - 1])) --to;
    return s.substr(from, to - from);
}

// The sizes are compared first because lstrcmpi stops at a NUL; a name with an embedded NUL would
// otherwise match its shorter prefix.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && lstrcmpi(a.c_str(), b.c_str()) == 0;
}

void classify(ProfileLine& line) {
    // Binary junk after a NUL byte is not part of the line's meaning.
    std::string text = line.raw.substr(0, line.raw.find('\0'));
    size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    // Blank lines and ';' comments return here with kind still Other, so lookups pass over them
    // while their raw text is kept.
    if (start == text.size() || text[start] == ';') return;
    if (text[start] == '[') {
        size_t close = text.find(']', start);
        line.kind = ProfileLine::Section;
        // A header without ']' is accepted and its name runs to the end of the text: "[ Fonts"
        // gives "Fonts".
        line.name = trimmed(text, start + 1, close == std::string::npos ? text.size() : close);
        return;
    }
    // Only the first '=' splits the line: " a = b=c " gives name "a" and value "b=c". No '=', or
    // nothing before it, leaves the line Other.
    size_t equals = text.find('=', start);
    if (equals == std::string::npos) return;
    std::string key = trimmed(text, start, equals);
    if (key.empty()) return;
    line.kind = ProfileLine::Entry;
    line.name = key;
    line.value = trimmed(text, equals + 1, text.size());
}

ProfileLine makeLine(const std::string& raw, const std::string& ending) {
    ProfileLine line;
    line.raw = raw;
    line.ending = ending;
    classify(line);
    return line;
}

// Index where a new line goes at the end of the file, ending the last line first.
size_t endOfFile(ProfileText& text) {
    // Without this, a line added after an unterminated last line would run on from it in the
    // written file.
    if (!text.lines.empty() && text.lines.back().ending.empty())
        text.lines.back().ending = text.newline;
    return text.lines.size();
}

} // namespace

ProfileText ProfileParse(const std::string& bytes) {
    ProfileText text;
    bool newlineSeen = false;
    size_t start = 0, n = bytes.size();
    while (start < n) {
        size_t end = start;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        size_t next = end;
        if (next < n && bytes[next] == '\r') ++next;
        if (next < n && bytes[next] == '\n') ++next; // "\n" alone or after "\r"
        std::string ending = bytes.substr(end, next - end);
        // The flag is needed because newline starts out as "\r\n", which can't tell the default
        // from an ending found in the file.
        if (!newlineSeen && !ending.empty()) text.newline = ending, newlineSeen = true;
        text.lines.push_back(makeLine(bytes.substr(start, end - start), ending));
        start = next;
    }
    return text;
}

std::string ProfileSerialize(const ProfileText& text) {
    std::string out;
    for (const ProfileLine& line : text.lines) out += line.raw + line.ending;
    return out;
}

size_t ProfileFindSection(const ProfileText& text, const std::string& name) {
    for (size_t i = 0; i < text.lines.size(); ++i)
        if (text.lines[i].kind == ProfileLine::Section && sameName(text.lines[i].name, name))
            return i;
    return kProfileNone;
}

size_t ProfileSectionEnd(const ProfileText& text, size_t header) {
    // header must be a real index: kProfileNone + 1 wraps to 0 and would scan from the top of the
    // file.
    size_t i = header + 1;
    while (i < text.lines.size() && text.lines[i].kind != ProfileLine::Section) ++i;
    return i;
}

size_t ProfileFindKey(const ProfileText& text, size_t header, const std::string& key) {
    size_t end = ProfileSectionEnd(text, header);
    for (size_t i = header + 1; i < end; ++i)
        if (text.lines[i].kind == ProfileLine::Entry && sameName(text.lines[i].name, key)) return i;
    return kProfileNone;
}

void ProfileSetValue(ProfileText& text, const std::string& section, const std::string& key,
                     const std::string& value) {
    std::string raw = key + "=" + value;
    size_t header = ProfileFindSection(text, section);
    if (header == kProfileNone) {
        size_t at = endOfFile(text);
        text.lines.insert(
            text.lines.begin() + static_cast<long>(at),
            {makeLine("[" + section + "]", text.newline), makeLine(raw, text.newline)});
        return;
    }
    size_t found = ProfileFindKey(text, header, key);
    if (found != kProfileNone) {
        // The old ending is carried over, so a last line without one stays that way.
        std::string ending = text.lines[found].ending;
        text.lines[found] = makeLine(raw, ending);
        return;
    }
    // after starts at the header, so a section without entries gets its first one right below it.
    // Comments and blank lines behind the last entry stay behind the new line.
    size_t after = header;
    size_t end = ProfileSectionEnd(text, header);
    for (size_t i = header + 1; i < end; ++i)
        if (text.lines[i].kind == ProfileLine::Entry) after = i;
    if (text.lines[after].ending.empty()) text.lines[after].ending = text.newline;
    std::string ending = text.newline;
    text.lines.insert(text.lines.begin() + static_cast<long>(after + 1), makeLine(raw, ending));
}

bool ProfileDeleteKey(ProfileText& text, const std::string& section, const std::string& key) {
    size_t header = ProfileFindSection(text, section);
    if (header == kProfileNone) return false;
    size_t found = ProfileFindKey(text, header, key);
    if (found == kProfileNone) return false;
    text.lines.erase(text.lines.begin() + static_cast<long>(found));
    return true;
}

bool ProfileDeleteSection(ProfileText& text, const std::string& section) {
    bool changed = false;
    // The search starts over after each removal, since erasing shifts the indexes; every section
    // of that name goes, along with its comments.
    for (size_t header; (header = ProfileFindSection(text, section)) != kProfileNone;
         changed = true)
        text.lines.erase(text.lines.begin() + static_cast<long>(header),
                         text.lines.begin() + static_cast<long>(ProfileSectionEnd(text, header)));
    return changed;
}

void ProfileReplaceSection(ProfileText& text, const std::string& section,
                           const std::vector<std::string>& lines) {
    size_t header = ProfileFindSection(text, section);
    if (header == kProfileNone) {
        header = endOfFile(text);
        text.lines.push_back(makeLine("[" + section + "]", text.newline));
    } else {
        text.lines.erase(text.lines.begin() + static_cast<long>(header + 1),
                         text.lines.begin() + static_cast<long>(ProfileSectionEnd(text, header)));
        if (text.lines[header].ending.empty()) text.lines[header].ending = text.newline;
    }
    std::vector<ProfileLine> added;
    for (const std::string& raw : lines) added.push_back(makeLine(raw, text.newline));
    text.lines.insert(text.lines.begin() + static_cast<long>(header + 1), added.begin(),
                      added.end());
}

} // namespace winlayer
