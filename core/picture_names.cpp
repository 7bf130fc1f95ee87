/*
 * Numbers unnamed pictures with a counter kept for the whole run; each call overwrites the name
 * returned before.
 */
#include "core/picture_names.h"

#include "core/string_res.h"
#include "resources/resource.h"
#include "win/win32.h"

const char* AppNextUntitledName() {
    static char name[96];
    static int counter = 0;
    char untitled[81];
    AppLoadString(ResProgramModule(), IDS_UNTITLED, untitled, sizeof untitled);
    wnsprintf(name, sizeof name, "%s%d", untitled, ++counter);
    return name;
}
