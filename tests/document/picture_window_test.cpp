// Picture windows: opening, the window list, the current document, zoom bookkeeping, closing,
// redraws in other views, scrolling and what the view shows.
#include "document/picture_window.h"

#include <cstdlib>
#include <string>

#include "picture_window_fixture.h"

namespace {

using PictureWindow = PictureWindowTest;

// Opening without a title and with no picture open yet: the window, the document, the view and the
// shown pixels are checked in turn. The view rectangles are inclusive, so 480 x 360 pixels end at
// 479 and 359.
TEST_F(PictureWindow, OpenShowsThePageInAnMdiChildOfTheCanvasHost) {
    HWND window = Open(Gradient());
    ASSERT_TRUE(window);
    char cls[32] = {};
    GetClassName(window, cls, sizeof cls);
    EXPECT_STREQ(cls, "ROOT_IMAGE");
    EXPECT_EQ(GetParent(window), room.client());
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right - r.left, 480);
    EXPECT_EQ(r.bottom - r.top, 360);
    // The close command is sent even though no picture was open, so the count is 1 after the very
    // first opening.
    EXPECT_EQ(closeCommands, 1) << "the current picture is closed first";

    PictureDoc* doc = PicWndCurrentDoc();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->window, window);
    EXPECT_EQ(PicWndActiveWindow(), window);
    EXPECT_TRUE(PicWndKeptDC());
    EXPECT_EQ(doc->width, 480);
    EXPECT_EQ(doc->height, 360);
    // The save code is the value handed to PicWndOpen by the fixture, and the file type 1980 is
    // its kFileTypeArt.
    EXPECT_EQ(doc->saveCode, 10719);
    EXPECT_EQ(doc->fileType, 1980);
    EXPECT_EQ(doc->kind, 1);
    EXPECT_EQ(doc->untitled, 1);
    // rfind with position 0 can match only at the start, so this tests for a prefix; whatever
    // follows "Untitled" is free.
    EXPECT_EQ(std::string(doc->title).rfind("Untitled", 0), 0u) << doc->title;
    EXPECT_EQ(doc->flags, 0);
    const PictureView* view = PicWndViewOf(window);
    EXPECT_EQ(view->windowRect.right, 479);
    EXPECT_EQ(view->windowRect.bottom, 359);
    EXPECT_EQ(view->pictureRect.right, 479);
    EXPECT_EQ(view->pictureRect.bottom, 359);
    EXPECT_EQ(view->zoomPercent, 100);

    // The view shows the page pixel for pixel.
    for (auto [x, y] : {std::pair{0, 0}, {479, 0}, {0, 359}, {479, 359}, {123, 77}, {250, 300}})
        EXPECT_EQ(At(x, y), GradientPixel(x, y)) << x << "," << y;

    // The rest of the program asks for the current picture through the application hook, which the
    // fixture fills with the picture windows' function. The resolution of 75 is the one the page
    // was made with.
    AppCurrentPicture current{};
    ASSERT_EQ(AppCurrentPictureGet(&current), 1);
    EXPECT_EQ(current.window, window);
    EXPECT_EQ(current.viewDC, PicWndKeptDC());
    EXPECT_EQ(current.dpi, 75);
}

TEST_F(PictureWindow, APictureSmallerThanItsWindowShowsOnlyItsOwnPixels) {
    HWND window = Open(Gradient(120, 90));
    ASSERT_TRUE(window);
    const PictureView* view = PicWndViewOf(window);
    // The point (0, 0) of the picture is turned into the window point where the picture begins. At
    // 100 percent the other pixels follow by plain addition.
    int32_t x = 0, y = 0;
    ViewPictureToWindow(&x, &y);
    EXPECT_EQ(At(x + 119, y + 89), GradientPixel(119, 89));
    EXPECT_EQ(At(x + 5, y + 7), GradientPixel(5, 7));
    // Repainting the whole view reads no row past the picture's edges.
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(At(x + 60, y + 45), GradientPixel(60, 45));
    EXPECT_GE(view->windowRect.right, view->windowRect.left);
}

// A null page fails before a window or a document exists, so the list and the current document are
// still empty.
TEST_F(PictureWindow, OpeningANullImageFailsAndMakesNothing) {
    EXPECT_EQ(PicWndOpen(nullptr, nullptr, nullptr, kFileTypeArt, 10719, 1), 0);
    EXPECT_EQ(AppImageWndCount(), 0);
    EXPECT_EQ(PicWndCurrentDoc(), nullptr);
}

// Every opening closes the picture before it, so each case sees only its own page. Gray bytes show
// as equal red, green and blue, as 0x40 gives 0x404040.
TEST_F(PictureWindow, GrayAndOneBitPagesShowTheirOwnColours) {
    struct Case {
        int32_t type;
        uint8_t value;
        uint32_t shown;
    } cases[] = {{kPixGray, 0x40, 0x404040}, {kPix1Bit, 0, 0x000000}, {kPixGray, 200, 0xC8C8C8}};
    for (const Case& c : cases) {
        ImageFrame* page = FrameCreate(c.type, 480, 360, 75);
        for (int y = 0; y < 360; ++y) {
            uint8_t* row = FrameGetRowRaw(page, 0, y);
            // One-bit rows pack several pixels in a byte, so the value is spread to all bits or
            // none. The fill covers the full byte width of the row, which need not equal the pixel
            // width.
            std::memset(row, c.type == kPix1Bit ? (c.value ? 0xFF : 0) : c.value,
                        size_t(FrameGetRowBytes(page)));
        }
        Open(page);
        EXPECT_EQ(At(5, 5), c.shown) << "type " << c.type;
        EXPECT_EQ(At(470, 350), c.shown) << "type " << c.type;
    }
}

// A relative amount of 100 or -100 goes to the next step of the series above or below, also from a
// value between steps: 150 goes up to 200 and 250 down to 200. An absolute amount is taken as it
// is. The picture may not become wider than 30000 pixels: 480 x 60 is 28800 and passes, 480 x 70
// is 33600 and is refused.
TEST_F(PictureWindow, ZoomStepsFollowTheSeriesAndKeepTheViewGeometry) {
    HWND window = Open(Gradient());
    PictureView* view = PicWndViewOf(window);
    struct Case {
        int32_t from, amount, relative, to; // to 0: a beep and no change
    } cases[] = {
        {100, 100, 1, 200}, {150, 100, 1, 200}, {25, 100, 1, 50},    {13, 100, 1, 25},
        {1, 100, 1, 2},     {100, -100, 1, 50}, {250, -100, 1, 200}, {200, -100, 1, 100},
        {50, -100, 1, 25},  {1, -100, 1, 0},    {100, 0, 1, 100},    {100, 300, 0, 300},
        {100, 0, 0, 0},     {100, 32700, 0, 0}, {32650, 100, 1, 0},  {100, 6000, 0, 6000},
        {100, 7000, 0, 0}, // 480 x 70 is above 30000 pixels
    };
    for (const Case& c : cases) {
        // The starting zoom is written straight into the view, which allows values the series
        // itself would not reach.
        view->zoomPercent = c.from;
        winlayer::HeadlessClearRecords();
        PicWndSetZoom(c.amount, c.relative, 0);
        // A target of 0 marks a refused step, where the zoom stays at the starting value and one
        // beep is heard.
        const int32_t expected = c.to ? c.to : c.from;
        EXPECT_EQ(view->zoomPercent, expected) << c.from << " by " << c.amount;
        EXPECT_EQ(winlayer::HeadlessBeeps().size(), c.to ? 0u : 1u) << c.from << " by " << c.amount;
        if (c.to) {
            EXPECT_EQ(view->previousZoomPercent, c.from);
        }
        EXPECT_EQ(view->windowRect.right, 479);
        EXPECT_EQ(view->pictureRect.right, 479);
        EXPECT_EQ(view->pictureRect.bottom, 359);
        EXPECT_EQ(view->scaleIn, kFixedOne);
    }
    // The previous view swaps back and forth; the geometry stays.
    view->zoomPercent = 100;
    // Going from 100 to 200 makes 100 the previous zoom, so the first swap returns to 100 and the
    // second to 200.
    PicWndSetZoom(100, 1, 1);
    EXPECT_EQ(view->zoomPercent, 200);
    ViewSwapPrevious();
    EXPECT_EQ(view->zoomPercent, 100);
    ViewSwapPrevious();
    EXPECT_EQ(view->zoomPercent, 200);
    PicWndFitZoom();
    // Here 0 is the stored value for a fitted view, not the mark for a refusal used in the table
    // above.
    EXPECT_EQ(view->zoomPercent, 0);
    EXPECT_EQ(view->pictureRect.right, 479);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 480) << "the resize flag keeps a 480 x 360 window";
    EXPECT_EQ(r.bottom - r.top, 360);
}

// The stored title may be a path that is used later, so the lower-case form must be a copy and
// never be written back.
TEST_F(PictureWindow, TheTitleIsLeftAsItIsAndOnlyItsShownCopyIsLowerCase) {
    Open(Gradient(), "C:\\ART\\PIC00001.ART");
    PicWndSyncZoomPercent(PicWndCurrentWindow());
    EXPECT_STREQ(PicWndCurrentDoc()->title, "C:\\ART\\PIC00001.ART");
    EXPECT_STREQ(PicWndDisplayTitle(), "c:\\art\\pic00001.art");
}

TEST_F(PictureWindow, ClosingTheLastWindowOfADocumentFreesItAndClearsTheCurrentOne) {
    HWND first = Open(Gradient());
    PictureDoc* doc = PicWndCurrentDoc();
    // A second window of the same document.
    doc->newView = static_cast<PictureView*>(std::calloc(1, sizeof(PictureView)));
    HWND second = CreateMDIWindow(kPicWndClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 480, 360,
                                  room.client(), instance, reinterpret_cast<LPARAM>(doc));
    ASSERT_TRUE(second);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(AppImageWndCount(), 2);
    EXPECT_EQ(AppImageWndAt(0), first);
    EXPECT_EQ(AppImageWndAt(1), second);
    EXPECT_EQ(AppImageWndAt(2), nullptr);

    // A redraw with the other-views flag invalidates the other window of the same document.
    ASSERT_EQ(PicWndMakeCurrent(first, nullptr), 1);
    // The second window is made clean first, so the update area read below can come only from the
    // redraw.
    ValidateRect(second, nullptr);
    InclusiveRect rect{20, 30, 39, 49};
    PicWndRedrawDocRect(doc, &rect, 1, 0, 1);
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(second, &update, FALSE));
    // The document rectangle is inclusive and the Windows one is not: columns 20 to 39 become 20
    // to 40, rows 30 to 49 become 30 to 50.
    EXPECT_EQ(update.left, 20);
    EXPECT_EQ(update.top, 30);
    EXPECT_EQ(update.right, 40);
    EXPECT_EQ(update.bottom, 50);
    EXPECT_EQ(PicWndCurrentWindow(), first) << "the current window is restored";
    winlayer::HeadlessDispatchAll();

    // The first window is the current one, so it is the one closed. The document has a second
    // window and must survive; the result is 0 even though the close worked.
    EXPECT_EQ(PicWndCloseDocuments(0, nullptr), 0);
    winlayer::HeadlessDispatchAll();
    ASSERT_EQ(AppImageWndCount(), 1);
    EXPECT_EQ(PicWndDocOf(AppImageWndAt(0)), doc) << "the document lives on in its other window";
    ASSERT_EQ(PicWndMakeCurrent(AppImageWndAt(0), nullptr), 1);
    // This closes the last window and with it frees the document, so doc must not be read after
    // this line.
    EXPECT_EQ(PicWndCloseDocuments(0, doc), 0);
    EXPECT_EQ(AppImageWndCount(), 0);
    EXPECT_EQ(PicWndCurrentDoc(), nullptr);
    EXPECT_EQ(PicWndCloseDocuments(1, nullptr), 0) << "nothing to close without a current document";
}

TEST_F(PictureWindow, RedrawsReachOnlyWindowsOfTheSameDocument) {
    // Without this the close command sent by the second opening would remove window a, and there
    // would be only one document.
    keepOpenPictures = true;
    HWND a = Open(Gradient());
    HWND b = Open(Gradient());
    ASSERT_NE(PicWndDocOf(a), PicWndDocOf(b));
    winlayer::HeadlessDispatchAll();
    ValidateRect(a, nullptr);
    ASSERT_EQ(PicWndMakeCurrent(b, nullptr), 1);
    // The second argument 1 leaves the area for the next paint instead of drawing at once, which
    // is why the update rectangle of b can be read here.
    PicWndRedrawRect(nullptr, 1);
    EXPECT_FALSE(GetUpdateRect(a, nullptr, FALSE));
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(b, &update, FALSE));
    EXPECT_EQ(update.right, 480) << "a null rectangle is the whole view";
    EXPECT_EQ(update.bottom, 360);
}

// The page is changed directly in memory and then one pixel is redrawn. With 0 as the second
// argument the drawing goes straight to the window's kept device context, so the screen is right
// without a paint message.
TEST_F(PictureWindow, RedrawRendersAtOnceIntoTheKeptDc) {
    ImageFrame* page = Gradient();
    HWND window = Open(page);
    // Drawing at once relies on the kept device context, which belongs to the active window.
    ASSERT_EQ(PicWndActiveWindow(), window);
    uint8_t* row = FrameGetPixelPtr(page, 100, 50, 1);
    row[0] = 1, row[1] = 2, row[2] = 3;
    // The rectangle is inclusive, so equal corners mean exactly one pixel; its neighbour at column
    // 101 must stay as it was.
    InclusiveRect rect{100, 50, 100, 50};
    PicWndRedrawRect(&rect, 0);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "nothing waits for a paint";
    EXPECT_EQ(At(100, 50), 0x010203u);
    EXPECT_EQ(At(101, 50), GradientPixel(101, 50));
}

TEST_F(PictureWindow, APictureOfTheViewSizeCannotScrollAWiderOneMovesByLinesAndPages) {
    HWND window = Open(Gradient());
    // A picture no larger than the view has nowhere to go, so scrolling by code or by key returns
    // 0 or leaves the left edge at 0.
    EXPECT_EQ(PicWndScroll(window, WM_HSCROLL, SB_LINERIGHT, 0), 0);
    EXPECT_EQ(PicWndScroll(window, WM_VSCROLL, SB_PAGEDOWN, 0), 0);
    winlayer::HeadlessKeyPress(VK_RIGHT);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(PicWndViewOf(window)->pictureRect.left, 0);

    window = Open(Gradient(600, 360));
    PictureView* view = PicWndViewOf(window);
    ASSERT_EQ(view->pictureRect.right, 479);
    // A line is 10 pixels and a page 100, and the left edge can reach 600 - 480 = 120. So 10 and a
    // page make 110, the next page stops at 120 instead of 210, and on the way back 10 less a page
    // stops at 0. The dither origin moves with the left edge so that the pattern stays fixed to
    // the picture.
    struct Step {
        int code, left, ditherX;
    } steps[] = {
        {SB_LINERIGHT, 10, 10},   {SB_PAGERIGHT, 110, 110}, {SB_PAGERIGHT, 120, 120},
        {SB_LINERIGHT, 120, 120}, // at the limit nothing happens
        {SB_LINELEFT, 110, 110},  {SB_PAGELEFT, 10, 10},    {SB_PAGELEFT, 0, 0},
    };
    for (const Step& s : steps) {
        PicWndScroll(window, WM_HSCROLL, s.code, 0);
        EXPECT_EQ(view->pictureRect.left, s.left) << s.code;
        EXPECT_EQ(view->pictureRect.right, s.left + 479);
        EXPECT_EQ(view->ditherX, s.ditherX);
    }
    // The scroll has to be closed before the key test, which checks that releasing a key ends a
    // scroll by itself.
    PicWndScroll(window, WM_HSCROLL, SB_ENDSCROLL, 0);
    // Keys scroll too: Right moves a line, its release ends the scroll.
    winlayer::HeadlessKeyPress(VK_RIGHT);
    winlayer::HeadlessDispatchAll();
    EXPECT_EQ(view->pictureRect.left, 10);
    EXPECT_EQ(PicWndCurrentDoc()->flags & kDocMarqueeStopped, 0) << "the scroll ended";
    for (int x : {0, 200, 479}) EXPECT_EQ(At(x, 40), GradientPixel(x + 10, 40)) << x;
    winlayer::HeadlessClearRecords();
    // SB_TOP is not among the handled codes: it scrolls nothing, returns 0 and beeps once.
    EXPECT_EQ(PicWndScroll(window, WM_HSCROLL, SB_TOP, 0), 0);
    EXPECT_EQ(winlayer::HeadlessBeeps().size(), 1u);
}

TEST_F(PictureWindow, TheOverlayRunsAfterEveryPaintAndAroundAScroll) {
    // The overlay is a lambda without captures, so its record has to be static, and it is cleared
    // because a static keeps its contents when the test is run again.
    static std::vector<bool> calls; // true: with a rectangle
    calls.clear();
    HWND window = Open(Gradient(600, 360));
    PicWndSetOverlay(window,
                     [](HDC, const InclusiveRect* rect) { calls.push_back(rect != nullptr); });
    // Only the bottom right corner is invalidated, yet the overlay is called once, with the
    // painted rectangle.
    RECT corner{470, 350, 480, 360};
    InvalidateRect(window, &corner, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(calls, std::vector<bool>{true}) << "also when the paint misses the overlay";
    calls.clear();
    // The scroll first calls the overlay without a rectangle and then detaches it, so that it is
    // not moved along with the shifted pixels. The end of the scroll attaches it again and makes
    // the second such call.
    PicWndScroll(window, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(PicWndGetOverlay(window), nullptr) << "off the window while scrolling";
    EXPECT_EQ(calls, std::vector<bool>{false});
    PicWndScroll(window, WM_HSCROLL, SB_ENDSCROLL, 0);
    EXPECT_NE(PicWndGetOverlay(window), nullptr);
    EXPECT_EQ(calls, (std::vector<bool>{false, false}));
}

// Rendering has to be prepared with ViewBeginRender, which also decides whether objects above the
// page need compositing. Rows are then drawn for a rectangle clamped to the view; null means the
// whole view.
TEST_F(PictureWindow, ViewRenderingCompositesOnlyWithObjectsAboveThePageAndClampsRects) {
    HWND window = Open(Gradient());
    PictureDoc* doc = PicWndCurrentDoc();
    ASSERT_EQ(ViewBeginRender(doc), 1);
    EXPECT_EQ(ViewRenderComposites(), 0);
    HDC dc = GetDC(window);
    // The first rectangle starts at column 500, past the last one at 479, so nothing is left to
    // draw. The second overlaps the view and is cut to columns 470 to 479 and rows 350 to 359.
    InclusiveRect outside{500, 10, 520, 20}, partly{470, 350, 600, 400};
    EXPECT_EQ(ViewRenderRows(doc, dc, &outside), 0);
    EXPECT_EQ(ViewRenderRows(doc, dc, &partly), 1);
    EXPECT_EQ(ViewRenderRows(doc, dc, nullptr), 1);
    InclusiveRect rect{0, 0, 9, 9};
    PictureObject* sticker = ObjCreate(1, FrameCreate(kPixRgb, 10, 10, 75), nullptr, &rect, 0);
    ObjListAppend(&doc->objects, sticker);
    // The preparation is repeated after adding the sticker, because compositing was settled by the
    // earlier call for the page alone.
    ASSERT_EQ(ViewBeginRender(doc), 1);
    EXPECT_EQ(ViewRenderComposites(), 1);
    EXPECT_EQ(ViewRenderRows(doc, dc, nullptr), 1);
    ReleaseDC(window, dc);
    // Preparing a null document fails and also drops the earlier preparation, so the next request
    // for rows is refused.
    EXPECT_EQ(ViewBeginRender(nullptr), 0);
    EXPECT_EQ(ViewRenderRows(doc, dc, nullptr), 0) << "no render is prepared";
}

} // namespace

namespace {

// One message to the tool panel, kept whole so that order and arguments can be compared together.
struct PanelMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const PanelMessage&) const = default;
};
// The record sits outside the test because a window procedure has no access to the test object.
std::vector<PanelMessage> gPanel;

// Only the two messages meant for the panel are kept; creation and other system messages would
// make the expected sequences unstable.
LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 1028 || message == 1029) gPanel.push_back({message, wParam, lParam});
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(PictureWindow, TheToolPanelHearsOfOpeningRefreshingActivationAndTheLastClose) {
    // A window class can be registered only once under its name in a process, so the static
    // initializer keeps a repeated run of the test from failing.
    static bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = PanelProc;
        wc.lpszClassName = "PanelStandIn";
        return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    HWND panel = CreateWindowEx(0, "PanelStandIn", "", WS_CHILD, 0, 0, 10, 10, room.main(), nullptr,
                                nullptr, nullptr);
    // The panel is entered before the picture is opened, otherwise the messages sent by the
    // opening would be lost.
    ToolGetState()->panelWindow = panel;
    gPanel.clear();
    HWND window = Open(Gradient());
    const WPARAM w = reinterpret_cast<WPARAM>(window);
    // On opening, 1029 comes first with the new window in its second argument, then 1028 with the
    // window in its first.
    EXPECT_EQ(gPanel, (std::vector<PanelMessage>{{1029, 0, LPARAM(w)}, {1028, w, 0}}));

    // Undo replaced the page by one of another size: the document takes its size and type.
    gPanel.clear();
    PictureDoc* doc = PicWndCurrentDoc();
    DocReplacePageImage(doc, Gradient(300, 200));
    // Replacing the page image alone does not update the document. The refresh copies the new size
    // of 300 x 200 and tells the panel with a single 1028.
    PicWndRefreshDoc();
    EXPECT_EQ(doc->width, 300);
    EXPECT_EQ(doc->height, 200);
    EXPECT_EQ(PicWndViewOf(window)->pictureRect.right, 479) << "the view keeps its geometry";
    EXPECT_EQ(gPanel, (std::vector<PanelMessage>{{1028, w, 0}}));

    gPanel.clear();
    PicWndCloseDocuments(1, nullptr);
    EXPECT_EQ(AppImageWndCount(), 0);
    const WPARAM p = reinterpret_cast<WPARAM>(panel);
    // The last close gives three messages: 1029 for the window going away, 1029 with no window and
    // 1, and finally 1028 with the panel's own handle in place of a picture window.
    EXPECT_EQ(gPanel, (std::vector<PanelMessage>{{1029, w, 0}, {1029, 0, 1}, {1028, p, 0}}));
    DestroyWindow(panel);
}

} // namespace

namespace {

// The count is in pixels, so RGB rows run over three times as many bytes. Inverting is easy to
// check because every byte changes by a known rule.
void InvertRow(const uint8_t* source, uint8_t* dest, int count, int pixelType) {
    const int bytes = pixelType == kPixRgb ? 3 : 1;
    for (int i = 0; i < count * bytes; ++i) dest[i] = uint8_t(255 - source[i]);
}

TEST_F(PictureWindow, TheViewRowFilterShapesEveryRowShown) {
    HWND window = Open(Gradient());
    ViewSetBlitFilter(InvertRow);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    // The complement also sets the unused top byte, so the mask cuts the result back to 24 bits.
    EXPECT_EQ(At(40, 30), ~GradientPixel(40, 30) & 0xFFFFFF);
    // The filter is not tied to this window and has to be taken out again, or it would shape the
    // views of later tests as well.
    ViewSetBlitFilter(nullptr);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(At(40, 30), GradientPixel(40, 30));
}

TEST_F(PictureWindow, AMinimizedWindowIgnoresZoomAndComesBackWithItsView) {
    HWND window = Open(Gradient());
    PictureView* view = PicWndViewOf(window);
    ShowWindow(window, SW_MINIMIZE);
    winlayer::HeadlessDispatchAll();
    ASSERT_TRUE(IsIconic(window));
    // A minimized window can still be current, so the zoom calls below do reach it and have to be
    // ignored there, without even a beep.
    ASSERT_EQ(PicWndMakeCurrent(window, nullptr), 1);
    const int32_t zoom = view->zoomPercent;
    winlayer::HeadlessClearRecords();
    PicWndSetZoom(100, 1, 0);
    PicWndFitZoom();
    EXPECT_EQ(view->zoomPercent, zoom);
    EXPECT_TRUE(winlayer::HeadlessBeeps().empty());
    ShowWindow(window, SW_RESTORE);
    winlayer::HeadlessDispatchAll();
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(view->windowRect.right, 479);
    EXPECT_EQ(view->pictureRect.right, 479);
    EXPECT_EQ(At(200, 100), GradientPixel(200, 100));
}

} // namespace

namespace {

// The sticker is 10 x 5 pixels, matching columns 50 to 59 and rows 40 to 44 of its inclusive
// rectangle, so no scaling is involved.
TEST_F(PictureWindow, AStickerAboveThePageShowsInTheView) {
    HWND window = Open(Gradient());
    PictureDoc* doc = PicWndCurrentDoc();
    InclusiveRect rect{50, 40, 59, 44};
    ImageFrame* image = FrameCreate(kPixRgb, 10, 5, 75);
    for (int y = 0; y < 5; ++y) {
        uint8_t* row = FrameGetPixelPtr(image, 0, y, 1);
        for (int x = 0; x < 10; ++x)
            row[3 * x] = 0x11, row[3 * x + 1] = 0x22, row[3 * x + 2] = 0x33;
    }
    // The object takes the image and the document's list takes the object, so the test frees
    // neither.
    ObjListAppend(&doc->objects, ObjCreate(1, image, nullptr, &rect, 0));
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    for (auto [x, y] : {std::pair{50, 40}, {59, 44}, {55, 42}}) EXPECT_EQ(At(x, y), 0x112233u);
    // These points lie one pixel outside the left, right, bottom and top edges, where the page
    // must still show.
    for (auto [x, y] : {std::pair{49, 40}, {60, 44}, {55, 45}, {55, 39}})
        EXPECT_EQ(At(x, y), GradientPixel(x, y)) << x << "," << y;
}

} // namespace

namespace {

// The platform is changed only while the window is opened and is put back before the first
// assertion, since a failing ASSERT leaves the test at once and would otherwise leave Win32s set
// for the tests that follow.
TEST_F(PictureWindow, UnderWin32sThePictureWindowIsMadeByTheMdiClientsMessage) {
    const AppPlatform platform = App().platform;
    App().platform = kPlatformWin32s;
    HWND window = Open(Gradient());
    App().platform = platform;
    ASSERT_TRUE(window);
    EXPECT_EQ(GetParent(window), room.client());
    EXPECT_EQ(PicWndActiveWindow(), window);
    EXPECT_EQ(At(10, 10), GradientPixel(10, 10));
}

} // namespace
