// The special-effects tool: option panel, canvas handler and strip stamping.
#include "tools/effects_tool.h"

#include <algorithm>
#include <cstring>

#include "codecs/resource_images.h"
#include "core/app_state.h"
#include "core/busy.h"
#include "core/extension_lists.h"
#include "core/memory.h"
#include "core/picture_cursor.h"
#include "core/ui_window.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "document/doc_select.h"
#include "document/merge_modes.h"
#include "document/paint_copy.h"
#include "document/picture_window.h"
#include "document/undo.h"
#include "document/view_render.h"
#include "effects/effects_host.h"
#include "image/pixel_types.h"
#include "image/row_converter.h"
#include "media/sound.h"
#include "resources/resource.h"
#include "toolkit/tool_state.h"
#include "tools/object_tools.h"
#include "tools/panel_common.h"
#include "ui/control_classes.h"
#include "ui/control_protocol.h"
#include "win/handles.h"
#include "win/module.h"
#include "win/strings.h"
#include "win/user.h"
#include "win/user_input.h"

namespace {

// The library button shows this picture number when the panel's pictures come from a loaded
// library; in the program module it uses its own control number instead.
constexpr int kLibraryButtonPicture = 9999;
// Counts the library button together with the effect buttons, so their ids have to stay
// consecutive, with the library button first.
constexpr int kLibraryControls = IDC_EFFECTS_LAST - IDC_EFFECTS_LIBRARY + 1;
// The slider position serves two scales: built-in effects get it times 10 (100 to 1000), strips
// get it divided by 10 (1 to 10 copies).
constexpr int32_t kAmountLow = 10, kAmountHigh = 100;
// Equals the copies given by the slider's top, 100 / 10.
constexpr int32_t kMostCopies = 10;

// What each built-in effect shows on the Daubel side: bit 0 the twist toggle, bit 1 the slider.
constexpr uint8_t kShowTwist = 1, kShowSlider = 2;
// Indexed by the effect number less one: the fourth entry belongs to effect 4 and shows the twist
// toggle alone.
constexpr uint8_t kShows[16] = {
    kShowTwist | kShowSlider,
    kShowSlider,
    kShowSlider,
    kShowTwist,
    kShowSlider,
    kShowSlider,
    kShowSlider,
    0,
    0,
    kShowSlider,
    kShowSlider,
    kShowTwist,
    kShowSlider,
    kShowTwist,
    0,
    kShowTwist | kShowSlider,
};

HMODULE ProgramModule() {
    return GetModuleHandle(nullptr);
}

// Goes by the chosen list position, not by the module: s.module can be the program module for
// another index too, when that library could not be loaded.
bool BuiltIn() {
    return EffectsToolGetState().libraryIndex == kEffectsBuiltInLibrary;
}

bool DaubelSide() {
    return App().paintingMode == 2;
}

// Loads library index (modulo the entries) of the effects list, or the program module when it
// is not listed or can't be loaded, and points the panel's pictures at it.
HMODULE LoadLibraryOf(HWND panel, int32_t index, int32_t entries) {
    // An index past the end wraps round, and an empty list gives 0. The list's keys count from 1,
    // so index 4 of 3 entries becomes n = 1 and key "2".
    const int32_t n = entries > 0 ? index % entries : 0;
    char key[16], path[MAX_PATH];
    wsprintf(key, "%d", int(n + 1));
    HMODULE module = ProgramModule();
    if (ExtFindFile(key, path, kExtEffects))
        if (HMODULE loaded = LoadLibraryEx(path, nullptr, LOAD_LIBRARY_AS_DATAFILE))
            module = loaded;
    // Pictures in the program module are numbered by control id, those in a library by distance
    // from the library button. The first control after the button thus takes picture 1 of a
    // library, while the button itself, at distance 0, takes kLibraryButtonPicture.
    const int base = module == ProgramModule() ? 0 : IDC_EFFECTS_LIBRARY;
    for (int id = IDC_EFFECTS_LIBRARY; id < IDC_EFFECTS_LIBRARY + kLibraryControls; ++id) {
        HWND control = GetDlgItem(panel, id);
        if (!control) continue;
        SetWindowWord(control, kIconPictureWord,
                      WORD(id == base ? kLibraryButtonPicture : id - base));
        SetWindowLong(control, kIconModuleLong, LONG(winlayer::HandleValue(module)));
        if (IsWindowVisible(control)) InvalidateRect(control, nullptr, FALSE);
    }
    return module;
}

// Overwrites s.module without releasing it, so a caller that may already hold a library calls
// FreeModule first. The caption is the module's string 0 and stays empty when there is none.
void ShowLibrary(HWND panel) {
    EffectsToolState& s = EffectsToolGetState();
    s.module = LoadLibraryOf(panel, s.libraryIndex, s.entryCount);
    char caption[80] = "";
    LoadString(s.module, 0, caption, sizeof caption);
    SetDlgItemText(panel, IDC_EFFECTS_LIBRARY, caption);
}

// GetModuleHandle takes no reference on the program module, so only a handle from LoadLibraryEx is
// given back. Clearing the pointer makes a second call harmless.
void FreeModule() {
    EffectsToolState& s = EffectsToolGetState();
    if (s.module && s.module != ProgramModule()) FreeLibrary(s.module);
    s.module = nullptr;
}

// The state owns the strip, so the old one is freed before it is replaced. Built-in effects leave
// it null; in a library, strip resources count from 1 while chosenEffect counts from 0.
void LoadStrip() {
    EffectsToolState& s = EffectsToolGetState();
    FrameFree(s.strip);
    s.strip = nullptr;
    if (!BuiltIn() && s.module)
        s.strip = ResImgLoadTiff(s.module, MAKEINTRESOURCE(s.chosenEffect + 1));
}

void Show(HWND panel, int id, bool shown) {
    // A control that the current panel does not have is passed over.
    if (HWND control = GetDlgItem(panel, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

// Redraws the painting room's background where the control lies (or lay).
void RedrawRoomUnder(HWND panel, int id) {
    HWND control = GetDlgItem(panel, id);
    HWND room = GetParent(panel);
    if (!control || !room) return;
    RECT r{};
    // A hidden window still has its rectangle, so this also works for a control that Show has just
    // hidden.
    GetWindowRect(control, &r);
    // GetWindowRect answers in screen coordinates, but InvalidateRect needs the room's client
    // coordinates.
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ScreenToClient(room, &corners[0]);
    ScreenToClient(room, &corners[1]);
    const RECT area{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    InvalidateRect(room, &area, TRUE);
    UpdateWindow(room);
}

void ChooseEffect(HWND panel, int id) {
    EffectsToolState& s = EffectsToolGetState();
    CtlIconCheckRadio(panel, IDC_EFFECTS_FIRST, IDC_EFFECTS_LAST, id);
    s.chosenEffect = id - IDC_EFFECTS_FIRST;
    // Done before the early return, because strips are needed on both sides while the controls
    // below belong to the Daubel side.
    LoadStrip();
    if (!DaubelSide()) return;
    const bool builtIn = BuiltIn();
    // Strips always get the slider, since it sets their number of copies, and never the twist
    // toggle. Built-in effects follow kShows.
    const bool slider = !builtIn || EffectsToolShows(s.chosenEffect + 1, 1);
    Show(panel, IDC_EFFECTS_AMOUNT_PICTURE, slider);
    Show(panel, IDC_EFFECTS_AMOUNT, slider);
    Show(panel, IDC_EFFECTS_TWIST, builtIn && EffectsToolShows(s.chosenEffect + 1, 0));
    // Comes after the showing and hiding, so that the room's background is repainted for the new
    // state.
    RedrawRoomUnder(panel, IDC_EFFECTS_TWIST);
    RedrawRoomUnder(panel, IDC_EFFECTS_AMOUNT_PICTURE);
}

void InitPanel(HWND panel) {
    EffectsToolState& s = EffectsToolGetState();
    UiSetVarFont(panel, IDC_EFFECTS_LIBRARY);
    SetWindowPos(panel, nullptr, 0, 380, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Must be known before ShowLibrary, which wraps the library index by it; a negative count is
    // taken as an empty list.
    s.entryCount = std::max(0, ExtCount(kExtEffects));
    ShowLibrary(panel);
    CtlIconCheckRadio(panel, IDC_EFFECTS_FIRST, IDC_EFFECTS_LAST,
                      IDC_EFFECTS_FIRST + s.chosenEffect);
    // The slider opens at its top, where each effect is as strong as its own limits allow.
    s.amount = kAmountHigh;
    if (DaubelSide()) {
        CtlIconSetCheck(panel, IDC_EFFECTS_TWIST, s.option);
        SendDlgItemMessage(panel, IDC_EFFECTS_AMOUNT, kSliderSetRange, 0,
                           MAKELPARAM(kAmountLow, kAmountHigh));
        SendDlgItemMessage(panel, IDC_EFFECTS_AMOUNT, kSliderSetPos, WPARAM(s.amount), 0);
        SendDlgItemMessage(panel, IDC_EFFECTS_AMOUNT, kSliderSetTicks, 0, MAKELPARAM(0, 10));
        Show(panel, IDC_EFFECTS_AMOUNT_PICTURE, true);
        Show(panel, IDC_EFFECTS_AMOUNT, true);
        Show(panel, IDC_EFFECTS_TWIST, false);
    }
    // Needs the module that ShowLibrary stored above.
    LoadStrip();
}

// Returns FALSE for a control it does not handle, TRUE after any other.
INT_PTR Command(HWND panel, int id) {
    EffectsToolState& s = EffectsToolGetState();
    if (id == IDC_EFFECTS_LIBRARY) {
        // The old library goes first because ShowLibrary overwrites the handle. The buttons still
        // hold that handle until ShowLibrary points them at the new module, so nothing may paint
        // them in between.
        FreeModule();
        // Steps through the list and wraps: with 3 entries 0, 1, 2, then 0 again.
        s.libraryIndex = s.entryCount > 0 ? (s.libraryIndex + 1) % s.entryCount : 0;
        ShowLibrary(panel);
        // The chosen button stays the same, so the strip with the same number is taken from the
        // new library.
        LoadStrip();
    } else if (id >= IDC_EFFECTS_FIRST && id <= IDC_EFFECTS_LAST) {
        ChooseEffect(panel, id);
    } else if (id == IDC_EFFECTS_TWIST) {
        s.option = !s.option;
        CtlIconSetCheck(panel, IDC_EFFECTS_TWIST, s.option);
    } else if (id == IDC_EFFECTS_AMOUNT) {
        const auto value =
            int32_t(SendDlgItemMessage(panel, IDC_EFFECTS_AMOUNT, kSliderGetPos, 0, 0));
        // The lower limit matters for strips: 10 / 10 still gives one copy, where a smaller value
        // would give 0 and stamp nothing.
        s.amount = std::clamp(value, kAmountLow, kAmountHigh);
    } else {
        return FALSE;
    }
    return TRUE;
}

// The object under the picture point as a brush tool picks it: a moving toy plays instead, an
// object that is not allowed gives none; otherwise it becomes the only selected object.
void Press(HWND canvas, int32_t argument) {
    POINT at{};
    PictureDoc* doc = ToolPressTarget(canvas, argument, &at);
    if (!doc) return;
    const int32_t x = at.x, y = at.y;
    const bool builtIn = BuiltIn();
    if (!ToolHitSelect(doc, x, y, 1, builtIn, 0)) return;
    EffectsToolState& s = EffectsToolGetState();
    SndPlayNamed("magic01", 0);
    if (builtIn) {
        // Without a slider (the Jaunterly side) the effects take their full strength.
        const int32_t amount = DaubelSide() ? s.amount * 10 : kAmountHigh * 10;
        // The effect reports the area it altered here; it is redrawn only when the hook returns
        // nonzero. With no hook set nothing happens.
        InclusiveRect changed{};
        auto run = EffectsToolGetHooks().runEffect;
        if (run && run(doc, &changed, s.option, amount, s.chosenEffect + 1))
            PicWndRedrawRect(&changed, 0);
        return;
    }
    // Tries once more when no strip is held; if that fails too, the press ends without a stamp.
    if (!s.strip) LoadStrip();
    if (!s.strip) return;
    // The division drops the remainder: a slider at 55 gives 5 copies. The other side always
    // stamps a single copy, at the pressed point.
    FxStampStripOn(doc, s.strip, DaubelSide() ? s.amount / 10 : 1, x, y);
}

// The buffers of one stamping call.
struct StampBuffers {
    uint8_t* frame = nullptr;     // w x w pixels of the strip
    uint8_t* converted = nullptr; // the frame in the page's type
    uint8_t* page = nullptr;      // w x w pixels of the page
    uint8_t* key = nullptr;       // 0 where the frame shows its key colour, else 255
    ImageFrame* work = nullptr;   // the strip in bytes, when it came packed or as indices
    RowConverter converter{};
    // Runs on every way out of FxStampStripOn, also when only some of the buffers were allocated.
    // work is set only for a converted strip; the caller's own strip is never freed here.
    ~StampBuffers() {
        MemFree(frame);
        MemFree(converted);
        MemFree(page);
        MemFree(key);
        FrameFree(work);
        ConvDone(&converter);
    }
};

// Gives 0 to span - 1. A span of 0 or less gives 0, which puts the stamp at the page's left or top
// edge when the page is no larger than the frame.
int32_t RandomBelow(int32_t span) {
    return span > 0 ? winlayer::CrtRand() % span : 0;
}

int PanelCommand(HWND panel, WPARAM wParam, LPARAM) {
    return Command(panel, LOWORD(wParam));
}

// Releases what the panel loaded but keeps the library index, chosen effect and twist option, so
// InitPanel can start from them again.
void ForgetPanel() {
    EffectsToolState& s = EffectsToolGetState();
    FrameFree(s.strip);
    s.strip = nullptr;
    FreeModule();
}

} // namespace

// One state shared by the panel and the canvas handler, created at the first call.
EffectsToolState& EffectsToolGetState() {
    static EffectsToolState state{0, 0, nullptr, 0, 0, kAmountHigh, nullptr};
    return state;
}

// Returned by reference, so runEffect can be replaced; Press reads it anew at each press.
EffectsToolHooks& EffectsToolGetHooks() {
    static EffectsToolHooks hooks{FxRunEffect};
    return hooks;
}

// n counts from 1, and a number outside 1 to 16 shows nothing. control 0 asks for the twist
// toggle, any other value for the slider.
int EffectsToolShows(int32_t n, int control) {
    if (n < 1 || n > 16) return 0;
    return (kShows[n - 1] & (control ? kShowSlider : kShowTwist)) != 0;
}

INT_PTR CALLBACK ToolEffectsPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    return ToolPanelRun({DaubelSide() ? IDD_EFFECTS_PANEL_2 : IDD_EFFECTS_PANEL_1, InitPanel,
                         PanelCommand, LoadStrip, ForgetPanel},
                        panel, message, wParam, lParam);
}

// The whole effect happens at the press; the end of a stroke only clears the active flag.
int ToolEffectsCanvasProc(HWND canvas, int32_t argument, int event) {
    switch (event) {
    case kToolEventHitTest: Press(canvas, argument); break;
    case kToolEventEndStroke:
    case kToolEventRelease: ToolGetState()->strokeActive = 0; break;
    case kToolEventSetCursor:
        ToolSetCursor(canvas, BuiltIn() ? 0 : IDCUR_EFFECTS_OVER_OBJECT, IDCUR_OVER_TOY);
        break;
    default: break;
    }
    return 1;
}

// The window is not used: the stamps go to the current document.
void FxStampStrip(HWND, ImageFrame* strip, int32_t copies, int32_t x, int32_t y) {
    FxStampStripOn(PicWndCurrentDoc(), strip, copies, x, y);
}

void FxStampStripOn(PictureDoc* doc, ImageFrame* strip, int32_t copies, int32_t x, int32_t y) {
    if (!strip || copies < 1) return;
    copies = std::min(copies, kMostCopies);
    // The stamps go onto the document's first object, whichever object the press selected.
    PictureObject* page = DocFirstObject(doc);
    ImageFrame* pageImage = ObjImage(page);
    if (!pageImage) return;
    const int32_t w = FrameGetWidth(strip), h = FrameGetHeight(strip);
    if (w < 1 || w >= kStripFrameLimit || h < w) return;
    // The strip is a column of square frames as wide as the strip; leftover rows are ignored, so
    // 32 x 170 gives 5 frames. The check above ensures at least one, which the modulo below relies
    // on.
    const int32_t frames = h / w;
    const int32_t pageType = FrameGetType(pageImage);
    const int32_t pb = PixUnpackedBytes(pageType);
    const int32_t pageWidth = FrameGetWidth(pageImage), pageHeight = FrameGetHeight(pageImage);

    StampBuffers b;
    ImageFrame* work = strip;
    const int32_t stripType = FrameGetType(strip);
    // Packed bits cannot be copied as whole pixels, and ConvSetup below is given no source
    // palette, so both types are turned into RGB first.
    if (stripType == kPix1Bit || stripType == kPixPalette) {
        b.work = FrameConvertType(strip, kPixRgb, nullptr);
        work = b.work;
    }
    const int32_t workType = FrameGetType(work);
    const int32_t wb = PixBytesPerPixel(workType);
    // A 1-bit page takes the frame as gray, thresholded to black and white.
    const int32_t targetType = pageType == kPix1Bit ? kPixGray : pageType;
    const size_t area = size_t(w) * size_t(w);
    bool ready = work != nullptr;
    // Equal types need no converter; its routine then stays null and the frame is merged as it is.
    if (ready && workType != targetType)
        ready = ConvSetup(&b.converter, workType, nullptr, targetType, FrameGetPalette(pageImage),
                          w, kConvNearest) != 0;
    if (ready) {
        b.frame = static_cast<uint8_t*>(MemAlloc(area * size_t(wb)));
        b.converted = static_cast<uint8_t*>(MemAlloc(area * size_t(pb)));
        b.page = static_cast<uint8_t*>(MemAlloc(area * size_t(pb)));
        b.key = static_cast<uint8_t*>(MemAlloc(area));
        ready = b.frame && b.converted && b.page && b.key;
    }
    if (!ready) {
        // Reached before UndoPrepare, so the page is still untouched.
        MsgWarning(IDS_NO_MEMORY_OPERATION);
        return;
    }
    // The undo layer shows its own message when it refuses.
    if (UndoPrepare(doc, kUndoScopeObject, kUndoPixels, page) != kUndoReady) return;
    BusySetCursor(IDC_WAIT);
    ViewBeginRender(doc);
    const MergeRowFn merge = MergeSelect(kMergeNormal, pb);
    // Starts at a random frame; each copy that meets the page then takes the next one. With 5
    // frames and a start of 4, the first copy shows frame 0.
    int32_t counter = winlayer::CrtRand() % frames;
    for (int32_t copy = 0; copy < copies; ++copy) {
        // Centres a single copy on the point: x = 100 and w = 32 give columns 84 to 115.
        int32_t left = x - w / 2, top = y - w / 2;
        // Several copies are scattered over the page and ignore the point.
        if (copies > 1) {
            left = RandomBelow(pageWidth - w);
            top = RandomBelow(pageHeight - w);
        }
        InclusiveRect inside{};
        // Fetches the page's pixels under the frame; inside is the part that lies on the page,
        // counted from the frame's corner. A copy that misses the page is skipped and uses up no
        // frame.
        if (!PaintCopyRect(&page->image, kUndoImageCurrent, left, top, w, w, b.page, &inside))
            continue;
        counter = counter + 1 == frames ? 0 : counter + 1;
        bool rows = true;
        for (int32_t r = 0; r < w && rows; ++r) {
            const uint8_t* src = FrameGetPixelPtr(work, 0, counter * w + r, 0);
            if (src) std::memcpy(b.frame + size_t(r) * w * wb, src, size_t(w) * wb);
            rows = src != nullptr;
        }
        // An unreadable strip row ends the stamping, but copies already made stay and are still
        // recorded for undo below.
        if (!rows) break;
        // The frame's top left pixel is its key colour. The comparison uses the strip's own
        // pixels, before conversion, so colours that become equal in the page's type are still
        // told apart.
        for (size_t i = 0; i < area; ++i)
            b.key[i] = std::memcmp(b.frame + i * wb, b.frame, size_t(wb)) ? 255 : 0;
        const uint8_t* shown = b.frame;
        if (b.converter.routine) {
            for (int32_t r = 0; r < w; ++r)
                ConvRow(&b.converter, b.frame + size_t(r) * w * wb,
                        b.converted + size_t(r) * w * pb, r, w);
            if (pageType == kPix1Bit)
                for (size_t i = 0; i < area; ++i) b.converted[i] = b.converted[i] >= 128 ? 255 : 0;
            shown = b.converted;
        }
        merge(b.page, shown, b.key, int32_t(area));
        const int32_t n = inside.right - inside.left + 1;
        // Writes back only the part on the page. With left = -10 and w = 32, inside.left is 10 and
        // n is 22, so the row is written from page column 0.
        for (int32_t r = inside.top; r <= inside.bottom; ++r) {
            uint8_t* dst = UndoImageRowForWrite(&page->image, kUndoImageCurrent, left + inside.left,
                                                top + r, 1);
            if (dst) std::memcpy(dst, b.page + (size_t(r) * w + inside.left) * pb, size_t(n) * pb);
        }
        const InclusiveRect changed{left + inside.left, top + inside.top, left + inside.right,
                                    top + inside.bottom};
        UndoImageAddChanged(&page->image, &changed);
        InclusiveRect onWindow{};
        ViewPictureRectToWindow(&changed, &onWindow);
        // Draws each copy as soon as it is made, so they appear one after another.
        if (HDC dc = PicWndKeptDC()) ViewRenderRows(doc, dc, &onWindow);
    }
    if (pageImage->unpackedRow >= 0) FrameGetRowRaw(pageImage, 0, pageImage->unpackedRow);
    // One record after the loop covers all the copies, matching the single UndoPrepare before it.
    UndoRecordChange(doc, page, kUndoOpPaint, nullptr);
    BusySetCursor(nullptr);
}
