// Sprites: construction, frames and their masks, offsets, flips, and drawing through the stage.
#include "media/sprite.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "media/anim_stage.h"
#include "win/win32.h"

namespace {

// Builds sprites from GDI bitmaps and hands their areas to the stage for drawing. Each frame owns
// a copy of its image and a mask keyed on a top-left pixel; the list of frames can be reordered
// while their numbers stay. Offsets count from the corner of currentRect, so setting one also
// grows that rectangle and shifts negative offsets back up. SpriteHide, SpriteShow and
// SpriteRedraw convert rectangles to stage coordinates for AnimComposeRect, with previousRect
// remembering the place drawn before.
constexpr DWORD kDestAndNotSource = 0x00220326;
constexpr int kFarAway = 10000;

// A copy of the bitmap in the format of the given DC's bitmap (the source's own format when
// null). The source must not be selected into a DC.
HBITMAP CopyBitmap(HDC like, HBITMAP source) {
    BITMAP bm{};
    if (!source || !GetObject(source, sizeof bm, &bm)) return nullptr;
    HDC from = CreateCompatibleDC(like);
    HDC to = CreateCompatibleDC(like);
    HGDIOBJ oldFrom = from ? SelectObject(from, source) : nullptr;
    // A bitmap made for a fresh memory DC would be monochrome, so without a given DC the format
    // comes from the one that already holds the source.
    HBITMAP copy =
        oldFrom ? CreateCompatibleBitmap(like ? like : from, bm.bmWidth, bm.bmHeight) : nullptr;
    HGDIOBJ oldTo = copy && to ? SelectObject(to, copy) : nullptr;
    if (oldTo) {
        BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
        SelectObject(to, oldTo);
    } else if (copy) {
        DeleteObject(copy);
        copy = nullptr;
    }
    if (oldFrom) SelectObject(from, oldFrom);
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
    return copy;
}

// The mask of B: set (white) where B has the colour of its top-left pixel. B's transparent
// pixels become black so that the image can be ORed over the ANDed mask. Null when B's depth
// gives no mask.
HBITMAP MakeMask(HBITMAP b) {
    BITMAP bm{};
    if (!b || !GetObject(b, sizeof bm, &bm)) return nullptr;
    int depth = bm.bmBitsPixel;
    // Frames are bitmaps of the screen's depth, so 15 and 32 bits count as true colour too.
    bool colourToMono = depth == 4 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    if (!colourToMono && depth != 8) return nullptr;
    HBITMAP mask = nullptr;
    if (colourToMono) {
        mask = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
    } else if ((mask = CopyBitmap(nullptr, b))) {
        // Byte by byte: a copy of B's own format whose bytes become 0xFF where they equal the
        // first byte, else 0x00.
        std::vector<BYTE> bits(size_t(GetBitmapBits(mask, 0, nullptr)));
        GetBitmapBits(mask, LONG(bits.size()), bits.data());
        BYTE key = bits.empty() ? 0 : bits[0];
        // Bytes 5 5 9 become FF FF 00; the raster operation below then turns both 5s into 0 and
        // leaves the 9 as it was.
        for (BYTE& v : bits) v = v == key ? 0xFF : 0x00;
        SetBitmapBits(mask, DWORD(bits.size()), bits.data());
    }
    HDC dcB = CreateCompatibleDC(nullptr);
    HDC dcMask = CreateCompatibleDC(nullptr);
    HGDIOBJ oldB = dcB ? SelectObject(dcB, b) : nullptr;
    HGDIOBJ oldMask = mask && oldB && dcMask ? SelectObject(dcMask, mask) : nullptr;
    if (oldMask) {
        if (colourToMono) {
            // A blit from colour to monochrome sets the pixels that equal the source DC's
            // background colour and clears the others. The key pixel must be read before the
            // blackening below.
            SetBkColor(dcB, GetPixel(dcB, 0, 0));
            BitBlt(dcMask, 0, 0, bm.bmWidth, bm.bmHeight, dcB, 0, 0, SRCCOPY);
            // From monochrome back to colour, set bits take the background colour and clear bits
            // the text colour, so these two give a pure white and black mask.
            SetBkColor(dcB, RGB(255, 255, 255));
            SetTextColor(dcB, RGB(0, 0, 0));
        }
        BitBlt(dcB, 0, 0, bm.bmWidth, bm.bmHeight, dcMask, 0, 0, kDestAndNotSource);
        SelectObject(dcMask, oldMask);
    } else if (mask) {
        DeleteObject(mask);
        mask = nullptr;
    }
    if (oldB) SelectObject(dcB, oldB);
    if (dcB) DeleteDC(dcB);
    if (dcMask) DeleteDC(dcMask);
    return mask;
}

void FreeFrame(SpriteFrame* f) {
    if (f->image) DeleteObject(f->image);
    if (f->mask) DeleteObject(f->mask);
    delete f;
}

// A frame with a copy of the image and a mask from the source (or from the copy); null when
// either cannot be made.
SpriteFrame* MakeFrame(HDC stageDC, HBITMAP image, HBITMAP maskSource) {
    auto* f = new (std::nothrow) SpriteFrame{};
    if (!f) return nullptr;
    f->active = 1;
    if (image) {
        f->image = CopyBitmap(stageDC, image);
        if (!f->image) {
            FreeFrame(f);
            return nullptr;
        }
        BITMAP bm{};
        GetObject(f->image, sizeof bm, &bm);
        f->width = bm.bmWidth;
        f->height = bm.bmHeight;
    }
    // Without a separate source the copy is its own key, and MakeMask blackens the copy, not the
    // caller's image. With neither bitmap the frame fails.
    f->mask = MakeMask(maskSource ? maskSource : f->image);
    if (!f->mask) {
        FreeFrame(f);
        return nullptr;
    }
    return f;
}

// Mirrors a bitmap in place: rows reversed (vertical) or pixels of every row (horizontal).
void MirrorBitmap(HBITMAP& bitmap, bool vertical) {
    BITMAP bm{};
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return;
    HBITMAP mirrored = CopyBitmap(nullptr, bitmap);
    HDC from = mirrored ? CreateCompatibleDC(nullptr) : nullptr;
    HGDIOBJ oldFrom = from ? SelectObject(from, bitmap) : nullptr;
    HDC to = oldFrom ? CreateCompatibleDC(nullptr) : nullptr;
    HGDIOBJ oldTo = to ? SelectObject(to, mirrored) : nullptr;
    if (oldTo) {
        SetStretchBltMode(to, COLORONCOLOR);
        int w = bm.bmWidth, h = bm.bmHeight;
        // A negative source extent from the last row or column reads backwards: at height 3, rows
        // 2, 1, 0 land in rows 0, 1, 2.
        if (vertical)
            StretchBlt(to, 0, 0, w, h, from, 0, h - 1, w, -h, SRCCOPY);
        else
            StretchBlt(to, 0, 0, w, h, from, w - 1, 0, -w, h, SRCCOPY);
        SelectObject(to, oldTo);
    }
    if (oldFrom) SelectObject(from, oldFrom);
    if (oldTo) {
        // The old bitmap is deleted only after both have left their DCs; if the setup failed, the
        // caller's handle stays as it was.
        DeleteObject(bitmap);
        bitmap = mirrored;
    } else if (mirrored) {
        DeleteObject(mirrored);
    }
    if (to) DeleteDC(to);
    if (from) DeleteDC(from);
}

// Grows the rectangle over the frame placed at its offset; the previous rectangle follows.
void GrowOverFrame(Sprite* s, const SpriteFrame* f) {
    const RECT& r = s->currentRect;
    int left = SpriteClampCoordinate(int64_t(r.left) + f->xOffset);
    int top = SpriteClampCoordinate(int64_t(r.top) + f->yOffset);
    RECT framed{left, top, SpriteClampCoordinate(int64_t(left) + f->width),
                SpriteClampCoordinate(int64_t(top) + f->height)};
    // A rectangle from x 10 to 30 and a frame 20 wide at offset -5 give 5 to 30. NormaliseOffsets
    // then adds 5 to the offsets, which makes up for the moved left edge and keeps the other
    // frames in place.
    RECT grown;
    UnionRect(&grown, &r, &framed);
    s->currentRect = grown;
    s->previousRect = grown;
}

// Shifts every frame so that no offset stays negative. Each frame with a negative offset sets
// the shift on that axis and the whole shift is applied again to every frame.
void NormaliseOffsets(Sprite* s) {
    int dx = 0, dy = 0;
    // With x offsets 0, -5 and -8, the second frame shifts all by 5 to 5, 0 and -3, then the third
    // by 3 to 8, 3 and 0.
    for (SpriteFrame* f = s->firstFrame; f; f = f->next) {
        if (f->xOffset >= 0 && f->yOffset >= 0) continue;
        if (f->xOffset < 0) dx = -f->xOffset;
        if (f->yOffset < 0) dy = -f->yOffset;
        for (SpriteFrame* g = s->firstFrame; g; g = g->next) {
            g->xOffset = SpriteClampCoordinate(int64_t(g->xOffset) + dx);
            g->yOffset = SpriteClampCoordinate(int64_t(g->yOffset) + dy);
        }
    }
}

} // namespace

// The limit is 134217727, so two clamped values add up well within an int. Callers form the sum in
// 64 bits before clamping it.
int SpriteClampCoordinate(int64_t value) {
    constexpr int64_t limit = (int64_t(1) << 27) - 1;
    return int(std::clamp(value, -limit, limit));
}

// The sprite is parked 10000 pixels left of and above its origin until a jump or line moves it.
// Target and rectangle corner start equal because the first line is measured from the target. The
// stage must not be null.
Sprite* SpriteCreate(AnimStage* stage, int id, HBITMAP image, HBITMAP maskSource,
                     const POINT* origin) {
    auto* s = new (std::nothrow) Sprite{};
    if (!s) return nullptr;
    s->stage = stage;
    s->stageDC = stage->memoryDC;
    s->id = id;
    s->stepX = s->stepY = 1;
    s->majorAxis = 1;
    s->originX = origin ? SpriteClampCoordinate(origin->x) : 0;
    s->originY = origin ? SpriteClampCoordinate(origin->y) : 0;
    s->visible = 1;
    s->moving = 1;
    s->frameInterval = 100;
    s->repeatCycle = 1;
    s->firstFrame = s->currentFrame = MakeFrame(s->stageDC, image, maskSource);
    if (!s->firstFrame) {
        SpriteDestroy(s);
        return nullptr;
    }
    s->firstFrame->number = 1;
    s->width = s->firstFrame->width;
    s->height = s->firstFrame->height;
    s->targetX = s->originX - kFarAway;
    s->targetY = s->originY - kFarAway;
    s->currentRect = RECT{s->targetX, s->targetY, s->targetX + s->width, s->targetY + s->height};
    s->previousRect = s->currentRect;
    SpriteSetSpeed(s, 20);
    s->constructed = 1;
    return s;
}

// Children are freed recursively. The sprite is not unlinked from its parent or siblings, so the
// caller must see to that.
void SpriteDestroy(Sprite* s) {
    if (!s) return;
    while (SpriteFrame* f = s->firstFrame) {
        s->firstFrame = f->next;
        FreeFrame(f);
    }
    while (SpriteInstruction* i = s->queueHead) {
        s->queueHead = i->next;
        delete i;
    }
    while (Sprite* c = s->firstChild) {
        s->firstChild = c->next;
        SpriteDestroy(c);
    }
    if (s->script) GlobalFree(s->script);
    delete s;
}

// The new number is the count of frames plus one, whatever order the list is in. The sprite's
// rectangle and size do not change.
int SpriteAddFrame(Sprite* s, HBITMAP image, HBITMAP maskSource) {
    SpriteFrame* f = MakeFrame(s->stageDC, image, maskSource);
    if (!f) return 0;
    SpriteFrame** link = &s->firstFrame;
    int number = 1;
    for (; *link; link = &(*link)->next) ++number;
    f->number = number;
    *link = f;
    return 1;
}

// Goes by frame number, not list position, and needs 2 * count values. Normalising waits until all
// are stored, so that raw and shifted offsets do not mix.
void SpriteSetFrameOffsets(Sprite* s, const int16_t* pairs, int count) {
    for (int i = 1; i <= count; ++i) {
        SpriteFrame* f = SpriteFrameByNumber(s, i);
        if (!f) continue;
        f->xOffset = pairs[2 * (i - 1)];
        f->yOffset = pairs[2 * (i - 1) + 1];
        GrowOverFrame(s, f);
    }
    NormaliseOffsets(s);
}

void SpriteSetFrameOffset(Sprite* s, int number, int x, int y) {
    SpriteFrame* f = SpriteFrameByNumber(s, number);
    if (!f) return;
    f->xOffset = SpriteClampCoordinate(x);
    f->yOffset = SpriteClampCoordinate(y);
    GrowOverFrame(s, f);
    NormaliseOffsets(s);
}

void SpriteMoveFrame(Sprite* s, int number, int position) {
    SpriteFrame* f = SpriteFrameByNumber(s, number);
    if (!f || !s->firstFrame->next) return;
    SpriteFrame** link = &s->firstFrame;
    while (*link != f) link = &(*link)->next;
    *link = f->next;
    // The position counts without the moved frame: in 1 2 3 4, frame 1 to position 3 gives 2 3 1
    // 4, and position 0 gives 2 3 4 1.
    link = &s->firstFrame;
    if (position >= 1)
        for (int p = 1; p < position && *link; ++p) link = &(*link)->next;
    else
        while (*link) link = &(*link)->next;
    f->next = *link;
    *link = f;
}

// Each offset becomes the gap on the frame's other side: in a rectangle 50 high, a frame 20 high
// at 5 goes to 25, and a second flip returns it to 5.
void SpriteFlip(Sprite* s, bool vertical) {
    int rectWidth = s->currentRect.right - s->currentRect.left;
    int rectHeight = s->currentRect.bottom - s->currentRect.top;
    for (SpriteFrame* f = s->firstFrame; f; f = f->next) {
        MirrorBitmap(f->image, vertical);
        MirrorBitmap(f->mask, vertical);
        if (vertical)
            f->yOffset = SpriteClampCoordinate(int64_t(rectHeight) - f->height - f->yOffset);
        else
            f->xOffset = SpriteClampCoordinate(int64_t(rectWidth) - f->width - f->xOffset);
    }
    // Left set, it would stop the SpriteAdvance that follows in the tick and flip the sprite
    // again.
    s->pending = kPendingNone;
    for (Sprite* c = s->firstChild; c; c = c->next) SpriteFlip(c, vertical);
}

SpriteFrame* SpriteFrameByNumber(const Sprite* s, int number) {
    for (SpriteFrame* f = s->firstFrame; f; f = f->next)
        if (f->number == number) return f;
    return nullptr;
}

SpriteFrame* SpriteFrameAt(const Sprite* s, int position) {
    SpriteFrame* f = position >= 1 ? s->firstFrame : nullptr;
    for (int p = 1; f && p < position; ++p) f = f->next;
    return f;
}

int SpriteFrameCount(const Sprite* s) {
    int n = 0;
    for (const SpriteFrame* f = s->firstFrame; f; f = f->next) ++n;
    return n;
}

Sprite* SpriteChildAt(const Sprite* s, int position) {
    Sprite* c = position >= 1 ? s->firstChild : nullptr;
    for (int p = 1; c && p < position; ++p) c = c->next;
    return c;
}

// parentX and parentY hold the parent's corner, so the walk starts at the sprite itself: left 5
// under a parent at 100 that rides on one at 40 gives 145.
RECT SpriteAbsoluteRect(const Sprite* s, const RECT& rect) {
    RECT r = rect;
    for (const Sprite* p = s; p; p = p->parent) OffsetRect(&r, p->parentX, p->parentY);
    return r;
}

void SpriteHide(Sprite* s) {
    s->visible = 0;
    AnimComposeRect(s->stage, SpriteAbsoluteRect(s, s->currentRect));
    for (Sprite* c = s->firstChild; c; c = c->next) SpriteHide(c);
}

void SpriteShow(Sprite* s) {
    for (Sprite* c = s->firstChild; c; c = c->next) SpriteShow(c);
    s->visible = 1;
    s->pending = kPendingNone;
    s->previousRect = s->currentRect;
    SpriteRedraw(s);
}

void SpriteRedraw(Sprite* s) {
    RECT dirty;
    UnionRect(&dirty, &s->previousRect, &s->currentRect);
    dirty = SpriteAbsoluteRect(s, dirty);
    // Done for a hidden sprite too, so that a later redraw does not cover a stale place.
    s->previousRect = s->currentRect;
    if (!s->visible) return;
    AnimComposeRect(s->stage, dirty);
    for (Sprite* c = s->firstChild; c; c = c->next) SpriteRedraw(c);
}

// Speed 20 gives 20 ms per step and 0 gives 40; speed 40 would give 0, raised to 1 because
// SpriteTick divides by it. Steps counted at the old interval would not fit the new one, so the
// timers restart.
void SpriteSetSpeed(Sprite* s, int speed) {
    s->speed = speed > 40 ? 40 : speed < 0 ? 1 : speed;
    s->stepInterval = std::max(1, 40 - s->speed);
    SpriteClearTimers(s);
}

void SpriteClearTimers(Sprite* s) {
    s->timerStart = 0;
    s->stepsDone = 0;
    s->lineSteps = 0;
    s->minorThreshold = 0;
}

void SpriteNotify(const Sprite* s) {
    if (s->notify) s->notify(s->id, s->name, s->value1, s->value2);
}

// Null is stored as an empty string; the zeroed extra byte is the end mark. If the allocation
// fails, the old script is freed all the same.
void SpriteStoreScript(Sprite* s, const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    // The copy is made before the old block goes, so a caller may pass the stored text itself.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
    if (block) {
        if (char* copy = static_cast<char*>(GlobalLock(block))) {
            if (length) std::memcpy(copy, text, length);
            GlobalUnlock(block);
        }
    }
    if (s->script) GlobalFree(s->script);
    s->script = block;
}
