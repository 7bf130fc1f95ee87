// Runs tools no one here wrote (ImageMagick, libtiff's tools) from tests that check the files
// the program writes and read the files those tools write.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace outside {

// True when the command ran and exited with 0; its output is dropped.
inline bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool Have(const char* tool) {
    return Run(std::string("command -v ") + tool);
}

// What the command wrote to stdout and stderr.
inline std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    return text;
}

} // namespace outside
