// Random INI text as "DAUBEL2.INI" in Win32s mode, read as the current artist's picture show:
// the slots loaded into memory, then deleted, inserted, searched and saved back. Only the
// artist's own thumbnails inside the target's work folder are ever renamed or deleted.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/app_state.h"
#include "core/settings.h"
#include "core/string_res.h"
#include "rooms/show_slots.h"
#include "win/win32.h"

#include "artist_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzArtistPlaces& places = FuzzArtistSetup();
    {
        std::ofstream out(places.ini, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::error_code ignored;
    std::filesystem::create_directories(places.workHost + "/BOB", ignored);
    for (const char* name : {"PIC0.TIF", "PIC3.TIF", "PIC23.TIF"})
        std::ofstream(places.workHost + "/BOB/" + name) << "x";
    CfgUseProfileFile(1);
    std::srand(1);
    lstrcpyn(App().artistName, "Bob", sizeof App().artistName);
    lstrcpyn(App().artistFolder, "BOB", sizeof App().artistFolder);
    ShowLoadSlots();
    for (int slot = 0; slot < kShowSlots; ++slot) {
        const ShowSlotRecord& s = ShowSlots()[slot];
        if (s.transition < 0 || s.transition > 49 || s.speed < 0 || s.speed > 4 || s.sound < 0 ||
            s.sound > 38 || s.delay < 0 || s.delay > 19)
            std::abort();
    }
    ShowNextFilledSlot(5);
    ShowInsertSlot(3);
    ShowDeleteSlot(0);
    ShowDeleteSlot(23);
    ShowInsertSlot(22);
    ShowSaveSlots();
    ShowLoadSlots();
    App().artistName[0] = 0;
    App().artistFolder[0] = 0;
    return 0;
}
