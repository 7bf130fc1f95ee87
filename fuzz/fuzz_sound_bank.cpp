// Any bytes as the sound bank: open and scan it, then load every sound its tables name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/memory.h"
#include "fuzz/isolated_home.h"
#include "media/sound_bank.h"
#include "win/win32.h"

// Runs during static initialisation, before the first input, so the temporary home is already set
// when host is worked out below.
static const bool isolated = FuzzUseIsolatedHome();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string host = winlayer::SettingsFolder() + "/ROOT_SND.SND";
    static const std::string path = winlayer::WinPathFromHost(host);
    if (FILE* f = std::fopen(host.c_str(), "wb")) {
        // An empty input still empties the file, because opening with "wb" truncates it; no bytes
        // of the last input stay behind.
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    if (!SndBankOpen(path.c_str())) return 0;
    int named = 0, numbered = 0;
    const SndNamedSound* names = SndBankNamed(&named);
    const SndNumberedSound* numbers = SndBankNumbered(&numbered);
    // Names and numbers are copied out of the bank's tables first, so the loads below don't rest
    // on the table pointers staying valid between calls to SndBankLoad.
    std::vector<std::string> keys;
    for (int i = 0; i < named; ++i) keys.push_back(names[i].name);
    std::vector<uint32_t> ids;
    for (int i = 0; i < numbered; ++i) ids.push_back(numbers[i].number);
    for (const std::string& key : keys) {
        void* block = nullptr;
        uint32_t bytes = 0;
        if (SndBankLoad(key.c_str(), &block, &bytes)) MemFree(block);
    }
    for (uint32_t id : ids) {
        void* block = nullptr;
        uint32_t bytes = 0;
        if (SndBankLoad(MAKEINTRESOURCE(id), &block, &bytes)) MemFree(block);
    }
    SndBankClose();
    return 0;
}
