// Random INI text as "DAUBEL2.INI" in Win32s mode, read as the artists store: every artist's
// folder, then as the current artist every list, title, next-number, new-path, validation,
// adoption and show-slot read. Files are deleted only inside the target's own work folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/settings.h"
#include "core/string_res.h"
#include "rooms/artists_store.h"
#include "rooms/show_slot_store.h"
#include "win/win32.h"

#include "artist_profile.h"

namespace {

// Feeds the input to the artists store as its profile file and calls the store's readers on what
// it finds. The entry point writes the profile and a picture file, then goes through the listed
// artists and a fixed one; ReadArtist makes each the current artist in App() before calling the
// list, title, path and slot functions, which get no artist argument. Results are not checked.
void ReadArtist(const std::string& name, const std::string& folder) {
    lstrcpyn(App().artistName, name.c_str(), sizeof App().artistName);
    lstrcpyn(App().artistFolder, folder.c_str(), sizeof App().artistFolder);
    char section[MAX_PATH];
    ArtistSection(section, sizeof section);
    ArtistPictureCount(nullptr);
    ArtistCount(section);
    ArtistNextPictureNumber(nullptr);
    char path[MAX_PATH], title[80], list[512];
    ArtistNewPicturePath(path);
    ArtistListPictures(list, sizeof list);
    for (int i = 0; i < 4 && ArtistGetPicturePath(path, i); ++i)
        ArtistGetTitle(title, sizeof title, path);
    ArtistGetTitle(title, 2, "X");
    ArtistValidatePictures(nullptr);
    ArtistAdoptPictures(nullptr);
    std::vector<std::string> thumbs;
    ShowListThumbs(nullptr, &thumbs);
    char thumb[MAX_PATH], picture[MAX_PATH], value[MAX_PATH];
    for (int slot : {-1, 0, 3, 23, 24}) {
        ShowGetThumb(thumb, slot, picture);
        ShowGetTransition(value, slot);
        ShowGetSpeed(value, slot);
        ShowGetSound(value, slot);
        ShowGetDelay(value, slot);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzArtistPlaces& places = FuzzArtistSetup();
    {
        // The block closes the stream, so the profile is complete on disk before the first read.
        std::ofstream out(places.ini, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::error_code ignored;
    std::filesystem::create_directories(places.workHost + "/BOB", ignored);
    // Written again for each input, so the fixed artist's folder starts with a picture file even
    // if an earlier input removed it.
    std::ofstream(places.workHost + "/BOB/PIC1.ART") << "x";
    CfgUseProfileFile(1);
    std::srand(1);
    ArtistCount(nullptr);
    char names[256];
    ArtistListNames(names, sizeof names);
    std::vector<std::string> artists = ArtistSectionNames(kArtistsSection);
    // The limit of 8 bounds the time an input with very many artists can take.
    for (size_t i = 0; i < artists.size() && i < 8; ++i) {
        char name[MAX_PATH], folder[MAX_PATH];
        if (!ArtistGetName(name, static_cast<int>(i))) continue;
        ArtistGetFolder(folder, sizeof folder, name);
        ReadArtist(name, folder);
    }
    // This pass runs whatever the profile lists, so ReadArtist is reached even when no artist name
    // can be read.
    ReadArtist("Bob", "BOB");
    // App() outlives the input, so the current artist is cleared to keep it from leaking into the
    // next one.
    App().artistName[0] = 0;
    App().artistFolder[0] = 0;
    return 0;
}
