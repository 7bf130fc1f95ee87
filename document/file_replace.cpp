/*
 * Guards a save in two calls sharing one FileReplace: the first renames the old file aside, the
 * second deletes or restores it. An empty aside field means there is nothing to restore.
 */
#include "document/file_replace.h"

#include <cstring>

#include "core/files.h"
#include "core/paths.h"
#include "core/warnings.h"
#include "resources/resource.h"
#include "win/files.h"

int FileReplaceBegin(FileReplace* r, const char* path) {
    r->path[0] = r->aside[0] = 0;
    if (!path || std::strlen(path) >= sizeof r->path) return 0;
    std::strcpy(r->path, path);
    if (!FileExists(path)) return 1;
    char folder[MAX_PATH];
    std::strcpy(folder, path);
    PathStripFileName(folder);
    if (!*folder) std::strcpy(folder, ".");
    // The service makes an empty file of the name; the old file takes its place.
    if (!GetTempFileName(folder, "dbXXXXXX", 0, r->aside)) {
        r->aside[0] = 0;
        MsgWarning(IDS_CANNOT_CREATE_FILE, path);
        return 0;
    }
    // MoveFile fails when the target exists, so the empty placeholder has to go first.
    if (!DeleteFile(r->aside) || !MoveFile(path, r->aside)) {
        DeleteFile(r->aside);
        r->aside[0] = 0;
        MsgWarning(IDS_CANNOT_CREATE_FILE, path);
        return 0;
    }
    return 1;
}

int FileReplaceEnd(FileReplace* r, int success) {
    if (!r->aside[0]) {
        // The name was free at the start, so a file found there now is the failed writer's
        // remnant. This holds only after a FileReplaceBegin that returned 1.
        if (!success && r->path[0]) DeleteFile(r->path);
        return 1;
    }
    int ok = 1;
    if (success) {
        DeleteFile(r->aside);
    } else {
        if (FileExists(r->path)) DeleteFile(r->path);
        if (!MoveFile(r->aside, r->path)) {
            MsgWarning(IDS_OLD_FILE_KEPT, r->path, r->aside);
            ok = 0;
        }
    }
    r->aside[0] = 0;
    return ok;
}
