// MDI: children made through the client, their activation messages, closing, the frame.
#include "message_log.h"

using namespace usertest;
using namespace winlayer;

namespace {

class UserMdi : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        frame = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
        // No window menu, and 5000 as the id of the first child, which GetDlgCtrlID confirms
        // below.
        CLIENTCREATESTRUCT ccs{nullptr, 5000};
        client = CreateWindowEx(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                                10, 10, 480, 360, frame, nullptr, nullptr, &ccs);
        // Delivers what creating the two windows left queued before the log is cleared, so each
        // test starts with an empty log.
        HeadlessDispatchAll();
        Log().clear();
    }
    void TearDown() override {
        // Takes the client and its remaining children along, and so comes before the base class is
        // torn down.
        DestroyWindow(frame);
        UserTest::TearDown();
    }
    HWND frame = nullptr;
    HWND client = nullptr;
};

// MDI children need DefMDIChildProc in place of DefWindowProc: activation and closing through the
// client depend on it. handled is true for every message, so the ordinary default does not run as
// well.
LRESULT childDefaults(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    return DefMDIChildProc(window, message, wParam, lParam);
}

// The WM_MDIACTIVATE messages a window got, in order, each as the child losing activation and the
// child gaining it.
std::vector<std::pair<WPARAM, LPARAM>> activations(HWND window) {
    std::vector<std::pair<WPARAM, LPARAM>> out;
    for (const Logged& l : Entries(WM_MDIACTIVATE, window)) out.push_back({l.wParam, l.lParam});
    return out;
}

// Builds the value activations is compared with; null stands for no child on that side.
std::pair<WPARAM, LPARAM> pair(HWND from, HWND to) {
    return {reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(to)};
}

} // namespace

TEST_F(UserMdi, ChildrenGetActivationMessagesAndCloseThroughTheClient) {
    ASSERT_NE(client, nullptr);
    SetHandler(childDefaults);
    int document = 0;
    HWND first =
        CreateMDIWindow("LogWindow", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                        0, 0, 480, 360, client, nullptr, reinterpret_cast<LPARAM>(&document));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Entries(WM_CREATE, first).size(), 1u);
    EXPECT_EQ(GetParent(first), client);
    EXPECT_EQ(GetDlgCtrlID(first), 5000);
    EXPECT_EQ(activations(first), (std::vector{pair(nullptr, first)}));
    EXPECT_EQ(GetFocus(), first);

    Log().clear();
    // The other way to make an MDI child: the extended style instead of CreateMDIWindow. The
    // client becomes the parent just the same, and the new child takes over the activation.
    HWND second = CreateWindowEx(WS_EX_MDICHILD, "LogWindow", "", WS_VISIBLE, 20, 20, 100, 100,
                                 client, nullptr, nullptr, &document);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetParent(second), client);
    EXPECT_EQ(activations(first), (std::vector{pair(first, second)})); // to both, the same values
    EXPECT_EQ(activations(second), (std::vector{pair(first, second)}));
    // Starts as TRUE so that the FALSE expected below proves the call wrote to it.
    BOOL maximized = TRUE;
    EXPECT_EQ(reinterpret_cast<HWND>(
                  SendMessage(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized))),
              second);
    EXPECT_FALSE(maximized);

    Log().clear();
    // The client sits at 10,10, so this is 5,5 inside it: within the first child at 0,0 but short
    // of the second at 20,20.
    HeadlessClick(15, 15); // on the first child, under the second
    HeadlessDispatchAll();
    EXPECT_EQ(activations(first), (std::vector{pair(second, first)}));
    // Activation also raises the child above its siblings.
    EXPECT_EQ(GetTopWindow(client), first);

    Log().clear();
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_FALSE(IsWindow(first));
    // When the active child is destroyed the next one takes over. The handle of the dead window
    // serves only for comparison here.
    EXPECT_EQ(activations(second), (std::vector{pair(first, second)}));
    Log().clear();
    SendMessage(second, WM_CLOSE, 0, 0); // DefMDIChildProc closes through the client
    EXPECT_FALSE(IsWindow(second));
    // No sibling is left, so the gaining side is null, and the client then reports no active
    // child.
    EXPECT_EQ(activations(second), (std::vector{pair(second, nullptr)}));
    EXPECT_EQ(SendMessage(client, WM_MDIGETACTIVE, 0, 0), 0);
}

TEST_F(UserMdi, CreateParamsCarryTheDocument) {
    // Static, so the lambda can write to it without capturing anything.
    static LPARAM seen = 0;
    SetHandler(
        [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
            handled = true;
            if (message == WM_CREATE) {
                auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
                // For an MDI child lpCreateParams points to the MDICREATESTRUCT, not to the
                // caller's value, which lies one step further in its lParam. Reading
                // lpCreateParams directly would give the address of the structure instead of 4242.
                seen = static_cast<const MDICREATESTRUCT*>(cs->lpCreateParams)->lParam;
            }
            return DefMDIChildProc(window, message, wParam, lParam);
        });
    HWND child =
        CreateMDIWindow("LogWindow", "", WS_VISIBLE, 0, 0, 100, 100, client, nullptr, 4242);
    ASSERT_NE(child, nullptr);
    // No drain is needed, as WM_CREATE is sent before CreateMDIWindow returns.
    EXPECT_EQ(seen, 4242);
}

TEST_F(UserMdi, FrameFitsTheClientAndMaximisedChildrenFollow) {
    SetHandler(childDefaults);
    HWND child = CreateMDIWindow("LogWindow", "", WS_VISIBLE, 0, 0, 100, 100, client, nullptr, 0);
    SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
    EXPECT_TRUE(IsZoomed(child));
    // The last WM_SIZE is the one that counts, since creating the child may have sent others.
    EXPECT_EQ(Entries(WM_SIZE, child).back().wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
    // Calls the frame's default procedure directly with a client area of 300 by 200. The frame
    // window itself keeps its size; the MDI client is fitted to the new numbers.
    DefFrameProc(frame, client, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    RECT r;
    GetWindowRect(client, &r);
    EXPECT_EQ(r.right - r.left, 300);
    GetClientRect(child, &r);
    // The client area of a maximised child fills the MDI client, so it follows to 300 by 200
    // without a message from the test.
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 200);
}
