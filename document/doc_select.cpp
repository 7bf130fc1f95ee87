// Selection of objects with groups, and their stacking order.
#include "document/doc_select.h"

#include "document/doc_objects.h"

namespace {

// Sets selected flags by walking the visible objects, evens the flags out within groups, and
// relinks selected objects to change their stacking. DocSelectAt marks through DocMarkObjects and
// then has DocSyncGroups spread the result, as DocSelectObject does after storing one flag. The
// stacking moves stay between the page and the top, and rely on DocMoveSelectedZ having found a
// page first.
PictureObject* Step(const PictureDoc* doc, const PictureObject* o, int up) {
    return DocNextObject(doc, o, up, 0);
}

// Sets every visible object of the group to value.
void SetGroup(PictureDoc* doc, int16_t group, int32_t value, const PictureObject* from) {
    // With from null the walk starts at the first visible object; otherwise from and the objects
    // before it are left alone.
    for (PictureObject* o = DocNextObject(doc, from, 1, 0); o; o = DocNextObject(doc, o, 1, 0))
        if (o->group == group) o->selected = value;
}

// Moves the run first..last (consecutive in the walking direction) just beyond target.
void MoveRun(PictureDoc* doc, PictureObject* first, PictureObject* last, PictureObject* target,
             int up) {
    // Each object goes next to the one placed before it, which keeps the run's order: moving A and
    // B up past C turns A, B, C into B, C, A and then C, A, B. The next object must be found
    // before the unlink changes the neighbours.
    PictureObject* anchor = target;
    for (PictureObject* m = first;;) {
        PictureObject* next = m == last ? nullptr : Step(doc, m, up);
        ObjListUnlink(&doc->objects, m);
        ObjListInsert(&doc->objects, anchor, m, up);
        anchor = m;
        if (!next) break;
        m = next;
    }
}

void MoveOneStep(PictureDoc* doc, int up) {
    PictureObject* page = DocFirstObject(doc);
    PictureObject* o = up ? Step(doc, page, 1) : Step(doc, nullptr, 0);
    while (o && o != page) {
        if (!o->selected) {
            o = Step(doc, o, up);
            continue;
        }
        PictureObject* last = o;
        for (PictureObject* n = Step(doc, last, up); n && n != page && n->selected;
             n = Step(doc, last, up))
            last = n;
        // The walk resumes past the moved run, so no object moves twice; a run with nothing beyond
        // it but the page or the top ends the walk.
        PictureObject* beyond = Step(doc, last, up);
        if (!beyond || beyond == page) return;
        MoveRun(doc, o, last, beyond, up);
        o = Step(doc, last, up);
    }
}

void MoveToEnd(PictureDoc* doc, int up) {
    PictureObject* page = DocFirstObject(doc);
    PictureObject* firstMoved = nullptr;
    PictureObject* o = up ? Step(doc, page, 1) : Step(doc, nullptr, 0);
    // Moved objects land ahead of the walk, so it must stop at the first of them. Going up with A
    // and B selected, A, B, C becomes B, C, A, then C, A, B, and the walk ends on reaching A.
    while (o && o != page && o != firstMoved) {
        PictureObject* next = Step(doc, o, up);
        if (o->selected) {
            ObjListUnlink(&doc->objects, o);
            if (up)
                ObjListAppend(&doc->objects, o);
            else
                ObjListInsert(&doc->objects, page, o, 1);
            if (!firstMoved) firstMoved = o;
        }
        o = next;
    }
}

} // namespace

void DocSelectObject(PictureDoc* doc, PictureObject* object, int32_t value, int adding) {
    if (!doc || !object) return;
    if (value && !adding) ObjListClearSelected(&doc->objects);
    object->selected = value;
    DocSyncGroups(doc, value);
}

int DocMarkObjects(PictureDoc* doc, PictureObject* start, const InclusiveRect* rect, int32_t value,
                   int forward, int skipPage) {
    if (!doc) return 0;
    const PictureObject* page = DocFirstObject(doc);
    // A rectangle of no width counts as a point, whatever its height.
    const bool isRect = rect && rect->right > rect->left;
    const bool isPoint = rect && !isRect;
    const int wrap = start ? 1 : 0;
    int changed = 0;
    // The first object met ends a wrapping walk that never meets start (a hidden start).
    const PictureObject* firstMet = nullptr;
    for (PictureObject* o = DocNextObject(doc, start, forward, wrap); o && o != start;
         o = DocNextObject(doc, o, forward, wrap)) {
        if (o == firstMet) break;
        if (!firstMet) firstMet = o;
        if (skipPage && o == page) continue;
        if (isPoint) {
            if (!DocObjectHit(doc, o, rect->left, rect->top, 0)) continue;
            // The first object hit ends the walk even when its flag already equals value; the 0
            // returned then lets DocSelectAt turn the click into a deselection.
            if (o->selected != value) o->selected = value, changed = 1;
            break;
        }
        if (isRect && !(o->rect.left >= rect->left && o->rect.right <= rect->right &&
                        o->rect.top >= rect->top && o->rect.bottom <= rect->bottom))
            continue;
        if (o->selected != value) o->selected = value, changed = 1;
    }
    return changed;
}

int DocSelectAt(PictureDoc* doc, PictureObject* start, const InclusiveRect* rect, int adding,
                int skipPage) {
    if (!doc) return 0;
    if (!adding) ObjListClearSelected(&doc->objects);
    int32_t value = 1;
    if (!DocMarkObjects(doc, start, rect, 1, 0, skipPage)) {
        if (!adding) return 0;
        value = 0;
        if (!DocMarkObjects(doc, start, rect, 0, 0, skipPage)) return 0;
    }
    return DocSyncGroups(doc, value);
}

int DocSyncGroups(PictureDoc* doc, int32_t value) {
    if (!doc) return 0;
    for (PictureObject* a = DocNextObject(doc, nullptr, 1, 0); a; a = DocNextObject(doc, a, 1, 0))
        if (a->group && a->selected == value) SetGroup(doc, a->group, a->selected, nullptr);
    // A group still mixed after the first pass holds only flags other than value; its lowest
    // visible member now passes its state to those above.
    for (PictureObject* a = DocNextObject(doc, nullptr, 1, 0); a; a = DocNextObject(doc, a, 1, 0))
        if (a->group) SetGroup(doc, a->group, a->selected, a);
    return 1;
}

void DocMoveSelectedZ(PictureDoc* doc, int up, int oneStep) {
    if (!DocFirstObject(doc)) return;
    if (oneStep)
        MoveOneStep(doc, up ? 1 : 0);
    else
        MoveToEnd(doc, up ? 1 : 0);
}
