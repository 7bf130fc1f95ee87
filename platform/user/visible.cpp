// The visible area of a window on the shared screen, handed to GDI for window DCs.
#include "wm.h"

namespace winlayer::wm {

std::vector<RECT> VisibleArea(const Window* w, bool wholeWindow) {
    if (!Visible(w)) return {};
    std::vector<RECT> list{wholeWindow ? WindowRectScreen(w) : ClientRectScreen(w)};
    for (const Window* a = w->parent; a; a = a->parent) RectListClip(list, ClientRectScreen(a));
    // Siblings above clip a top-level window always, a child only with WS_CLIPSIBLINGS; the
    // same holds for each ancestor at its own level.
    for (const Window* c = w; c->parent && !list.empty(); c = c->parent) {
        if (!IsTopLevel(c) && !(c->style & WS_CLIPSIBLINGS)) continue;
        for (const Window* s : c->parent->children) {
            if (s == c) break;
            if ((s->style & WS_VISIBLE) && !(s->style & WS_MINIMIZE))
                RectListSubtract(list, WindowRectScreen(s));
        }
    }
    if (w->style & WS_CLIPCHILDREN)
        for (const Window* k : w->children)
            if ((k->style & WS_VISIBLE) && !(k->style & WS_MINIMIZE))
                RectListSubtract(list, WindowRectScreen(k));
    return list;
}

} // namespace winlayer::wm
