/*
 * Checks a text label by the pixels it leaves on the screen and by what it sends to its parent.
 * The parent's window procedure notes each owner draw and forwarded event in the record P(), and
 * Capture counts the black, white, green and blue pixels of a label. For the blink the two work
 * together: each owner draw first captures what the screen showed until then. A manual clock makes
 * the times exact. SetUp must renew the record and its brushes before it creates the window, as
 * the procedure uses them from then on.
 */
#include "ui/label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "media/sound.h"
#include "program_module.h"
#include "ui/control_classes.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

constexpr uint32_t kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0x000000;

// What one label shows: how many of its pixels are black, white, green (the parent's owner-drawn
// background), blue (the parent's button brush), and the tick of the capture.
struct Shown {
    int black, white, green, blue;
    DWORD tick;
};

// Reads the screen rather than the label's DC, so it sees what was really shown. Pixels of other
// colours are not counted, and the four numbers may add up to less than the area.
Shown Capture(HWND label) {
    RECT r;
    GetWindowRect(label, &r);
    Shown s{0, 0, 0, 0, GetTickCount()};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            uint32_t p = winlayer::HeadlessPixel(x, y) & 0xFFFFFF;
            // A comparison adds 1 or 0, which keeps the count free of branches.
            s.black += p == kBlack;
            s.white += p == kWhite;
            s.green += p == kGreen;
            s.blue += p == kBlue;
        }
    return s;
}

struct Parent {
    std::vector<DRAWITEMSTRUCT> drawn;
    std::vector<Shown> blinked, other; // screens seen at each owner draw of the blinked label
    // While blinking is null no captures are made; the blink test sets both windows after their
    // first paint.
    HWND blinking = nullptr, watched = nullptr;
    std::vector<std::string> events;
    HBRUSH green = nullptr, blue = nullptr;
};

Parent& P() {
    static Parent p;
    return p;
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Parent& p = P();
    switch (message) {
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // Copied by value, since the structure belongs to the sender and may be gone once this
        // message returns.
        p.drawn.push_back(*item);
        // The screen still shows the label's last paint: what stood there for the past 50 ms.
        if (item->hwndItem == p.blinking) {
            // Has to come before the fill below, while the old picture still stands.
            p.blinked.push_back(Capture(p.blinking));
            if (p.watched) p.other.push_back(Capture(p.watched));
        }
        FillRect(item->hDC, &item->rcItem, p.green);
        return TRUE;
    }
    // The brush returned here is the background of labels that aren't owner-drawn, which is how
    // blue pixels come about.
    case WM_CTLCOLORBTN: return reinterpret_cast<LRESULT>(p.blue);
    case WM_CHAR: p.events.push_back("char " + std::to_string(wParam)); return 0;
    case WM_COMMAND:
        p.events.push_back("command " + std::to_string(wParam) + "/" + std::to_string(lParam));
        return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

struct Label : ::testing::Test {
    HWND parent = nullptr;
    void SetUp() override {
        // With the manual clock, time doesn't run on by itself between the steps, so tick
        // differences can be compared exactly.
        winlayer::ClockUseManual(10000);
        HINSTANCE program = UseProgramModule();
        App().instance = program;
        CtlRegisterClasses(program);
        P() = Parent{};
        P().green = CreateSolidBrush(RGB(0, 255, 0));
        P().blue = CreateSolidBrush(RGB(0, 0, 255));
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = program;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = "LabelParent";
        RegisterClass(&wc);
        // WS_CLIPCHILDREN keeps the parent's grey background from being painted over the labels.
        parent = CreateWindowEx(0, "LabelParent", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                400, 300, nullptr, nullptr, program, nullptr);
        SndClearRequests();
    }
    void TearDown() override {
        // The window goes first: a class can't be unregistered while a window of it exists, and
        // the brushes are used by the parent's procedure.
        DestroyWindow(parent);
        UnregisterClass("LabelParent", App().instance);
        CtlUnregisterClasses(App().instance);
        DeleteObject(P().green);
        DeleteObject(P().blue);
        winlayer::ClockUseReal();
    }
    HWND Make(const char* text, long style, int id, int y) {
        HWND label = CreateWindowEx(
            0, "quillstatic", text, WS_CHILD | WS_VISIBLE | style, 10, y, 230, 46, parent,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), App().instance, nullptr);
        // Paints at once, so that a capture directly after Make already shows the text.
        UpdateWindow(label);
        return label;
    }
};

} // namespace

TEST_F(Label, BlinksWhiteAndBlackEveryFiftyMillisecondsThenStaysBlack) {
    HWND blinked = Make("MMMM", 0x1D, 5204, 10);
    HWND other = Make("MMMM", 0x1D, 5205, 60);
    UpdateWindow(parent);
    ASSERT_GT(Capture(blinked).black, 0);
    // Set after the first paints, so the captures begin with the first repaint of the blink.
    P().blinking = blinked;
    P().watched = other;
    DWORD start = GetTickCount();
    CtlBlink(blinked);
    // An owner draw records the state before it, so the final black has no later draw to record
    // it. It is captured here as the eighth entry; CtlBlink has returned by then.
    Shown last = Capture(blinked);
    last.tick = GetTickCount();
    P().blinked.push_back(last);
    // Each capture shows what stood on the screen up to a repaint: the black text before the
    // blink, then the six states one every 50 ms (black, white, black, white, black, white), and
    // black at the end, after 300 ms.
    const bool white[] = {false, false, true, false, true, false, true, false};
    // An ASSERT, because the loop below reads eight entries.
    ASSERT_EQ(P().blinked.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const Shown& s = P().blinked[i];
        if (white[i]) {
            EXPECT_GT(s.white, 0);
            EXPECT_EQ(s.black, 0);
        } else {
            EXPECT_GT(s.black, 0);
            EXPECT_EQ(s.white, 0);
        }
        // Entry 0 is taken at the first repaint, at 0 ms, and entry 6 at 300 ms. Entry 7 follows
        // the last repaint without a wait, so its 350 is limited to 300.
        EXPECT_EQ(s.tick - start, std::min<DWORD>(50 * i, 300));
    }
    EXPECT_EQ(CtlLabelBlinking(), 0);
    // The other label is never repainted white.
    for (const Shown& s : P().other) EXPECT_EQ(s.white, 0);
    EXPECT_GT(Capture(other).black, 0);
}

TEST_F(Label, TheOwnerDrawBitsLetTheParentPaintTheBackground) {
    struct Row {
        long style;
        // The bits 0x1, 0x4 and 0x8 each hand the background to the parent, 0x2 does not. 0x1D
        // contains all three of them.
        bool ownerDrawn;
    } rows[] = {{0x0, false}, {0x2, false}, {0x1, true}, {0x4, true}, {0x8, true}, {0x1D, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        P().drawn.clear();
        HWND label = Make("", row.style, 700, 10);
        RECT client;
        GetClientRect(label, &client);
        Shown s = Capture(label);
        const int area = client.right * client.bottom;
        if (row.ownerDrawn) {
            // Exactly one draw request for creation and first paint together; the ASSERT also
            // guards the access to the first element.
            ASSERT_EQ(P().drawn.size(), 1u);
            const DRAWITEMSTRUCT& d = P().drawn[0];
            EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_BUTTON));
            EXPECT_EQ(d.CtlID, 700u);
            EXPECT_EQ(d.itemID, 0u);
            EXPECT_EQ(d.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
            EXPECT_EQ(d.itemState, static_cast<UINT>(ODS_FOCUS));
            EXPECT_EQ(d.hwndItem, label);
            EXPECT_EQ(d.rcItem.right, client.right);
            EXPECT_EQ(d.rcItem.bottom, client.bottom);
            EXPECT_EQ(d.itemData, 0u);
            // An empty text shows only what the parent drew.
            EXPECT_EQ(s.green, area);
        } else {
            EXPECT_TRUE(P().drawn.empty());
            // With an empty text the whole client area must be background, so the count equals the
            // area and not just a part of it.
            EXPECT_EQ(s.blue, area); // the parent's button brush
        }
        DestroyWindow(label);
    }
}

TEST_F(Label, AZeroSizeKeepsTheBackBuffer) {
    HWND label = Make("MMMM", 0x1D, 701, 10);
    LONG buffer = GetWindowLong(label, kLabelBufferLong);
    ASSERT_NE(buffer, 0);
    for (LPARAM size : {MAKELPARAM(0, 46), MAKELPARAM(230, 0), MAKELPARAM(0, 0)}) {
        // The message is sent by hand and the window keeps its real size of 230 x 46, so the label
        // can still be painted afterwards.
        SendMessage(label, WM_SIZE, SIZE_RESTORED, size);
        EXPECT_EQ(GetWindowLong(label, kLabelBufferLong), buffer);
    }
    InvalidateRect(label, nullptr, FALSE);
    UpdateWindow(label);
    EXPECT_GT(Capture(label).black, 0); // still paints from it
    SetWindowPos(label, nullptr, 0, 0, 100, 20, SWP_NOMOVE | SWP_NOZORDER);
    // A real change of size does replace the buffer, which shows that the equal handles above came
    // from the zero sizes.
    EXPECT_NE(GetWindowLong(label, kLabelBufferLong), buffer);
}

TEST_F(Label, ANewTextShowsAtOnce) {
    HWND label = Make("MMMM", 0x1D, 703, 10);
    ASSERT_GT(Capture(label).black, 0);
    // Neither this change nor the next is followed by an update call: the label must repaint
    // within SetWindowText.
    SetWindowText(label, "");
    EXPECT_EQ(Capture(label).black, 0);
    SetWindowText(label, "WW");
    EXPECT_GT(Capture(label).black, 0);
}

TEST_F(Label, KeysAndPressesGoToTheParent) {
    HWND label = Make("Ann", 0x1D, 5206, 10);
    SendMessage(label, WM_CHAR, VK_RETURN, 0x1C0001);
    SendMessage(label, WM_CHAR, VK_ESCAPE, 0x10001);
    // Return and Escape are passed on to the parent, a letter is not: no "char 97" appears in the
    // events below.
    SendMessage(label, WM_CHAR, 'a', 0x1E0001);
    EXPECT_TRUE(SndRequests().empty());
    // The press alone sends the command and asks for the sound; no release is sent.
    SendMessage(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(P().events, (std::vector<std::string>{"char 13", "char 27", "command 5206/0"}));
    ASSERT_EQ(SndRequests().size(), 1u);
    EXPECT_STREQ(SndRequests()[0].name, "icons");
}

TEST_F(Label, KeepsItsFontAndCountsTheLabels) {
    // Labels are counted for the whole program, so the test compares with the count before instead
    // of with a fixed number.
    int before = CtlLabelCount();
    HWND label = Make("Ann", 0x1D, 702, 10);
    EXPECT_EQ(CtlLabelCount(), before + 1);
    HFONT font = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    // The same handle must come back. It is a stock font, so nothing has to be deleted here.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(label, WM_GETFONT, 0, 0)), font);
    DestroyWindow(label);
    EXPECT_EQ(CtlLabelCount(), before);
}
