// mkdata COMMAND ARGUMENTS...: one output of the built-in data set (see mkdata.h).
#include <cstdio>
#include <cstring>

#include "mkdata.h"

// In sanitizer builds: fontconfig, which librsvg uses for text, keeps its caches until the
// process ends; that is not a leak of ours.
extern "C" const char* __asan_default_options() {
    // The AddressSanitizer runtime calls this by name as it starts; only the leak check is turned
    // off.
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    struct Command {
        const char* name;
        // Takes the arguments after the command's name and returns the exit status of the whole
        // process.
        int (*run)(const std::vector<std::string>&);
    };
    static const Command commands[] = {
        {"picture", mkdata::CommandPicture},
        {"cursor", mkdata::CommandCursor},
        {"icon", mkdata::CommandIcon},
        {"progress-cursor", mkdata::CommandProgressCursor},
        {"sounds", mkdata::CommandSounds},
        {"wave", mkdata::CommandWave},
        {"palette", mkdata::CommandPalette},
        {"regions", mkdata::CommandRegions},
        {"bitmap-script", mkdata::CommandBitmapScript},
        {"setup", mkdata::CommandSetup},
        {"clip", mkdata::CommandClip},
        {"pages", mkdata::CommandPages},
        {"designer", mkdata::CommandDesigner},
        {"stickers", mkdata::CommandStickers},
        {"toy-library", mkdata::CommandToyLibrary},
        {"textures", mkdata::CommandTextures},
        {"crazy-lines", mkdata::CommandCrazyLines},
        {"effects", mkdata::CommandEffects},
        {"addon", mkdata::CommandAddon},
        {"video-frames", mkdata::CommandVideoFrames},
    };
    // The test keeps argv[1] and argv + 2 within the array. For "mkdata clip toy0101 40 40 ball -
    // 3 out" argc is 9, so CommandClip gets the seven arguments it asks for; with the command's
    // name alone it gets an empty vector and prints its own usage.
    if (argc >= 2)
        for (const Command& c : commands)
            if (std::strcmp(argv[1], c.name) == 0)
                return c.run(std::vector<std::string>(argv + 2, argv + argc));
    // Reached with no command or with a name that matches no table entry exactly, case included.
    std::fprintf(stderr, "usage: mkdata "
                         "picture|cursor|progress-cursor|icon|sounds|wave|palette|regions|bitmap-"
                         "script|setup|clip|pages|designer|stickers|toy-library|textures|crazy-"
                         "lines|addon|video-frames "
                         "ARGUMENTS...\n");
    // The status CommandClip also gives for a wrong argument count, distinct from 1 for failed
    // work.
    return 2;
}
