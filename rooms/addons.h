// Add-on modules: each add-on lives in its own folder of the add-ons folder and is a resource-only
// module named after the folder ("NAME\NAME.DLL") beside its pages, backgrounds and clips. The
// current add-on is the one whose button was clicked last in the add-ons room.
#pragma once

#include "win/types.h"

inline constexpr int kAddonNameChars = 79;
// The add-on rooms a module's string 151 may name.
inline constexpr int kAddonColoringRoom = 16035, kAddonQuestionRoom = 16036;
inline constexpr UINT kAddonRoomString = 151;

// Add-ons folder + name (null name: the current add-on). The length; 0 when no name is given and
// none is current, or the name could leave the add-ons folder; -1 with an empty out when it does
// not fit size.
int AddonGetFolder(const char* name, char* out, int size);
// The add-on's folder + "\" + name + ".DLL"; 0 or -1 as above.
int AddonGetModulePath(const char* name, char* out, int size);
// The module loaded as a data file, or null.
HMODULE AddonLoad(const char* name);
// Copies at most size - 1 characters of the current add-on's name; its length, 0 when none.
int AddonGetCurrentName(char* out, int size);
// Makes name (cut to kAddonNameChars; null or empty: none) the current add-on; its folder becomes
// the application's add-on folder, where moving toys of numbers 7000 and up are found.
void AddonSetCurrentName(const char* name);
// The room a module's string 151 names when it is one of the two add-on rooms, else 0.
int AddonRoomOf(HMODULE module);
