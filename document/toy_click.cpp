/*
 * Plays a toy's clip when the toy is clicked in a picture. DocHandleToyClick finds the topmost toy
 * under the point and passes it to ObjPlayToyOnClick, which wraps ObjPlayToyAway. The object's
 * marked flag ties them together: it is set and the area repainted before the clip runs, then
 * cleared and repainted unless the toy is to stay away.
 */
#include "document/toy_click.h"

#include <cstdio>

#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "document/toy_clip.h"
#include "media/anim_stage.h"
#include "toolkit/tool_state.h"
#include "toolkit/toy_path.h"
#include "win/module.h"
#include "win/user.h"

namespace {

// Invalidates (erasing) the object's rectangle grown by 2 pixels and updates the window.
void Repaint(HWND window, const PictureObject* object) {
    InclusiveRect grown{object->rect.left - 2, object->rect.top - 2, object->rect.right + 2,
                        object->rect.bottom + 2};
    // Object edges are inclusive and RECT's right and bottom are not: edges 10 to 20 grow to 8 to
    // 22 and are invalidated as 8 to 23.
    InclusiveRect shown = grown; // kept as it is without a current picture
    ViewPictureRectToWindow(&grown, &shown);
    const RECT r = RectExclusiveOf(&shown);
    InvalidateRect(window, &r, TRUE);
    UpdateWindow(window);
}

} // namespace

PictureObject* DocFindToyAt(const PictureDoc* doc, int32_t x, int32_t y, int forward,
                            int skipPage) {
    const PictureObject* page = DocFirstObject(doc);
    for (PictureObject* o = DocNextObject(doc, nullptr, forward, 0); o;
         o = DocNextObject(doc, o, forward, 0)) {
        if (skipPage && o == page) continue;
        if (o->kind == kObjectToy && x >= o->rect.left && x <= o->rect.right && y >= o->rect.top &&
            y <= o->rect.bottom)
            return o;
    }
    return nullptr;
}

int DocHandleToyClick(HWND window, LPARAM point, int event) {
    if (event != kToolEventHitTest && event != kToolEventPress) return 0;
    PictureDoc* doc = PicWndDocOf(window);
    if (!doc) doc = PicWndCurrentDoc();
    // The halves are signed, so 0xFFFE becomes -2.
    const int32_t x = int16_t(LOWORD(point)), y = int16_t(HIWORD(point));
    // Topmost first: the toy drawn where the child clicked plays, not one hidden under it.
    PictureObject* toy = DocFindToyAt(doc, x, y, 0, 1);
    // A marked toy is playing now or was taken out by ObjPlayToyAway.
    if (!toy || toy->marked) return 0;
    return ObjPlayToyOnClick(doc, window, toy);
}

int ObjPlayToyAway(HWND window, PictureObject* object) {
    if (!object) return 0;
    char number[16], path[MAX_PATH] = "";
    // Pads to four digits: 37 gives "0037".
    std::snprintf(number, sizeof number, "%04d", int(object->toyNumber & 0xFFFF));
    if (!ToolToyPath(number, path)) return 0;
    AnimStage* stage = AnimStageCreate();
    if (!stage) return 0;
    // Loaded as data, for its resources; none of its code runs.
    HMODULE module = LoadLibraryEx(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        AnimStageDestroy(stage);
        return 0;
    }
    const int sprite = ToyClipBuild(stage, 0, 1, object->rect.left, object->rect.top, module, 0);
    // Must precede Repaint, so that the picture is drawn without the toy under the clip.
    object->marked = 1;
    object->changed = 1;
    Repaint(window, object);
    ToyClipPlayModal(window, object->rect.left, object->rect.top, path, 1, module, sprite, stage);
    return 1;
}

int ObjPlayToyOnClick(PictureDoc*, HWND window, PictureObject* object) {
    if (!ObjPlayToyAway(window, object)) return 0;
    // Only marked is reset; changed stays set.
    object->marked = 0;
    Repaint(window, object);
    return 1;
}
