// Fuzz target of the module reader: any bytes as a module image, then every resource found
// read through the calls that parse resource data.
#include <cstdint>
#include <cstring>
#include <vector>

#include "win/win32.h"

namespace {

std::vector<uint8_t> image; // the program module's bytes must outlive the call

BOOL CALLBACK visitName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR) {
    HRSRC r = FindResource(module, name, type);
    if (r) {
        const auto* p = static_cast<const uint8_t*>(LockResource(LoadResource(module, r)));
        DWORD size = SizeofResource(module, r);
        volatile uint8_t sum = 0;
        for (DWORD i = 0; p && i < size; ++i) sum = static_cast<uint8_t>(sum + p[i]);
    }
    if (type == RT_MENU) DestroyMenu(LoadMenu(module, name));
    if (type == RT_ACCELERATOR) DestroyAcceleratorTable(LoadAccelerators(module, name));
    if (type == RT_GROUP_CURSOR) LoadCursor(module, name);
    if (type == RT_GROUP_ICON) LoadIcon(module, name);
    if (type == RT_BITMAP) DeleteObject(LoadBitmap(module, name));
    if (type == RT_STRING && IS_INTRESOURCE(name)) {
        char text[64];
        UINT first = (LOWORD(name) - 1u) * 16;
        for (UINT id = first; id < first + 16; ++id) LoadString(module, id, text, sizeof text);
    }
    return TRUE;
}

BOOL CALLBACK visitType(HMODULE module, LPSTR type, LONG_PTR) {
    EnumResourceNames(module, type, visitName, 0);
    return TRUE;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    image.assign(data, data + size);
    if (!winlayer::SetProgramModuleImage(image.data(), image.size())) return 0;
    EnumResourceTypes(nullptr, visitType, 0);
    return 0;
}
