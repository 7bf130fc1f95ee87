// The stage itself: its background, its window or popup, and the composition of sprites.
#include "media/anim_stage.h"

#include <algorithm>
#include <new>

#include "win/win32.h"

namespace {

// Destroys just a popup that the stage created; a caller's window is left alone. Clearing
// ownsPopup turns a second call into a no-op, which matters because attaching, changing the
// background and destroying the stage all come through here.
void HidePopup(AnimStage* stage) {
    if (!stage->ownsPopup) return;
    SetWindowPos(stage->window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                     SWP_NOACTIVATE);
    DestroyWindow(stage->window);
    stage->window = nullptr;
    stage->ownsPopup = 0;
}

// Selects the bitmap into the memory DC, keeping what it held first; false when it cannot.
bool SelectStageBitmap(AnimStage* stage, HBITMAP bitmap) {
    // On false the stage keeps its old background and the caller still owns the new bitmap, so
    // both callers delete it themselves.
    HGDIOBJ previous = SelectObject(stage->memoryDC, bitmap);
    if (!previous || previous == HGDI_ERROR) return false;
    // The first bitmap handed back is the DC's default one. AnimStageDestroy selects it again to
    // release the stage's bitmap from the DC.
    if (!stage->initialBitmap) stage->initialBitmap = previous;
    // GDI does not delete a bitmap while a DC holds it, so the old background goes after its
    // replacement is selected. The comparison keeps a bitmap that is set twice from being deleted.
    if (stage->stageBitmap && stage->stageBitmap != bitmap) DeleteObject(stage->stageBitmap);
    stage->stageBitmap = bitmap;
    return true;
}

// Yields 0 x 0 for a null handle or one that GetObject cannot read; tiling and composing then copy
// nothing.
SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP bm{};
    if (!bitmap || !GetObject(bitmap, sizeof bm, &bm)) return SIZE{0, 0};
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// Copies between the stage's memory DC and another bitmap through a DC of the bitmap's own.
HBITMAP CopyFromBackground(AnimStage* stage, int x, int y, int width, int height) {
    // A zero width or height would not give a usable colour bitmap, hence the minimum of 1. The
    // caller owns the returned copy.
    HBITMAP copy = CreateCompatibleBitmap(stage->memoryDC, std::max(width, 1), std::max(height, 1));
    HDC dc = copy ? CreateCompatibleDC(stage->memoryDC) : nullptr;
    if (!dc) {
        if (copy) DeleteObject(copy);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(dc, copy);
    BitBlt(dc, 0, 0, width, height, stage->memoryDC, x, y, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    return copy;
}

// Draws the sprite and (depth first) its children where they meet the work bitmap's area.
void DrawTree(const Sprite* sprite, HDC work, HDC frames, const RECT& area) {
    // List order is drawing order: the head lies at the bottom, later siblings cover it, and
    // children cover their parent. The recursion stands outside the visibility test, so a hidden
    // parent does not hide its children.
    for (const Sprite* s = sprite; s; s = s->next) {
        RECT where = SpriteAbsoluteRect(s, s->currentRect), overlap;
        const SpriteFrame* f = s->currentFrame;
        if (s->visible && f && f->image && f->mask && IntersectRect(&overlap, &where, &area)) {
            // The work bitmap's corner stands for area's corner. With where.left 50, xOffset 3 and
            // area.left 40, x is 13; a negative x is clipped by BitBlt.
            int x = where.left + f->xOffset - area.left, y = where.top + f->yOffset - area.top;
            HGDIOBJ old = SelectObject(frames, f->mask);
            // White mask pixels keep the background and black ones clear it. The image is then
            // ORed in, so it has to be black wherever the mask is white or it would tint the
            // background.
            BitBlt(work, x, y, f->width, f->height, frames, 0, 0, SRCAND);
            SelectObject(frames, f->image);
            BitBlt(work, x, y, f->width, f->height, frames, 0, 0, SRCPAINT);
            SelectObject(frames, old);
        }
        DrawTree(s->firstChild, work, frames, area);
    }
}

// Searches each sprite, then its whole subtree, before the next sibling, so a child is found by id
// just like a top-level sprite.
Sprite* FindIn(Sprite* first, int id) {
    for (Sprite* s = first; s; s = s->next) {
        if (s->id == id) return s;
        if (Sprite* found = FindIn(s->firstChild, id)) return found;
    }
    return nullptr;
}

} // namespace

// The braces zero the record, so lastId starts at 0 and the first sprite gets id 1. The stage is
// returned even without a memory DC; AnimAttachWindow tests for that.
AnimStage* AnimStageCreate() {
    auto* stage = new (std::nothrow) AnimStage{};
    if (!stage) return nullptr;
    stage->memoryDC = CreateCompatibleDC(nullptr);
    return stage;
}

void AnimStageDestroy(AnimStage* stage) {
    if (!stage) return;
    if (stage->memoryDC) {
        // Putting the default bitmap back frees the background from the DC, so that it can be
        // deleted below.
        if (stage->initialBitmap) SelectObject(stage->memoryDC, stage->initialBitmap);
        DeleteDC(stage->memoryDC);
    }
    if (stage->stageBitmap) DeleteObject(stage->stageBitmap);
    HidePopup(stage);
    // The head moves on before its sprite is destroyed, since the link is gone afterwards.
    // SpriteHide is not called here.
    while (Sprite* s = stage->firstSprite) {
        stage->firstSprite = s->next;
        SpriteDestroy(s);
    }
    delete stage;
}

int AnimAttachWindow(AnimStage* stage, HWND window, const RECT* rect) {
    if (!stage || !stage->memoryDC) return 0;
    // An earlier popup has to go before window is overwritten, or its handle would be lost.
    HidePopup(stage);
    stage->window = window;
    if (rect) {
        auto instance = HINSTANCE(GetWindowLongPtr(GetDesktopWindow(), GWLP_HINSTANCE));
        // The rectangle includes its right and bottom edges: left 10 and right 109 give a width of
        // 100. If creation fails, the stage stays on the window passed in.
        HWND popup =
            CreateWindowEx(WS_EX_TOPMOST, "static", "", WS_POPUP | WS_VISIBLE | WS_DISABLED,
                           rect->left, rect->top, rect->right - rect->left + 1,
                           rect->bottom - rect->top + 1, nullptr, nullptr, instance, nullptr);
        if (popup) {
            stage->window = popup;
            stage->ownsPopup = 1;
        }
    }
    HDC dc = GetDC(stage->window);
    if (!dc) return 0;
    RECT client{};
    GetClientRect(stage->window, &client);
    HBITMAP bitmap =
        CreateCompatibleBitmap(dc, std::max<int>(client.right, 1), std::max<int>(client.bottom, 1));
    if (!bitmap || !SelectStageBitmap(stage, bitmap)) {
        if (bitmap) DeleteObject(bitmap);
        ReleaseDC(stage->window, dc);
        return 0;
    }
    // The background is whatever the window shows at this moment, including anything already drawn
    // over it.
    BitBlt(stage->memoryDC, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ReleaseDC(stage->window, dc);
    return 1;
}

int AnimSetBackground(AnimStage* stage, HWND window, HBITMAP bitmap, int tile) {
    // Past this check the stage has taken the bitmap: it becomes the background or is deleted, on
    // success and on failure alike.
    if (!stage || !bitmap) return 0;
    // A popup of the stage's own that the new window replaces would be lost on screen.
    if (stage->ownsPopup && window != stage->window) HidePopup(stage);
    stage->window = window;
    if (!tile) {
        if (SelectStageBitmap(stage, bitmap)) return 1;
        DeleteObject(bitmap);
        return 0;
    }
    SIZE stageSize = BitmapSize(stage->stageBitmap), tileSize = BitmapSize(bitmap);
    HDC dc = stage->stageBitmap ? CreateCompatibleDC(stage->memoryDC) : nullptr;
    HGDIOBJ old = dc ? SelectObject(dc, bitmap) : nullptr;
    // A tile without width or height must not reach the loops, because their steps would be 0 and
    // they would never end.
    int done = dc && old && tileSize.cx > 0 && tileSize.cy > 0;
    // Tiles at the right and bottom edges are cut to fit: a stage 100 wide with a tile 40 wide
    // gets columns at 0, 40 and 80, the last one 20 wide.
    for (int left = 0; done && left < stageSize.cx; left += tileSize.cx)
        for (int top = 0; top < stageSize.cy; top += tileSize.cy)
            BitBlt(stage->memoryDC, left, top, std::min(tileSize.cx, stageSize.cx - left),
                   std::min(tileSize.cy, stageSize.cy - top), dc, 0, 0, SRCCOPY);
    if (old) SelectObject(dc, old);
    if (dc) DeleteDC(dc);
    DeleteObject(bitmap);
    return done;
}

HBITMAP AnimSaveRegion(AnimStage* stage, HDC* out, int sourceX, int sourceY, int, int, int left,
                       int top, int right, int bottom, int save) {
    if (!stage) return nullptr;
    HBITMAP saved = nullptr;
    if (save) {
        saved = CopyFromBackground(stage, sourceX, sourceY, right - left, bottom - top);
        if (!saved) return nullptr;
    }
    if (out) *out = stage->memoryDC;
    return saved;
}

HBITMAP AnimRestoreRegion(AnimStage* stage, HBITMAP bitmap, int sourceX, int sourceY, int, int,
                          int left, int top, int right, int bottom, int save) {
    if (!stage) return nullptr;
    HBITMAP saved =
        save ? CopyFromBackground(stage, sourceX, sourceY, right - left, bottom - top) : nullptr;
    // The optional copy above is taken first, so it holds the pixels from before this paste. If
    // that copy fails the paste still happens, and the passed bitmap is not deleted here.
    HDC dc = bitmap ? CreateCompatibleDC(stage->memoryDC) : nullptr;
    if (dc) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        if (old)
            BitBlt(stage->memoryDC, left, top, right - left, bottom - top, dc, sourceX, sourceY,
                   SRCCOPY);
        if (old) SelectObject(dc, old);
        DeleteDC(dc);
    }
    return saved;
}

// Sprites are not drawn, so they vanish from the window until AnimComposeRect next covers their
// areas.
void AnimRepaint(AnimStage* stage) {
    if (!stage) return;
    HDC dc = GetDC(stage->window);
    if (!dc) return;
    RECT client{};
    GetClientRect(stage->window, &client);
    BitBlt(dc, 0, 0, client.right, client.bottom, stage->memoryDC, 0, 0, SRCCOPY);
    ReleaseDC(stage->window, dc);
}

Sprite* AnimFindSprite(const AnimStage* stage, int id) {
    return stage ? FindIn(stage->firstSprite, id) : nullptr;
}

void AnimComposeRect(AnimStage* stage, const RECT& wanted) {
    // Only the stage's own area can show anything.
    if (!stage || !stage->stageBitmap) return;
    SIZE size = BitmapSize(stage->stageBitmap);
    RECT area{0, 0, size.cx, size.cy}, rect;
    // Clipping example: wanted (-10, 5, 30, 40) on a 200 x 100 stage becomes (0, 5, 30, 40), a
    // work bitmap of 30 x 35.
    if (!IntersectRect(&rect, &wanted, &area)) return;
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    HDC work = CreateCompatibleDC(stage->memoryDC);
    HDC frames = CreateCompatibleDC(stage->memoryDC);
    // Compatible with the stage's DC rather than with work, because a fresh memory DC holds a
    // monochrome bitmap and the result would lose its colours.
    HBITMAP bitmap = CreateCompatibleBitmap(stage->memoryDC, width, height);
    HGDIOBJ old = work && bitmap ? SelectObject(work, bitmap) : nullptr;
    if (old && frames) {
        // Background and sprites are put together off screen and reach the window in one copy, so
        // no half-drawn state flickers. The stage's bitmap is just read, which keeps it free of
        // sprites.
        BitBlt(work, 0, 0, width, height, stage->memoryDC, rect.left, rect.top, SRCCOPY);
        DrawTree(stage->firstSprite, work, frames, rect);
        if (HDC dc = GetDC(stage->window)) {
            BitBlt(dc, rect.left, rect.top, width, height, work, 0, 0, SRCCOPY);
            ReleaseDC(stage->window, dc);
        }
    }
    if (old) SelectObject(work, old);
    if (bitmap) DeleteObject(bitmap);
    if (frames) DeleteDC(frames);
    if (work) DeleteDC(work);
}
