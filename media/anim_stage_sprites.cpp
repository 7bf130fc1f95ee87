// The stage's flat functions over its sprites: adding, ticking, removing, and the calls that
// reach one sprite by its id.
#include <cstring>

#include "media/anim_script.h"
#include "media/anim_stage.h"
#include "win/win32.h"

namespace {

constexpr int kLastId = 32000;
constexpr int kWrappedId = 100;

// The next id: last + 1, from 100 again after 32000, never one that a sprite still has.
int NewId(AnimStage* stage) {
    // Counting on from 31999 gives 32000, then 100. The number of tries is enough to pass through
    // the whole range from 100 to 32000, so 0 means that all of those ids are taken. lastId
    // changes on success alone.
    int id = stage->lastId;
    for (int tries = 0; tries <= kLastId; ++tries) {
        id = id + 1 > kLastId ? kWrappedId : id + 1;
        if (!AnimFindSprite(stage, id)) return stage->lastId = id;
    }
    return 0;
}

// The sprite comes back unlinked; the caller puts it into a list. An id is used up even when
// SpriteCreate fails.
Sprite* MakeSprite(AnimStage* stage, HBITMAP image, HBITMAP maskSource, const POINT* point) {
    int id = NewId(stage);
    return id ? SpriteCreate(stage, id, image, maskSource, point) : nullptr;
}

void Unlink(AnimStage* stage, Sprite* sprite) {
    if (Sprite* parent = sprite->parent) {
        // Children are reached by walking from the parent, because AnimAddChildSprite sets no
        // previous link. Working on the address of the link treats the first child like the
        // others.
        Sprite** link = &parent->firstChild;
        while (*link && *link != sprite) link = &(*link)->next;
        if (*link) *link = sprite->next;
        return;
    }
    // Top-level sprites are linked both ways, so both neighbours and possibly the list head need
    // mending.
    if (sprite->previous) sprite->previous->next = sprite->next;
    if (sprite->next) sprite->next->previous = sprite->previous;
    if (stage->firstSprite == sprite) stage->firstSprite = sprite->next;
}

// Hiding comes first, while the sprite is still in its list; unlinking reads the sprite's own
// links and so must precede its destruction.
void RemoveSprite(AnimStage* stage, Sprite* sprite) {
    if (sprite->visible) SpriteHide(sprite);
    Unlink(stage, sprite);
    SpriteDestroy(sprite);
}

// Descends through the children but leaves the starting sprite's siblings alone.
void SetRestart(Sprite* sprite, int flag) {
    sprite->restartAtEnd = flag;
    for (Sprite* c = sprite->firstChild; c; c = c->next) SetRestart(c, flag);
}

} // namespace

int AnimAddSprite(AnimStage* stage, HBITMAP image, HBITMAP maskSource, const POINT* point) {
    if (!stage) return 0;
    Sprite* sprite = MakeSprite(stage, image, maskSource, point);
    if (!sprite) return 0;
    // DrawTree starts at the head, so a new top-level sprite appears beneath the older ones.
    sprite->next = stage->firstSprite;
    if (stage->firstSprite) stage->firstSprite->previous = sprite;
    stage->firstSprite = sprite;
    return sprite->id;
}

int AnimAddChildSprite(AnimStage* stage, int parentId, HBITMAP image, HBITMAP maskSource,
                       const POINT* point) {
    Sprite* parent = AnimFindSprite(stage, parentId);
    if (!parent) return 0;
    Sprite* sprite = MakeSprite(stage, image, maskSource, point);
    if (!sprite) return 0;
    sprite->parent = parent;
    // Appending makes the new child draw last, over its parent and its earlier siblings. The walk
    // ends at the null link, which is firstChild itself for a parent without children.
    Sprite** link = &parent->firstChild;
    while (*link) link = &(*link)->next;
    *link = sprite;
    return sprite->id;
}

int AnimAddFrame(AnimStage* stage, int id, HBITMAP image, HBITMAP maskSource) {
    Sprite* sprite = AnimFindSprite(stage, id);
    return sprite ? SpriteAddFrame(sprite, image, maskSource) : 0;
}

void AnimSetFrameOffsets(AnimStage* stage, int id, const int16_t* pairs, int count) {
    if (Sprite* sprite = AnimFindSprite(stage, id); sprite && pairs)
        SpriteSetFrameOffsets(sprite, pairs, count);
}

void AnimTick(AnimStage* stage) {
    if (!stage) return;
    // One clock reading serves the whole pass, so all sprites advance to the same moment.
    DWORD now = timeGetTime();
    for (Sprite* s = stage->firstSprite; s; s = s->next) {
        SpriteTick(s, now);
        if (s->killed) {
            RemoveSprite(stage, s);
            // The sprite is freed by now, so the loop cannot read its next link. Sprites further
            // down the list wait for the next tick.
            return;
        }
    }
}

void AnimRemoveAll(AnimStage* stage) {
    // Unlink moves the head on with each removal, which ends the loop.
    if (!stage) return;
    while (stage->firstSprite) RemoveSprite(stage, stage->firstSprite);
}

void AnimJump(AnimStage* stage, int id, int x, int y) {
    if (Sprite* sprite = AnimFindSprite(stage, id)) SpriteQueue(sprite, kSpriteJump, x, y, 0);
}

void AnimResetTimers(AnimStage* stage) {
    if (!stage) return;
    for (Sprite* s = stage->firstSprite; s; s = s->next) SpriteClearTimers(s);
}

int AnimIsBusy(AnimStage* stage, int id, RECT* rect) {
    Sprite* sprite = AnimFindSprite(stage, id);
    if (!sprite) return 0;
    // This is the rectangle as stored, without the SpriteAbsoluteRect step that drawing applies.
    // It is left untouched when the sprite is missing.
    if (rect) *rect = sprite->currentRect;
    // A sprite standing still counts as busy while it has at least two frames and a nonzero
    // interval.
    return sprite->moving || (SpriteFrameCount(sprite) > 1 && sprite->frameInterval != 0 ? 1 : 0);
}

void AnimSetNotify(AnimStage* stage, int id, SpriteNotifyFn callback) {
    if (Sprite* sprite = AnimFindSprite(stage, id)) sprite->notify = callback;
}

void AnimSetNotifyData(AnimStage* stage, int id, const char* name, int value1, int value2) {
    Sprite* sprite = AnimFindSprite(stage, id);
    if (!sprite) return;
    // Callers pass sound names that may be longer than the record holds: cut to fit.
    std::memset(sprite->name, 0, sizeof sprite->name);
    // Copying one byte less than the field keeps the final zero from the memset: a name of 40
    // characters keeps its first 29. A null name leaves the field empty.
    if (name) std::strncpy(sprite->name, name, sizeof sprite->name - 1);
    sprite->value1 = value1;
    sprite->value2 = value2;
}

void AnimNotifyAll(AnimStage* stage) {
    if (!stage) return;
    for (Sprite* s = stage->firstSprite; s; s = s->next) SpriteNotify(s);
}

void AnimSetScript(AnimStage* stage, int id, const char* text) {
    if (Sprite* sprite = AnimFindSprite(stage, id)) SpriteStoreScript(sprite, text);
}

int AnimRunScript(AnimStage* stage, int id, const char* text, char* errors, int room) {
    // A null stage returns before the parser is made, so the error buffer is not even cleared.
    return stage ? ScriptStoreAndRun(stage, id, text, errors, room) : 0;
}

void AnimRestartScripts(AnimStage* stage, int id) {
    if (stage) ScriptRerunTree(stage, id);
}

void AnimSetRestart(AnimStage* stage, int id, int flag) {
    if (Sprite* sprite = AnimFindSprite(stage, id)) SetRestart(sprite, flag);
}
