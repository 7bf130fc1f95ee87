// Random text as a resource script, compiled in memory: preprocessing, the statements and the
// module writer must end in a module or a "file:line:" error, never a crash, whatever the nesting
// and the expansions. The compiler opens no file.
#include <cstdint>
#include <string>
#include <vector>

#include "rcc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    rcc::Options options;
    options.readsFiles = false;
    options.defines.emplace("FUZZ", std::string(1, '1'));
    std::vector<std::string> dependencies;
    try {
        std::vector<rcc::Token> tokens =
            rcc::PreprocessText("fuzz.rc", text, options, dependencies);
        rcc::WriteModule(rcc::Parse(tokens, "fuzz.rc", options, dependencies));
    } catch (const rcc::Failure& failure) {
        if (failure.message.rfind("fuzz.rc:", 0) != 0 && failure.message.rfind("<", 0) != 0)
            __builtin_trap(); // every error names its place
    }
    return 0;
}
