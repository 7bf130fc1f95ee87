/*
 * Keeps the artists and their pictures in the settings: one section maps each artist's name to a
 * folder, and a section for each folder maps picture paths to titles. An artist's own folder lies
 * under the work folder. The current artist comes from App().artistFolder, and SectionOr turns a
 * null section into that artist's. Listing the current pictures or asking for a title runs
 * Validate first, which drops entries whose file is gone, so reading can change the store. Lists
 * are read through ListSection, and single pictures are deleted through DeletePictureIn.
 */
#include "rooms/artists_store.h"

#include <cstring>
#include <set>

#include "core/app_state.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/string_res.h"
#include "core/strings.h"
#include "rooms/show_slot_store.h"
#include "win/win32.h"

namespace {

constexpr unsigned kPictureStem = 26050, kPictureExtension = 26051, kUntitled = 30003;
constexpr char kUninstallerKey[] = "Software\\Quillmoor\\Uninstaller";
constexpr char kWorkFolderKey[] = "DAUBEL2DIRARTISTS";
constexpr char kArtistKeyFormat[] = "DAUBEL2ARTIST%d";
constexpr char kKeyClass[] = "Application Global Data";
// Lists start at 64 KB and double while they may have been cut; a store beyond 16 MB is cut.
constexpr size_t kListStart = 65536, kListLimit = 16u << 20;

// Strictly less, since the terminator needs a byte: 259 characters are the most that fit 260.
bool Fits(const std::string& text, size_t size) {
    return text.size() < size;
}

// All or nothing: a text that doesn't fit leaves out empty, so a path is never handed on cut. An
// empty text gives 0 as well.
int CopyOut(char* out, size_t size, const std::string& text) {
    if (!out || !size) return 0;
    if (!Fits(text, size)) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

std::string Upper(std::string text) {
    StrToUpper(text.data());
    return text;
}

// A folder name as the sign-in room makes them (letters and digits), or one written by hand
// that can still name one folder and one section part.
bool IsFolderName(const std::string& name) {
    // A leading dot rules out "." and ".."; Windows drops a trailing dot or space, so such a name
    // would end up meaning another folder.
    if (name.empty() || name.size() > kArtistNameMax || name[0] == '.' || name.back() == '.' ||
        name[0] == ' ' || name.back() == ' ')
        return false;
    // No separator or colon passes, so the name stays a single part of a path.
    for (char c : name)
        if (!IsCharAlphaNumeric(c) && c != ' ' && c != '_' && c != '-' && c != '.') return false;
    return true;
}

// The part after the last "\" of a section path.
std::string LastPart(const char* section) {
    const char* slash = std::strrchr(section, '\\');
    return slash ? slash + 1 : section;
}

std::string CurrentSection() {
    char section[MAX_PATH];
    return ArtistSection(section, sizeof section) ? section : "";
}

// The section an operation works on; empty when it has none.
std::string SectionOr(const char* section) {
    // Only null means the current artist; an empty string stays empty, which callers take as no
    // section.
    return section ? section : CurrentSection();
}

std::string LoadProgramString(unsigned id) {
    char text[256];
    int n = AppLoadString(ResProgramModule(), id, text, sizeof text);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

std::string Untitled() {
    std::string text = LoadProgramString(kUntitled);
    return text.empty() ? "Untitled" : text;
}

// Names, and data when asked, of every value of a section: the buffer grows while a list may
// have been cut.
int ListSection(const char* section, std::vector<std::string>* names,
                std::vector<std::string>* data) {
    // The list counts as possibly cut once it fills more than half the buffer. 40000 bytes of
    // 65536 cause another read at 131072, where they are under half and accepted. At the 16 MB
    // limit the list is taken as it is.
    for (size_t size = kListStart;; size *= 2) {
        std::vector<char> nameList(names ? size : 0), dataList(data ? size : 0);
        int count = CfgEnumValues(section, names ? nameList.data() : nullptr,
                                  data ? dataList.data() : nullptr, size);
        auto split = [count](const std::vector<char>& list, std::vector<std::string>* out,
                             size_t* used) {
            out->clear();
            size_t at = 0;
            for (int i = 0; i < count && at < list.size() && list[at]; ++i) {
                // The bounded length holds even if the last entry was cut without a terminator.
                size_t n = strnlen(list.data() + at, list.size() - at);
                out->emplace_back(list.data() + at, n);
                at += n + 1;
            }
            *used = at;
        };
        size_t usedNames = 0, usedData = 0;
        if (names) split(nameList, names, &usedNames);
        if (data) split(dataList, data, &usedData);
        bool full = usedNames * 2 > size || usedData * 2 > size;
        if (!full || size >= kListLimit) {
            // Both lists shrink to the shorter one, so each name keeps a data entry at its index.
            if (names && data && names->size() != data->size()) {
                size_t n = std::min(names->size(), data->size());
                names->resize(n);
                data->resize(n);
            }
            return static_cast<int>(names ? names->size() : data ? data->size() : 0);
        }
    }
}

// The artist's folder on disk for a section ("" when it has none), ending in "\".
std::string FolderPathOf(const std::string& section) {
    char path[MAX_PATH];
    return ArtistFolderPath(path, sizeof path, section.c_str()) ? path : "";
}

// A file the store may delete: an ".ART" directly inside the artist's folder.
bool MayDelete(const std::string& folderPath, const std::string& path) {
    if (folderPath.empty() || path.size() <= folderPath.size()) return false;
    // The folder ends in a backslash, so ANN does not match a path in ANNA.
    if (lstrcmpi(path.substr(0, folderPath.size()).c_str(), folderPath.c_str()) != 0) return false;
    std::string name = path.substr(folderPath.size());
    // With no separator or colon left in the name, "..\" can't lead out of the folder.
    if (name.find_first_of("\\/:") != std::string::npos || name[0] == '.') return false;
    return lstrcmpi(PathFindExtension(name.c_str()),
                    LoadProgramString(kPictureExtension).c_str()) == 0;
}

int DeletePictureIn(const std::string& section, const char* path) {
    if (section.empty() || !path || !*path) return 0;
    // The entry goes first: if it can't be removed, the show slots and the file are left alone. A
    // picture outside the artist's folder loses its entry and slots but keeps its file.
    if (!CfgDeleteValue(section.c_str(), path)) return 0;
    ShowDeleteSlotsOf(section.c_str(), path);
    std::string file = path;
    if (MayDelete(FolderPathOf(section), file)) FileDelete(file.c_str());
    return 1;
}

// The upper-case names of the plain files of a folder; false when the folder can't be read.
bool FilesOf(const std::string& folder, std::set<std::string>* names) {
    int bits = 0;
    if (folder.empty() || !FileGetAttrBits(folder.c_str(), &bits) || !(bits & kAttrFolder))
        return false;
    FileForEachFile(
        folder.c_str(), nullptr,
        [](const char* source, const char*, void* user, int) {
            // Upper case makes the set's lookup ignore case, as Windows file names do.
            static_cast<std::set<std::string>*>(user)->insert(Upper(PathFileName(source)));
            return 1;
        },
        names);
    return true;
}

void Validate(const std::string& section) {
    if (section.empty()) return;
    // The artist's folder is read once, so that a long list costs one walk, not one search of
    // the folder per picture; other paths are checked one by one.
    std::string folder = FolderPathOf(section);
    std::set<std::string> files;
    bool listed = FilesOf(folder, &files);
    // The names are a copy, so entries can be deleted while the loop runs.
    for (const std::string& path : ArtistSectionNames(section.c_str())) {
        bool inFolder = listed && path.size() > folder.size() &&
                        lstrcmpi(path.substr(0, folder.size()).c_str(), folder.c_str()) == 0 &&
                        path.find_first_of("\\/", folder.size()) == std::string::npos;
        // The walk passes over read-only and hidden files: those are asked after one by one.
        if (inFolder && files.count(Upper(path.substr(folder.size())))) continue;
        // Only an answer of 0 drops the entry; any other result keeps the picture.
        if (FileCheckExists(path.c_str()) == 0) DeletePictureIn(section, path.c_str());
    }
}

// The number n of a name "PIC<n>" written without leading zeros, or -1.
long PictureNumberOf(const std::string& stem, const std::string& prefix) {
    // One to nine digits are accepted, which keeps n within a 32-bit long.
    if (stem.size() <= prefix.size() || stem.size() > prefix.size() + 9) return -1;
    if (lstrcmpi(stem.substr(0, prefix.size()).c_str(), prefix.c_str()) != 0) return -1;
    std::string digits = stem.substr(prefix.size());
    // With the prefix PIC, PIC0 gives 0 and PIC12 gives 12, but PIC012 gives -1, so each number
    // has one spelling.
    if (digits.size() > 1 && digits[0] == '0') return -1;
    long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

int WriteKey(const std::string& name, const char* value) {
    std::string path = std::string(kUninstallerKey) + "\\" + name;
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, const_cast<char*>(kKeyClass),
                       REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                       &disposition) != ERROR_SUCCESS)
        return 0;
    // The null name writes the key's default value, and the size counts the terminator.
    LONG result = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                static_cast<DWORD>(std::strlen(value) + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// The default value of an uninstaller key; false when the key does not exist.
bool ReadKey(const std::string& name, std::string* value) {
    std::string path = std::string(kUninstallerKey) + "\\" + name;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    char text[MAX_PATH] = {};
    // The last byte is held back and stays zero, so text ends even if the stored data has no
    // terminator.
    DWORD size = sizeof text - 1, type = 0;
    if (RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) ==
        ERROR_SUCCESS)
        *value = text;
    RegCloseKey(key);
    return true;
}

std::string ArtistKeyName(int n) {
    char name[40];
    wsprintf(name, kArtistKeyFormat, n);
    return name;
}

// The first artist key that is unused or already holds path.
int FreeArtistKey(const char* path) {
    // A key whose value can't be read leaves held empty, which matches no real path, so its number
    // counts as used. With keys 0 and 1 held by other paths and no key 2, the answer is 2.
    for (int n = 0;; ++n) {
        std::string held;
        if (!ReadKey(ArtistKeyName(n), &held) || lstrcmpi(held.c_str(), path) == 0) return n;
    }
}

// The profile file empties only the bound artist's own sections: the folder is bound for the
// call, and the current artist comes back afterwards.
int DeleteArtistSections(const std::string& folder) {
    char section[MAX_PATH];
    if (!CfgJoinSection(section, sizeof section, kArtistsSection, folder.c_str())) return 0;
    AppState& app = App();
    char bound[sizeof app.artistName];
    lstrcpyn(bound, app.artistName, sizeof bound);
    // From here to the copy back no return may be added, or the wrong artist would stay bound.
    lstrcpyn(app.artistName, folder.c_str(), sizeof app.artistName);
    int done = CfgDeleteSection(section);
    lstrcpyn(app.artistName, bound, sizeof app.artistName);
    return done;
}

} // namespace

int ArtistSectionValues(const char* section, std::vector<std::string>* names,
                        std::vector<std::string>* data) {
    return ListSection(section, names, data);
}

std::vector<std::string> ArtistSectionNames(const char* section) {
    std::vector<std::string> names;
    ListSection(section, &names, nullptr);
    return names;
}

int ArtistSection(char* out, size_t size) {
    if (!out || !size) return 0;
    out[0] = 0;
    // An empty folder, as when no artist is set, fails this test and leaves out empty.
    if (!IsFolderName(App().artistFolder)) return 0;
    return CfgJoinSection(out, size, kArtistsSection, App().artistFolder);
}

int ArtistFolderPath(char* out, size_t size, const char* section) {
    if (!out || !size) return 0;
    out[0] = 0;
    std::string from = SectionOr(section);
    if (from.empty()) return 0;
    std::string folder = LastPart(from.c_str());
    if (!IsFolderName(folder)) return 0;
    // out is emptied when the backslash doesn't fit, so a caller never gets a path without it.
    if (!PathJoin(out, size, App().workFolder, folder.c_str()) || !PathAddBackslash(out, size)) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

int ArtistCount(const char* section) {
    // Null counts the artists here, while in ArtistPictureCount it means the current artist's
    // pictures.
    return static_cast<int>(ArtistSectionNames(section ? section : kArtistsSection).size());
}

int ArtistGetName(char* out, int index) {
    if (!out) return 0;
    out[0] = 0;
    std::vector<std::string> names = ArtistSectionNames(kArtistsSection);
    if (index < 0 || static_cast<size_t>(index) >= names.size()) return 0;
    return CopyOut(out, MAX_PATH, names[static_cast<size_t>(index)]);
}

int ArtistListNames(char* out, size_t size) {
    if (!out || size < 2) return 0;
    size_t used = 0;
    int listed = 0;
    for (const std::string& name : ArtistSectionNames(kArtistsSection)) {
        // The 2 covers this name's terminator and the one that ends the list. ANNA and BOB need 10
        // bytes: ANNA uses 5, then 5 + 3 + 2 = 10 still fits.
        if (used + name.size() + 2 > size) break;
        std::memcpy(out + used, name.c_str(), name.size() + 1);
        used += name.size() + 1;
        ++listed;
    }
    out[used] = 0;
    return listed ? 1 : 0;
}

int ArtistGetFolder(char* out, size_t size, const char* name) {
    if (!out || !size) return 0;
    out[0] = 0;
    if (!name || !*name) return 0;
    char folder[MAX_PATH] = {};
    CfgGetSectionString(kArtistsSection, name, "", folder, sizeof folder);
    // The stored folder becomes part of a path, so it is checked again on the way out; text edited
    // by hand may not pass.
    if (!IsFolderName(folder)) return 0;
    return CopyOut(out, size, folder) > 0;
}

int ArtistAdd(const char* name, const char* folder) {
    if (!CfgIsSafeName(name) || !folder || !IsFolderName(folder)) return 0;
    char path[MAX_PATH];
    if (PathJoin(path, sizeof path, App().workFolder, folder)) {
        StrToUpper(path);
        // The result is ignored: the artist is added even when no uninstall key can be written.
        ArtistRegisterUninstall(path, -1);
    }
    return CfgSetSectionString(kArtistsSection, name, folder);
}

int ArtistDelete(const char* name) {
    if (!name || !*name) return 0;
    char folder[MAX_PATH];
    // The folder is looked up through the name, so its sections go before the name's entry.
    if (ArtistGetFolder(folder, sizeof folder, name)) DeleteArtistSections(folder);
    return CfgDeleteValue(kArtistsSection, name);
}

int ArtistRegisterUninstall(const char* path, int number) {
    if (CfgUsesProfileFile()) return 0;
    // Number 0 writes the work folder's key as well, then goes on to artist key 0 if a path is
    // given.
    if (number == 0) {
        if (!WriteKey(kWorkFolderKey, App().workFolder)) return 0;
        if (!path || !*path) return 1;
    }
    if (!path || !*path) return 0;
    if (number < 0) number = FreeArtistKey(path);
    return WriteKey(ArtistKeyName(number), path);
}

int ArtistPictureCount(const char* section) {
    std::string from = SectionOr(section);
    return from.empty() ? 0 : static_cast<int>(ArtistSectionNames(from.c_str()).size());
}

std::vector<std::string> ArtistPicturePaths() {
    std::string section = CurrentSection();
    if (section.empty()) return {};
    Validate(section);
    return ArtistSectionNames(section.c_str());
}

int ArtistGetPicturePath(char* out, int index) {
    if (!out) return 0;
    out[0] = 0;
    // Indexes count only the pictures left after validation, so they can shift between calls when
    // a file disappears.
    std::vector<std::string> paths = ArtistPicturePaths();
    if (index < 0 || static_cast<size_t>(index) >= paths.size()) return 0;
    return CopyOut(out, MAX_PATH, paths[static_cast<size_t>(index)]) > 0;
}

int ArtistListPictures(char* out, size_t size) {
    if (!out || size < 2) return 0;
    size_t used = 0;
    int listed = 0;
    for (const std::string& path : ArtistPicturePaths()) {
        if (used + path.size() + 2 > size) break;
        std::memcpy(out + used, path.c_str(), path.size() + 1);
        used += path.size() + 1;
        ++listed;
    }
    out[used] = 0;
    return listed;
}

int ArtistGetTitle(char* out, size_t size, const char* path) {
    if (!out || !size) return 0;
    out[0] = 0;
    std::string section = CurrentSection();
    if (section.empty() || !path || !*path) return 0;
    // A picture whose file is gone loses its entry here, so its title is no longer found.
    Validate(section);
    bool listed = false;
    // The match is exact in case; ArtistAddPicture stores paths in upper case.
    for (const std::string& name : ArtistSectionNames(section.c_str()))
        if (name == path) listed = true;
    if (!listed) return 0;
    char title[kArtistTitleMax + 1] = {};
    CfgGetSectionString(section.c_str(), path, "", title, sizeof title);
    std::string text = title[0] ? title : Untitled();
    // A title may be cut to the buffer, unlike a path. A size of 1 leaves an empty text and the
    // answer 0.
    if (!Fits(text, size)) text.resize(size - 1);
    return CopyOut(out, size, text);
}

int ArtistSetTitle(const char* path, const char* title) {
    std::string section = CurrentSection();
    if (section.empty() || !path || !*path) return 0;
    std::string text = title && *title ? title : Untitled();
    if (text.size() > kArtistTitleMax) text.resize(kArtistTitleMax);
    return CfgSetSectionString(section.c_str(), path, text.c_str());
}

int ArtistAddPicture(char* path, const char* title) {
    if (!path || !*path) return 0;
    // Done in the caller's buffer, so the caller goes on with the spelling that is stored.
    StrToUpper(path);
    return ArtistSetTitle(path, title);
}

int ArtistNextPictureNumber(const char* section) {
    std::string from = SectionOr(section);
    std::string prefix = LoadProgramString(kPictureStem);
    std::string extension = LoadProgramString(kPictureExtension);
    // Only the number search has this fallback; ArtistNewPicturePath gives up without a stem.
    if (prefix.empty()) prefix = "PIC";
    std::set<long> taken;
    if (!from.empty())
        for (const std::string& path : ArtistSectionNames(from.c_str())) {
            std::string stem = PathFileName(path.c_str());
            stem.resize(static_cast<size_t>(PathFindExtension(stem.c_str()) - stem.c_str()));
            long n = PictureNumberOf(stem, prefix);
            if (n >= 0) taken.insert(n);
        }
    std::string folder = from.empty() ? "" : FolderPathOf(from);
    // The lowest free number wins. With PIC0, PIC1 and PIC3 listed and an unlisted PIC2.ART in the
    // folder, 2 is passed over for its file and 3 for its entry, giving 4.
    for (long n = 0;; ++n) {
        if (taken.count(n)) continue;
        // A stray file of that name is not overwritten.
        if (!folder.empty() &&
            FileExists((folder + prefix + std::to_string(n) + extension).c_str()) == 1)
            continue;
        return static_cast<int>(n);
    }
}

// The path is only worked out, neither listed nor created: a second call before the picture is
// saved or added gives the same one.
int ArtistNewPicturePath(char* out) {
    if (!out) return 0;
    out[0] = 0;
    std::string prefix = LoadProgramString(kPictureStem);
    std::string extension = LoadProgramString(kPictureExtension);
    std::string folder = FolderPathOf(CurrentSection());
    if (prefix.empty() || extension.empty() || folder.empty()) return 0;
    std::string path =
        Upper(folder + prefix + std::to_string(ArtistNextPictureNumber(nullptr)) + extension);
    return CopyOut(out, MAX_PATH, path) > 0;
}

int ArtistDeletePicture(const char* path) {
    return DeletePictureIn(CurrentSection(), path);
}

void ArtistValidatePictures(const char* section) {
    Validate(SectionOr(section));
}

void ArtistAdoptPictures(const char* section) {
    std::string from = SectionOr(section);
    std::string folder = from.empty() ? "" : FolderPathOf(from);
    std::string extension = LoadProgramString(kPictureExtension);
    if (folder.empty() || extension.empty()) return;
    struct Walk {
        std::set<std::string> listed;
        std::vector<std::string> found;
        std::string extension;
    } walk;
    for (const std::string& name : ArtistSectionNames(from.c_str())) walk.listed.insert(name);
    walk.extension = extension;
    FileForEachFile(
        folder.c_str(), nullptr,
        [](const char* source, const char*, void* user, int) {
            Walk& w = *static_cast<Walk*>(user);
            // Upper case as ArtistAddPicture stores it, so a listed picture is recognised.
            std::string path = Upper(source);
            // Longer paths are left out because the path getters copy into MAX_PATH buffers.
            if (path.size() < MAX_PATH && PathFindExtension(path.c_str()) == Upper(w.extension) &&
                !w.listed.count(path))
                w.found.push_back(path);
            return 1;
        },
        &walk);
    std::string title = Untitled();
    for (const std::string& path : walk.found)
        CfgSetSectionString(from.c_str(), path.c_str(), title.c_str());
}
