/*
 * Remembers the picture cursor in one static handle and applies it to the current picture window.
 * The handle is stored before the window is looked up, so the query functions report the new
 * cursor even when no picture is current.
 */
#include "core/picture_cursor.h"

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/string_res.h"
#include "win/win32.h"

namespace {

HCURSOR& PictureCursor() {
    static HCURSOR cursor = nullptr;
    return cursor;
}

} // namespace

void UiSetPictureCursor(int id) {
    HCURSOR cursor = id <= 600 ? LoadCursor(ResProgramModule(), MAKEINTRESOURCE(id))
                               : LoadCursor(nullptr, MAKEINTRESOURCE(id));
    HCURSOR previous = PictureCursor();
    PictureCursor() = cursor;
    AppCurrentPicture picture;
    if (!AppCurrentPictureGet(&picture)) return;
    HWND window = picture.window;
    // Windows takes the class cursor on later mouse moves; SetCursor below only changes what shows
    // now.
    SetClassLongPtr(window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    if (cursor == previous) return;
    POINT mouse;
    GetCursorPos(&mouse);
    ScreenToClient(window, &mouse);
    const InclusiveRect& view = picture.view;
    bool inside = mouse.x >= view.left && mouse.x <= view.right && mouse.y >= view.top &&
                  mouse.y <= view.bottom;
    if (GetCapture() == window || inside) SetCursor(cursor);
}

HCURSOR UiPictureCursor() {
    return PictureCursor();
}

HCURSOR BrushCursorHandle() {
    return App().brushCursor;
}

int UiBrushCursorIsCurrent() {
    // The first test keeps two null handles from counting as a match.
    return BrushCursorHandle() && PictureCursor() == BrushCursorHandle() ? 1 : 0;
}
