// The resource index of a PE image, as the module reader builds it from the file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace winlayer {

// A type or name of the resource directory: an id, or a string (kept as stored, in
// Windows-1252; the file's strings are UTF-16).
struct PeKey {
    bool isString = false;
    uint16_t id = 0;
    std::string text;
};

struct PeLeaf {
    uint16_t language = 0;
    uint32_t offset = 0; // of the data in the image's bytes
    uint32_t size = 0;
};

struct PeName {
    PeKey key;
    std::vector<PeLeaf> leaves;
};

struct PeType {
    PeKey key;
    std::vector<PeName> names;
};

// Reads the resource directory of a PE32 or PE32+ image. Returns false for anything that is
// not a well-formed image: bad headers, offsets or sizes outside the file or its sections,
// directories that repeat (loops) or nest deeper than type, name and language.
bool PeReadResources(const uint8_t* image, size_t size, std::vector<PeType>& types);

// Case-insensitive comparison of Windows-1252 names, as the resource directory's.
bool PeNameEquals(const std::string& a, const char* b);

} // namespace winlayer
