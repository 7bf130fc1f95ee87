/*
 * Writes pictures to files and keeps a document's path and modified flag in step with what was
 * written. A save through the dialog goes from SaveAs to AppSaveAsChosen, a gallery save through
 * SaveToGallery, and both end in PicSave. PicSave is given no document, so the picture to be saved
 * has to be the current one. AppCloseKeepingWork therefore makes a changed document's window
 * current, saves it, and afterwards lets AppCloseDocuments destroy the windows.
 */
#include "shell/save_commands.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/open_save.h"
#include "document/picture_dialogs.h"
#include "document/picture_window.h"
#include "resources/resource.h"
#include "shell/main_window.h"
#include "shell/services.h"
#include "tools/picture_tool.h"
#include "win/win32.h"

namespace {

constexpr char kUntitledTitle[] = "Untitled";

void TakePath(PictureDoc* doc, const char* path) {
    // The path may be the title buffer itself, and strncpy is undefined when source and
    // destination overlap.
    if (path != doc->title) {
        std::strncpy(doc->title, path, sizeof doc->title - 1);
        doc->title[sizeof doc->title - 1] = 0;
    }
    doc->untitled = 0;
    PicWndSyncZoomPercent(doc->window);
}

int SaveAs(HWND window, PictureDoc* doc) {
    char path[MAX_PATH];
    std::strncpy(path, doc->title, sizeof path - 1);
    path[sizeof path - 1] = 0;
    LONG chosen = FileDlgSavePicture(window, path, sizeof path);
    if (!chosen) return 0;
    return AppSaveAsChosen(doc, chosen, path, 1);
}

int SaveToGallery(PictureDoc* doc, int update) {
    ShellServices& s = AppServices();
    char path[MAX_PATH];
    // A save to a floppy keeps the floppy's path, as a picture of the artist keeps its own.
    int own = doc->title[0] &&
              (ToolPictureKeepsPath() || (s.artistHasPicture && s.artistHasPicture(doc->title)));
    if (own) {
        std::strncpy(path, doc->title, sizeof path - 1);
        path[sizeof path - 1] = 0;
    } else if (!s.artistNewPicturePath || !s.artistNewPicturePath(path, sizeof path)) {
        return 0;
    }
    if (!PicSave(kPicTypeArt, doc->saveCode, path)) return 0;
    // Listed only once the file is there, so the gallery never names a missing picture.
    if (!own && s.artistAddPicture) s.artistAddPicture(path, kUntitledTitle);
    DocSetModified(doc, 0);
    if (update) TakePath(doc, path);
    return 1;
}

// Without an artist name or the two store services, the close goes ahead and saves nothing.
bool ArtistSignedIn() {
    ShellServices& s = AppServices();
    return App().artistName[0] && s.artistNewPicturePath && s.artistHasPicture;
}

// The documents whose windows the close takes.
std::vector<PictureDoc*> DocumentsOf(int all, const void* document) {
    std::vector<PictureDoc*> docs;
    if (all) {
        for (int n = 0; n < AppImageWndCount(); ++n) {
            PictureDoc* doc = PicWndDocOf(AppImageWndAt(n));
            // Two windows may show one document; it is listed once so that it is saved once.
            if (doc && std::find(docs.begin(), docs.end(), doc) == docs.end()) docs.push_back(doc);
        }
    } else if (document) {
        docs.push_back(static_cast<PictureDoc*>(const_cast<void*>(document)));
    } else if (PictureDoc* doc = PicWndCurrentDoc()) {
        docs.push_back(doc);
    }
    return docs;
}

} // namespace

int AppDocHasChanges(PictureDoc* doc) {
    if (!doc) return 0;
    if (doc->modified) return 1;
    for (PictureObject* o = DocNextObject(doc, nullptr, 1, 0); o; o = DocNextObject(doc, o, 1, 0))
        if (o->changed) return 1;
    return 0;
}

int AppSaveAsChosen(PictureDoc* doc, LONG chosen, const char* path, int update) {
    if (!doc || !path) return 0;
    // Both are read before the write, because the flag cleared below has to be put back after a
    // save in another format. A changed picture saved as TIFF goes from 1 to 0 and back to 1; an
    // unchanged one ends at 0.
    int32_t modified = AppDocHasChanges(doc), subtype = doc->saveCode;
    int32_t type = LOWORD(chosen), code = HIWORD(chosen);
    if (!PicSave(type, code, path)) return 0;
    DocSetModified(doc, 0);
    // Without update the document counts as saved but keeps its old path, whatever type was
    // written.
    if (!update) return 1;
    if (type == kPicTypeArt && code == subtype)
        TakePath(doc, path);
    else
        DocSetModified(doc, modified); // still not saved as itself
    return 1;
}

int AppSaveCommand(HWND window, int command, int update) {
    PictureDoc* doc = PicWndCurrentDoc();
    if (!doc) return 1;
    switch (command) {
    case IDM_SAVE_AS: return SaveAs(window, doc);
    case IDM_SAVE_TO_GALLERY: return SaveToGallery(doc, update);
    default: return 1;
    }
}

int AppCloseKeepingWork(int all, const void* document) {
    if (ArtistSignedIn()) {
        // The list is complete before the loop changes the current window, so a null document
        // still means the one that was current at the call.
        for (PictureDoc* doc : DocumentsOf(all, document)) {
            if (!AppDocHasChanges(doc) || !doc->window) continue;
            HWND previous = nullptr;
            if (!PicWndMakeCurrent(doc->window, &previous)) continue;
            // The failed save showed its warning; the picture stays current and open.
            if (!SaveToGallery(doc, 1)) return 0;
            // Restored because AppCloseDocuments, given a null document, goes by the current one.
            if (previous && previous != doc->window) PicWndMakeCurrent(previous, nullptr);
        }
    }
    AppCloseDocuments(all, document);
    return 1;
}
