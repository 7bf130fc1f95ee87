// Whole-file reads and atomic writes of the tool's outputs.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "mkdata.h"

namespace mkdata {

// When the open fails, bytes keeps its old content; otherwise it is replaced whole, and an empty
// file gives true with no bytes.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // The temporary file sits in the target's own folder, so the rename stays within one file
    // system.
    std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffered bytes, so a full disk noticed only now still fails the test
        // below.
        out.close();
        if (!out) {
            error = "cannot write the file";
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        error = "cannot rename the file into place: " + ec.message();
        // This call overwrites ec, so the message has to be built before it.
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace mkdata
