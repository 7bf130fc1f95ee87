// The two back ends of the settings store. Each takes the section as the caller gave it and maps
// it itself (CfgMapSection); settings.cpp picks one for the run.
#pragma once

#include <cstddef>

struct CfgBackEnd {
    int (*getInt)(const char* section, const char* name, int fallback);
    int (*getString)(const char* section, const char* name, const char* fallback, char* out,
                     size_t size);
    int (*getValueAt)(const char* section, int index, const char* fallback, char* nameOut,
                      char* dataOut, size_t size);
    int (*enumValues)(const char* section, char* namesOut, char* dataOut, size_t size);
    int (*enumSubsections)(const char* section, char* out, size_t size);
    int (*setInt)(const char* section, const char* name, int value);
    int (*setString)(const char* section, const char* name, const char* value);
    int (*deleteValue)(const char* section, const char* name);
    int (*emptySection)(const char* section);
    int (*deleteSection)(const char* section);
};

extern const CfgBackEnd kCfgRegistryBackEnd;
extern const CfgBackEnd kCfgProfileBackEnd;

// A bounded list of NUL-ended strings closed by an empty string.
class CfgListWriter {
public:
    CfgListWriter(char* out, size_t size) : out_(out), size_(out ? size : 0) {
        if (size_) out_[0] = 0;
    }
    // Whether an entry of length characters (or, for Room, any entry at all) still fits.
    bool Fits(size_t length) const { return used_ + length + 2 <= size_; }
    bool Room() const { return Fits(0); }
    // Adds text whole; false (nothing added) when it does not fit.
    bool Add(const char* text);
    // Adds text cut to the room left; false when not even an empty entry fits.
    bool AddTruncated(const char* text);
    bool active() const { return size_ != 0; }

private:
    bool Put(const char* text, size_t length);
    char* out_;
    size_t size_;
    size_t used_ = 0;
};

// The current artist's name of the application state (empty when none).
const char* CfgBoundArtistName();
// Whether a mapped name is the main section of the back end in use (the base key, or "Brivora"),
// however its letters are cased and whatever separators end it: the one section that is never
// emptied or deleted.
bool CfgIsMainSection(const char* mapped);
