/*
 * Shows the current artist's pictures one at a time, with an editable title and a column of
 * numbers to choose from. The static GalleryRoom holds the column, the path shown, the toy state
 * and the font; an empty path means no picture is open, and the actions on a picture check it
 * first. Commands move the column's index, then Select saves the old title and opens the new
 * picture. Entered from the show maker, the room instead picks a picture for a show slot. Before a
 * picture goes, toys must be stopped and its title saved, while path and title field still belong
 * to it.
 */
#include "rooms/gallery.h"

#include <cstring>

#include "codecs/tiff_header.h"
#include "codecs/tiff_reader.h"
#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/string_res.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "image/frame.h"
#include "media/sound.h"
#include "rooms/artists_store.h"
#include "rooms/room_background.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "rooms/show_slot_store.h"
#include "rooms/show_slots.h"
#include "tools/tool_services.h"
#include "ui/image.h"
#include "win/win32.h"

namespace {

constexpr int kNoPictures = 5307, kPicture = 10008, kBack = 5015, kBackOther = 5035;
constexpr int kFirstNumber = 5330, kLastNumber = 5349;
constexpr int kShowMaker = 16028, kHubJaunterly = 16032, kHubDaubel = 16002;
constexpr UINT kAskDelete = 30711;
constexpr int kFaceString = 26053, kFontHeight = 12, kTitleLimit = 50;
constexpr int kThumbWidth = 220, kThumbHeight = 165;

// The side's control ids: Jaunterly's, or Daubel's.
struct Side {
    int title, paint, toys, remove, add, previous, next;
};
constexpr Side kSides[2] = {
    {10012, 5300, 5301, 5303, 5304, 5305, 5306},
    {10013, 5310, 5311, 5313, 5314, 5315, 5316},
};

struct GalleryRoom {
    GalleryColumn column;
    char path[MAX_PATH]; // the picture shown, empty when none
    char stored[80];     // its title as stored
    int picking;         // entered from the show maker
    int toysRunning;
    int justDeleted;
    HFONT font;
};

GalleryRoom& Gallery() {
    static GalleryRoom state{};
    return state;
}

const Side& SideOf() {
    return kSides[App().paintingMode == 1 ? 0 : 1];
}

HWND Item(HWND room, int id) {
    return GetDlgItem(room, id);
}

void Show(HWND room, int id, int show) {
    if (HWND item = Item(room, id)) ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

// Does nothing unless toys are running, so every path that leaves or changes the picture can call
// it first. The flag is cleared before the calls, and the button is unchecked to match.
void StopToys(HWND room) {
    GalleryRoom& g = Gallery();
    if (!g.toysRunning) return;
    g.toysRunning = 0;
    SendMessage(Item(room, SideOf().toys), BM_SETCHECK, 0, 0);
    if (GalleryGetToyCalls().stop) GalleryGetToyCalls().stop();
    SndStopAll();
}

// Hidden toys don't count, so a picture whose toys are all hidden gets no toys button.
int HasToy(const PictureDoc* doc) {
    if (!doc) return 0;
    for (const PictureObject* o = doc->objects.first; o; o = o->next)
        if (o->kind == kObjectToy && !o->hidden) return 1;
    return 0;
}

void SetToysButton(HWND room) {
    Show(room, SideOf().toys, HasToy(PicWndCurrentDoc()));
}

// The picture shown now goes; its window is closed once the control no longer shows its page.
void ClosePicture(HWND room) {
    HWND control = Item(room, kPicture);
    // The control only borrows the document's object, so it must let go before the document is
    // closed; otherwise a repaint could reach a page that is gone.
    if (control) CtlImageSetObject(control, nullptr);
    // Only shown here: toys that played leave their objects changed, and keeping that "work"
    // would save a copy of the picture into the gallery.
    if (PictureDoc* doc = PicWndCurrentDoc()) PicWndCloseDocuments(0, doc);
}

void ShowOpenPicture(HWND room) {
    GalleryRoom& g = Gallery();
    PictureDoc* doc = PicWndCurrentDoc();
    if (!doc) return;
    g.stored[0] = 0;
    ArtistGetTitle(g.stored, sizeof g.stored, g.path);
    SetDlgItemText(room, SideOf().title, g.stored);
    // Stays set while the picture is only being looked at; Paint clears it before handing the
    // picture over.
    doc->untitled = 1;
    HWND control = Item(room, kPicture);
    CtlImageSetObject(control, doc->objects.first);
    InvalidateRect(control, nullptr, FALSE);
}

// Opens the picture at the current index. A picture that can't be opened leaves nothing
// current, so that no title is ever written under the wrong picture.
int OpenCurrent(HWND room) {
    GalleryRoom& g = Gallery();
    ClosePicture(room);
    // Cleared before anything can fail. Every early return below then leaves an empty path, which
    // SaveTitle, Paint, Toys and Delete take as "no picture".
    g.path[0] = 0;
    g.stored[0] = 0;
    char path[MAX_PATH];
    if (!ArtistGetPicturePath(path, g.column.current)) return 0;
    PicOpenRequest request{kPicTypeArt, path, 0};
    if (!PicOpen(&request)) {
        SetDlgItemText(room, SideOf().title, "");
        InvalidateRect(Item(room, kPicture), nullptr, FALSE);
        return 0;
    }
    // Set only after the open succeeded, and before ShowOpenPicture, which looks the title up by
    // this path.
    lstrcpyn(g.path, path, sizeof g.path);
    ShowOpenPicture(room);
    return 1;
}

// Writes under g.path, so it must run before OpenCurrent replaces that path and while the title
// field still exists. The typed text is compared with the title read afresh from the store, and an
// unchanged title causes no write.
void SaveTitle(HWND room) {
    GalleryRoom& g = Gallery();
    if (!g.path[0]) return;
    char typed[80] = {};
    GetDlgItemText(room, SideOf().title, typed, sizeof typed);
    char stored[80] = {};
    ArtistGetTitle(stored, sizeof stored, g.path);
    if (std::strcmp(typed, stored) != 0) ArtistSetTitle(g.path, typed);
}

void FreeFont() {
    if (Gallery().font) DeleteObject(Gallery().font);
    Gallery().font = nullptr;
}

// Draws straight into the room's window, without waiting for WM_PAINT, so a new choice shows at
// once.
void RedrawNumbers(HWND room) {
    GalleryRoom& g = Gallery();
    HDC dc = GetDC(room);
    if (!dc) return;
    HGDIOBJ old = g.font ? SelectObject(dc, g.font) : nullptr;
    GalleryPaintNumbers(dc, &g.column, 1);
    // After a deletion the column is one row shorter, so the row just past its end is hidden and
    // blacked out. With 4 pictures left that is button 5334 and the 15-pixel square from y = 130
    // to 145 (50 + 20 * 4).
    if (g.justDeleted && g.column.count < kGalleryColumnRows) {
        Show(room, kFirstNumber + g.column.count, 0);
        int top = 50 + 20 * g.column.count;
        RECT place{0, top, 15, top + 15};
        FillRect(dc, &place, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    // The font must be out of the device context before FreeFont can delete it.
    if (old) SelectObject(dc, old);
    ReleaseDC(room, dc);
}

// Shows the picture at the new current index.
void Select(HWND room) {
    GalleryRoom& g = Gallery();
    if (g.column.count < 2) return;
    StopToys(room);
    SaveTitle(room);
    OpenCurrent(room);
    if (!g.picking) SetToysButton(room);
    InvalidateRect(Item(room, kPicture), nullptr, FALSE);
    RedrawNumbers(room);
}

void GoToHub() {
    RoomGoTo(App().instance, App().paintingMode == 1 ? kHubJaunterly : kHubDaubel, kRoomFolderCd);
}

void Init(HWND room) {
    GalleryRoom& g = Gallery();
    const Side& side = SideOf();
    // Runs before the count is taken, so that pictures whose files are gone get no number in the
    // column.
    ArtistValidatePictures(nullptr);
    // The state is static and outlives the room, so each entry starts it afresh.
    g = GalleryRoom{};
    GalleryColumnStart(&g.column, ArtistPictureCount(nullptr));
    char face[LF_FACESIZE] = "";
    const char* text = nullptr;
    if (ResLoadString(kFaceString, &text)) lstrcpyn(face, text, sizeof face);
    // The negative height asks for characters 12 units high, not for a line cell of that height.
    g.font = CreateFont(-kFontHeight, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_DONTCARE, face);
    HWND title = Item(room, side.title);
    SendMessage(title, WM_SETFONT, reinterpret_cast<WPARAM>(g.font), 0);
    SendMessage(title, EM_LIMITTEXT, kTitleLimit, 0);
    int opened = 0;
    if (g.column.current >= 0) {
        Show(room, kNoPictures, 0);
        opened = OpenCurrent(room);
    }
    // The "no pictures" item is for an empty list only; a listed picture that fails to open
    // doesn't bring it up.
    if (!opened && g.column.count <= 0) Show(room, kNoPictures, 1);
    g.picking = App().previousRoom == kShowMaker;
    int pictures = g.column.count > 0;
    // When picking, the picture can only be looked at or added: paint, toys and delete are hidden
    // and the title is locked. Otherwise the add button is hidden, and the others depend on there
    // being a picture.
    if (g.picking) {
        for (int id : {side.paint, side.toys, side.remove}) Show(room, id, 0);
        EnableWindow(title, FALSE);
    } else {
        Show(room, side.add, 0);
        Show(room, side.paint, pictures);
        Show(room, side.remove, pictures);
        EnableWindow(title, pictures);
        SetToysButton(room);
    }
    Show(room, side.previous, g.column.count > 1);
    Show(room, side.next, g.column.count > 1);
    // Hides the number buttons without a picture: with 3 pictures, from 5333 on. A negative count
    // is taken as 0, which keeps the ids from starting below 5330.
    for (int k = g.column.count < 0 ? 0 : g.column.count; k < kGalleryColumnRows; ++k)
        Show(room, kFirstNumber + k, 0);
}

// A room number of 0 means the hub of the current side. The title is saved before ClosePicture and
// before the room changes, while the field can still be read.
void Leave(HWND room, int to) {
    FreeFont();
    StopToys(room);
    SaveTitle(room);
    ClosePicture(room);
    if (to)
        RoomGoTo(App().instance, to, kRoomFolderCd);
    else
        GoToHub();
}

void Paint(HWND room) {
    GalleryRoom& g = Gallery();
    StopToys(room);
    if (g.column.count <= 0 || !g.path[0]) return;
    FreeFont();
    SaveTitle(room);
    if (PictureDoc* doc = PicWndCurrentDoc()) doc->untitled = 0;
    char path[MAX_PATH];
    lstrcpyn(path, g.path, sizeof path);
    // Only the control lets go of the page here. Unlike Leave, this doesn't close the document
    // before the painting room is asked for the same path.
    CtlImageSetObject(Item(room, kPicture), nullptr);
    RoomOpenForPainting(room, path);
}

void Toys(HWND room) {
    GalleryRoom& g = Gallery();
    if (g.column.count <= 0 || !g.path[0]) return;
    // One button both starts and stops: the flag flips first, and its 0 or 1 serves directly as
    // the button's check state.
    g.toysRunning = !g.toysRunning;
    SendMessage(Item(room, SideOf().toys), BM_SETCHECK, g.toysRunning, 0);
    if (g.toysRunning) {
        if (GalleryGetToyCalls().start) GalleryGetToyCalls().start(Item(room, kPicture));
    } else {
        if (GalleryGetToyCalls().stop) GalleryGetToyCalls().stop();
        SndStopAll();
    }
}

void Delete(HWND room) {
    GalleryRoom& g = Gallery();
    StopToys(room);
    if (g.column.count <= 0 || !g.path[0]) return;
    if (!MsgAskYesNo(kAskDelete)) return;
    char path[MAX_PATH];
    lstrcpyn(path, g.path, sizeof path);
    // The picture is closed before its file is deleted. If the store refuses the deletion, the
    // index hasn't moved, so OpenCurrent brings the same picture back.
    ClosePicture(room);
    if (!ArtistDeletePicture(path)) {
        OpenCurrent(room);
        return;
    }
    // Emptied so that the SaveTitle inside Select can't write a title for the deleted picture and
    // list it again.
    g.path[0] = 0;
    g.justDeleted = 1;
    --g.column.count;
    g.column.first = 0;
    g.column.current = 0;
    g.column.last = g.column.count > kGalleryColumnRows ? kGalleryColumnRows - 1 : 0;
    // Nothing is left to show, so the room is left for the hub and no control is touched
    // afterwards.
    if (g.column.count <= 0) {
        FreeFont();
        GoToHub();
        return;
    }
    Show(room, SideOf().previous, g.column.count > 1);
    Show(room, SideOf().next, g.column.count > 1);
    // Select returns at once for a single picture, so going from 2 pictures to 1 needs the
    // remaining one opened here. The RedrawNumbers at the end covers the same case.
    if (g.column.count == 1) {
        OpenCurrent(room);
        SetToysButton(room);
    }
    Select(room);
    RedrawNumbers(room);
}

// The open picture becomes the thumbnail of the slot being made: a palette TIFF fitted into
// 220 x 165 beside the picture. A failed read-back leaves no file behind and the slot as it was.
void AddToShow(HWND room) {
    GalleryRoom& g = Gallery();
    if (!g.picking || g.column.count <= 0 || !g.path[0]) return;
    int slot = ShowGetSlot();
    char thumbnail[MAX_PATH];
    if (!ShowThumbPath(thumbnail, g.path, slot)) return;
    // The full picture is saved under the thumbnail's name first; it is then read back fitted into
    // the box and the same file is overwritten with the small version.
    if (!PicSave(kPicTypeTiff, kSavePalette256, thumbnail)) return;
    // The box has inclusive edges, so 219 and 164 give 220 x 165 pixels.
    InclusiveRect box{0, 0, kThumbWidth - 1, kThumbHeight - 1};
    ImageFrame* fitted =
        TiffReadStream(-1, thumbnail, -1, nullptr, 0, &box, 0, nullptr, nullptr, nullptr);
    int written =
        fitted && PicWriteImageFile(thumbnail, fitted, nullptr, kSavePalette256, kPicTypeTiff, 0);
    FrameFree(fitted);
    if (!written) {
        DeleteFile(thumbnail);
        return;
    }
    // The slot is told of the thumbnail only once the file is completely written.
    ShowSetThumb(g.path, thumbnail, slot);
    FreeFont();
    ClosePicture(room);
    g.path[0] = 0;
    RoomGoTo(App().instance, kShowMaker, kRoomFolderCd);
}

INT_PTR Command(HWND room, WPARAM wParam, LPARAM lParam) {
    GalleryRoom& g = Gallery();
    const Side& side = SideOf();
    // The low word is the control's id; the high word carries the notification code, which is
    // ignored here.
    int id = LOWORD(wParam);
    if (id == kBack || id == kBackOther) {
        Leave(room, g.picking ? kShowMaker : 0);
        return 1;
    }
    if (id >= kFirstNumber && id <= kLastNumber) {
        // Button 5333 stands for row 3 of the column. The picture changes only when
        // GalleryColumnPick returns nonzero.
        if (GalleryColumnPick(&g.column, id - kFirstNumber)) Select(room);
        return 1;
    }
    if (id == side.previous || id == side.next) {
        if (id == side.previous)
            GalleryColumnPrevious(&g.column);
        else
            GalleryColumnNext(&g.column);
        Select(room);
        return 1;
    }
    if (id == side.paint)
        Paint(room);
    else if (id == side.toys)
        Toys(room);
    else if (id == side.remove)
        Delete(room);
    else if (id == side.add)
        AddToShow(room);
    else
        return RoomCommonDlgProc(room, WM_COMMAND, wParam, lParam);
    return 1;
}

} // namespace

// Start is null until someone sets it through the returned reference, so callers test both
// pointers. The default stop looks up the tool service at each call and therefore uses whatever is
// registered by then.
GalleryToyCalls& GalleryGetToyCalls() {
    static GalleryToyCalls calls{nullptr, [] {
                                     if (ToolGetServices().toolStopToys)
                                         ToolGetServices().toolStopToys();
                                 }};
    return calls;
}

INT_PTR CALLBACK GalleryDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        // The common procedure sets the room up first; if it returns 0, Init is skipped and the
        // gallery state is not touched.
        if (!RoomCommonDlgProc(room, message, wParam, lParam)) return FALSE;
        Init(room);
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(room, &ps);
        // The background must come before the numbers, which are drawn on top of it. EndPaint
        // follows even without a device context, to pair with BeginPaint.
        if (dc) {
            RoomPaintBackground(dc);
            HGDIOBJ old = Gallery().font ? SelectObject(dc, Gallery().font) : nullptr;
            GalleryPaintNumbers(dc, &Gallery().column, 0);
            if (old) SelectObject(dc, old);
        }
        EndPaint(room, &ps);
        return 1;
    }
    case WM_CTLCOLOREDIT:
    // A disabled edit field asks for its colors with this message instead of WM_CTLCOLOREDIT, so
    // the locked title keeps black on white too. The brush is a stock object and needs no
    // deletion.
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    }
    case WM_COMMAND: return Command(room, wParam, lParam);
    case WM_DESTROY:
        // Covers a room destroyed without passing through Leave. After Leave both calls find
        // nothing to do, since the flag and the font are already cleared.
        StopToys(room);
        FreeFont();
        return RoomCommonDlgProc(room, message, wParam, lParam);
    default: return RoomCommonDlgProc(room, message, wParam, lParam);
    }
}
