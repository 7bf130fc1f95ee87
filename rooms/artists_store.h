// The artists store: the program's artists, each artist's saved pictures with their titles, and
// the uninstaller's record of their folders, kept in the settings store (the registry, or
// "DAUBEL2.INI" on Win32s). Plain functions over settings sections and files; the only state is
// the current artist (ArtistName and ArtistFolder of the application state).
//
// Sections: "Artists" maps each display name to its folder name; "Artists\FOLDER" maps each
// picture's full upper-case path to its title; its subsections hold the picture show's slots
// (show_slot_store.h). Artist sections are always named by the folder, never by the display name.
// A section argument may be null for the current artist's ("Artists" for ArtistCount).
//
// Everything read from the store is outside input: a value that cannot be a name, folder, path
// or title is skipped or read as its default, and only ".ART" files lying directly inside the
// artist's own folder are ever deleted. Results are 1 for success and 0 for failure unless said.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr char kArtistsSection[] = "Artists";
inline constexpr int kArtistNameMax = 79; // display and folder names
inline constexpr int kArtistTitleMax = 79;

// Number of values of a section: artists for null, pictures for an artist's section.
int ArtistCount(const char* section);
// The index-th display name of "Artists" (store order) into out (260 bytes); its length, 0 when
// there is none.
int ArtistGetName(char* out, int index);
// The display names as a NUL-separated list ended by an empty string, as many as fit; 1 when at
// least one was listed.
int ArtistListNames(char* out, size_t size);
// The folder stored for a display name, or the empty string when none or when the stored value
// cannot be a folder name; 1 when non-empty.
int ArtistGetFolder(char* out, size_t size, const char* name);
// Writes "Artists"[name] = folder, first registering the folder's path for the uninstaller.
int ArtistAdd(const char* name, const char* folder);
// Deletes the section of the name's folder with its show, then the name in "Artists"; the
// result of the second deletion.
int ArtistDelete(const char* name);
// Registry mode only (0 in profile mode). Number 0 writes the work folder's key, then stops with
// 1 when path is null or empty; -1 takes the first number whose key is unused (or already holds
// path). Writes "DAUBEL2ARTIST<n>" with path.
int ArtistRegisterUninstall(const char* path, int number);

// Pictures of an artist's section (null: the current artist's).
int ArtistPictureCount(const char* section);
// Validates, then the index-th picture path into out (260 bytes); 0 when there is none.
int ArtistGetPicturePath(char* out, int index);
// Validates, then the picture paths as a NUL-separated list, as many as fit; their number.
int ArtistListPictures(char* out, size_t size);
// Validates, then every picture path of the current artist.
std::vector<std::string> ArtistPicturePaths();
// Validates, then the title of a listed picture into out (80 bytes will do); its length, which
// is 0 only when the path is not one of the artist's pictures (an empty stored title reads as
// "Untitled").
int ArtistGetTitle(char* out, size_t size, const char* path);
// Writes the title under the path as given; null or empty writes "Untitled".
int ArtistSetTitle(const char* path, const char* title);
// Upper-cases path in place and lists it with the title (null or empty: "Untitled").
int ArtistAddPicture(char* path, const char* title);
// The work folder, the artist's folder, "PIC", the lowest free number and ".ART", upper case,
// into out (260 bytes); 0 when the strings of the names can't be loaded or the path is too long.
int ArtistNewPicturePath(char* out);
// The lowest number n for which no listed picture is named "PIC<n>" (any extension, without
// regard to case) and no file "PIC<n>.ART" lies in the artist's folder.
int ArtistNextPictureNumber(const char* section);
// Deletes the picture's value, every show slot that shows exactly that picture, and the file
// (only an ".ART" directly inside the artist's folder); 0, with nothing else done, when the value
// can't be deleted.
int ArtistDeletePicture(const char* path);
// Deletes, as above, every listed picture whose file is not found (other errors keep it).
void ArtistValidatePictures(const char* section);
// Lists every ".ART" file of the artist's folder that the section does not list, as "Untitled".
void ArtistAdoptPictures(const char* section);

// The current artist's section "Artists\FOLDER" into out; 0 when nobody is signed in or the
// folder cannot name a section.
int ArtistSection(char* out, size_t size);
// The artist's folder on disk for a section (null: the current artist's), with a trailing "\";
// 0 when the section's last part cannot be a folder name or the path is too long.
int ArtistFolderPath(char* out, size_t size, const char* section);
// Every value name of a section, however long the list (the store's order).
std::vector<std::string> ArtistSectionNames(const char* section);
// Names and data of every value of a section, in pairs; their number.
int ArtistSectionValues(const char* section, std::vector<std::string>* names,
                        std::vector<std::string>* data);
