// The fill tool's fills at a point.
#include "tools/fill_tool.h"

#include <cstring>

#include "codecs/resource_images.h"
#include "core/app_state.h"
#include "core/extension_lists.h"
#include "document/doc_objects.h"
#include "document/doc_select.h"
#include "document/picture_window.h"
#include "document/undo.h"
#include "image/pixel_types.h"
#include "resources/resource.h"
#include "toolkit/colors.h"
#include "toolkit/tool_state.h"
#include "tools/fill_ops.h"
#include "tools/flood_fill.h"
#include "tools/gradient.h"
#include "tools/object_tools.h"
#include "tools/panel_common.h"
#include "tools/swatch_file.h"
#include "ui/control_classes.h"
#include "win/user.h"

namespace {

ColorRecord HslColour(uint8_t hue) {
    ColorRecord c{};
    c.hue = hue, c.saturation = 255, c.lightness = 128;
    ColorsConvert(&c, &c, kColorModelHsl);
    return c;
}

// Puts both colours in place without the primary colour's rules, so rainbow mode stays as it
// was.
void PlaceColours(const ColorRecord& primary, const ColorRecord& secondary) {
    // The new primary colour goes in as the secondary and is swapped into place; the real
    // secondary colour then overwrites what the swap left behind.
    ColorsSetSecondary(&primary, primary.model, 1);
    ColorsSwap();
    ColorsSetSecondary(&secondary, secondary.model, 1);
}

void LoadTexture(FillToolState& s) {
    // A texture already held is kept, so this can be called before each fill. The pictures are
    // numbered from 1: kind 0 loads resource 1.
    if (s.texture || !s.module) return;
    s.texture = ResImgLoadTiff(s.module, MAKEINTRESOURCE(s.kind + 1));
}

void FreeTexture(FillToolState& s) {
    FrameFree(s.texture);
    // Cleared because LoadTexture loads nothing while the pointer is set.
    s.texture = nullptr;
}

void ReloadTexture() {
    FillToolState& s = FillToolGetState();
    FreeTexture(s);
    LoadTexture(s);
}

ToolLibraryButton& Library() {
    // The button works on the tool state's libraryIndex through this pointer, so the chosen
    // library outlives the panel.
    static ToolLibraryButton button{
        IDC_FILL_LIBRARY, 11, kExtTexture, &FillToolGetState().libraryIndex, 0, 0, nullptr};
    return button;
}

// The tool's view of the library button after it loaded or freed a library.
void TakeLibrary() {
    // Has to follow each load or free of the library; otherwise LoadTexture would go on using the
    // old module handle.
    FillToolState& s = FillToolGetState();
    s.entryCount = Library().entries;
    s.module = Library().module;
}

BOOL Command(HWND panel, int id, int code) {
    FillToolState& s = FillToolGetState();
    if (id == IDC_FILL_LIBRARY) {
        ToolLibraryNext(panel, &Library());
        TakeLibrary();
        ReloadTexture();
    } else if (id >= IDC_FILL_FIRST && id <= IDC_FILL_LAST) {
        // The same icons serve both uses: kind picks a texture in a texture library, or a flood or
        // gradient otherwise.
        CtlIconCheckRadio(panel, IDC_FILL_FIRST, IDC_FILL_LAST, id);
        s.kind = id - IDC_FILL_FIRST;
        ReloadTexture();
    } else {
        return SwatchClick(panel, id, code) ? TRUE : FALSE;
    }
    return TRUE;
}

void Press(HWND canvas, int32_t argument) {
    POINT at{};
    PictureDoc* doc = ToolPressTarget(canvas, argument, &at);
    if (!doc) return;
    const int32_t x = at.x, y = at.y;
    // The object hit must be selected before the fill, because FillAtPointDoc examines the first
    // selected object.
    if (!ToolHitSelect(doc, x, y, 1, 1, 0)) return;
    FillAtPointDoc(doc, x, y);
    ToolGetState()->strokeActive = 1;
}

void FillGradientAt(PictureDoc* doc, int32_t x, int32_t y, FillToolState& s) {
    // The area selection is used as a mask: the old one is dropped, the region around the point is
    // selected, the gradient is drawn within it, and it is dropped again. A selection made before
    // the click is therefore lost.
    DocDeleteSelection(doc, 0);
    FillSelectArea(doc, x, y, s.tolerance, s.uniform, kFillSelectAdd, kUndoOpPaint);
    InclusiveRect rect;
    DocSelectionBounds(doc, &rect);
    FillGradientPlan plan;
    if (FillPlanGradient(s.kind, &rect, &plan)) {
        GradGetSettings().kind = plan.gradientKind;
        GradGetSettings().colourMode = plan.colourMode;
        if (plan.rainbow) {
            // The rainbow needs its own end colours, with hues near the two ends of the byte-wide
            // scale, so the current pair is kept here and put back after the fill.
            ColorRecord primary, secondary;
            ColorsGetPrimary(&primary);
            ColorsGetSecondary(&secondary);
            PlaceColours(HslColour(251), HslColour(0));
            GradFill(doc, plan.x1, plan.y1, plan.x2, plan.y2);
            PlaceColours(primary, secondary);
        } else {
            GradFill(doc, plan.x1, plan.y1, plan.x2, plan.y2);
        }
    }
    DocDeleteSelection(doc, 0);
}

void InitPanel(HWND panel) {
    SwatchShowCurrent(panel);
    ToolLibraryInit(panel, &Library());
    // The module must be known before ReloadTexture below can load the picture of the remembered
    // kind.
    TakeLibrary();
    CtlIconCheckRadio(panel, IDC_FILL_FIRST, IDC_FILL_LAST,
                      IDC_FILL_FIRST + FillToolGetState().kind);
    ReloadTexture();
}

// The current colours tell the active-colour control their change in lParam.
int PanelCommand(HWND panel, WPARAM wParam, LPARAM lParam) {
    // Only values from 1 to 65535 are passed on as a code; anything else becomes 0.
    return Command(panel, LOWORD(wParam), lParam > 0 && lParam <= 0xFFFF ? int(lParam) : 0);
}

void ForgetPanel() {
    // Only what was loaded is released here; the kind and the library index stay for the next
    // opening.
    FreeTexture(FillToolGetState());
    ToolLibraryFree(&Library());
    TakeLibrary();
}

} // namespace

FillToolState& FillToolGetState() {
    static FillToolState state;
    return state;
}

int FillPlanGradient(int32_t kind, const InclusiveRect* rect, FillGradientPlan* out) {
    if (!rect || !out || kind <= kFillKindFlood || kind >= kFillKindCount) return 0;
    const int32_t l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
    if (kind == kFillKindCentred) {
        // The square of the longer side around the rectangle's centre.
        const int32_t w = r - l, h = b - t;
        // The line can reach outside the rectangle: for left 10, top 20, right 110, bottom 60 the
        // width is 100, top becomes 40 - 50 = -10, and the square runs from (10, -10) to (110,
        // 90).
        if (h < w) {
            const int32_t top = (t + b) / 2 - w / 2;
            *out = {kGradCentred, l, top, r, top + w, 0, 0};
        } else {
            const int32_t left = (l + r) / 2 - h / 2;
            *out = {kGradCentred, left, t, left + h, b, 0, 0};
        }
        return 1;
    }
    const int rainbow = kind > kFillKindCentred;
    // Kinds 1..4 and their rainbow twins 6..9: down, across, down-right, down-left.
    const InclusiveRect lines[] = {{l, t, l, b}, {l, t, r, t}, {l, t, r, b}, {r, t, l, b}};
    // Kinds 3 and 8 both come to index 2, the down-right diagonal.
    const InclusiveRect& line = lines[(rainbow ? kind - 5 : kind) - 1];
    *out = {kGradLinear, line.left, line.top, line.right, line.bottom, rainbow ? 2 : 0, rainbow};
    return 1;
}

int FillUsesTextures() {
    const FillToolState& s = FillToolGetState();
    // An index that is a multiple of the count means the built-in fills: with 4 entries, 0, 4 and
    // 8 do and 5 does not. The first test also prevents a division by zero.
    return s.entryCount != 0 && s.libraryIndex % s.entryCount != 0;
}

int FillIsUniform(const PictureObject* object, int32_t x, int32_t y) {
    ImageFrame* image = ObjImage(object);
    if (!image) return 0;
    // The object's own pixels: picture point less the object's corner.
    const int64_t ox = int64_t(x) - object->rect.left, oy = int64_t(y) - object->rect.top;
    const int32_t w = FrameGetWidth(image), h = FrameGetHeight(image);
    // The point needs a neighbour on each side, so in an image 10 pixels wide only columns 1 to 8
    // qualify; anything nearer the edge counts as not uniform.
    if (ox < 1 || oy < 1 || ox + 1 >= w || oy + 1 >= h) return 0;
    const int bytes = PixUnpackedBytes(FrameGetType(image));
    if (bytes <= 0) return 0;
    uint8_t first[4];
    for (int32_t dy = -1; dy <= 1; ++dy) {
        // The row pointer starts one pixel left of the point, so the three comparisons cover the 3
        // x 3 block, each pixel against its top-left one.
        const uint8_t* row = FrameGetPixelPtr(image, int32_t(ox) - 1, int32_t(oy + dy), 0);
        if (!row) return 0;
        if (dy == -1) std::memcpy(first, row, size_t(bytes));
        for (int i = 0; i < 3; ++i)
            if (std::memcmp(row + i * bytes, first, size_t(bytes)) != 0) return 0;
    }
    return 1;
}

void FillAtPointDoc(PictureDoc* doc, int32_t x, int32_t y) {
    ImageFrame* page = DocPageImage(doc);
    if (!page || x < 0 || y < 0 || x >= FrameGetWidth(page) || y >= FrameGetHeight(page)) return;
    FillToolState& s = FillToolGetState();
    s.tolerance = 0;
    // Worked out before any filling, since it describes the pixels as they were at the click.
    s.uniform = FillIsUniform(DocNextSelected(doc, nullptr), x, y);
    if (FillUsesTextures()) {
        LoadTexture(s);
        // Leaves before the selection is dropped, so a texture that cannot be loaded changes
        // nothing in the document.
        if (!s.texture) return;
        DocDeleteSelection(doc, 0);
        FillSelectArea(doc, x, y, s.tolerance, s.uniform, kFillSelectAdd, kUndoOpPaint);
        FillTexture(doc, s.texture, 0, 0);
        DocDeleteSelection(doc, 0);
        return;
    }
    // Reached only with the built-in fills. The plain flood works from the point itself, so the
    // area selection is not replaced here as it is for textures and gradients.
    if (s.kind == kFillKindFlood) {
        ColorRecord colour;
        ColorsPrimaryForFrame(FrameGetType(page), &colour);
        FillFlood(doc, x, y, s.tolerance, 255, &colour, 0, s.uniform);
        return;
    }
    FillGradientAt(doc, x, y, s);
}

void FillAtPoint(HWND canvas, int32_t x, int32_t y) {
    PictureDoc* doc = PicWndDocOf(canvas);
    // A window without a document of its own falls back to the current one.
    FillAtPointDoc(doc ? doc : PicWndCurrentDoc(), x, y);
}

INT_PTR CALLBACK ToolFillPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    return ToolPanelRun({App().paintingMode == 2 ? IDD_FILL_PANEL_2 : IDD_FILL_PANEL_1, InitPanel,
                         PanelCommand, ReloadTexture, ForgetPanel},
                        panel, message, wParam, lParam);
}

int ToolFillCanvasProc(HWND canvas, int32_t argument, int event) {
    switch (event) {
    // The whole fill happens in the hit test; the later events only clear strokeActive or set the
    // cursor.
    case kToolEventHitTest: Press(canvas, argument); break;
    case kToolEventEndStroke:
    case kToolEventRelease: ToolGetState()->strokeActive = 0; break;
    case kToolEventSetCursor: ToolSetCursor(canvas, 0, kCursorToy); break;
    default: break;
    }
    return 1;
}
