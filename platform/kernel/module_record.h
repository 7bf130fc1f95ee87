// The record of a loaded module, shared by the module loader and the resource calls.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pe_image.h"
#include "win/types.h"

namespace winlayer {

struct ModuleRecord;

// What an HRSRC (and the HGLOBAL of LoadResource, the same value) names.
struct ResourceRecord {
    ModuleRecord* module;
    const PeLeaf* leaf;
    uint32_t handle;
};

struct ModuleRecord {
    uint32_t handle = 0;
    int references = 1;
    bool isProgram = false;
    std::string hostPath;
    std::string winPath;
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    std::vector<uint8_t> fileBytes; // the file's bytes, read whole (a mapping could fault if the
                                    // file shrank)
    std::vector<PeType> types;
    std::map<const PeLeaf*, std::unique_ptr<ResourceRecord>> resources;
};

// The record of a live module handle (null names the program module), or null with
// ERROR_INVALID_HANDLE.
ModuleRecord* ModuleFromHandle(HMODULE module);

} // namespace winlayer
