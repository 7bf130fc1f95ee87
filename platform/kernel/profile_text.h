// The text of a profile file as lines: parsed for lookups, edited line by line, and written back
// with every untouched line exactly as it was read.
#pragma once

#include <string>
#include <vector>

namespace winlayer {

struct ProfileLine {
    enum Kind { Other, Section, Entry };
    std::string raw;    // the line as in the file, without its line end
    std::string ending; // "\r\n", "\n", "\r", or "" for a last line without one
    Kind kind = Other;
    std::string name;  // section name or key, trimmed
    std::string value; // an entry's value, trimmed (quotes kept)
};

struct ProfileText {
    std::vector<ProfileLine> lines;
    std::string newline = "\r\n"; // the ending given to new lines: the file's first one
};

constexpr size_t kProfileNone = static_cast<size_t>(-1);

ProfileText ProfileParse(const std::string& bytes);
std::string ProfileSerialize(const ProfileText& text);

// The first section header named name (without regard to case), or kProfileNone.
size_t ProfileFindSection(const ProfileText& text, const std::string& name);
// The line after the last line of the section whose header is at index header.
size_t ProfileSectionEnd(const ProfileText& text, size_t header);
// The first entry named key in the section at index header, or kProfileNone.
size_t ProfileFindKey(const ProfileText& text, size_t header, const std::string& key);

// Sets key=value in section, adding the section or the entry (after the section's last entry)
// when missing.
void ProfileSetValue(ProfileText& text, const std::string& section, const std::string& key,
                     const std::string& value);
// Each returns whether anything changed.
bool ProfileDeleteKey(ProfileText& text, const std::string& section, const std::string& key);
bool ProfileDeleteSection(ProfileText& text, const std::string& section);
// Replaces the lines of section (adding it when missing) by lines.
void ProfileReplaceSection(ProfileText& text, const std::string& section,
                           const std::vector<std::string>& lines);

} // namespace winlayer
