// The settings section "Addons", rebuilt at every start from the sub-folders of the add-ons
// folder: one value per add-on whose module names it (string 151).
#pragma once

// Empties the section and registers every add-on folder found.
void AppRebuildAddons();
// One sub-folder of the add-ons folder: loads "NAME\NAME.DLL" as data and, when its string 151
// is not empty, stores it under the folder's name. Returns 1 (always go on to the next folder).
int AppRegisterAddon(const char* folderPath, const char* folderName);
