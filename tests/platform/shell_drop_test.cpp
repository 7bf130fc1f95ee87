// Dropped files: one WM_DROPFILES per drop to the window that accepts files, read with
// DragQueryFile and freed with DragFinish.
#include "message_log.h"

using namespace usertest;

namespace {

class DropFiles : public UserTest {};

// Empties the whole thread queue, so a drop is found whichever window it was posted to. If several
// were waiting, the last handle wins; with none the result is null and target stays untouched.
// WM_DROPFILES is not dispatched, so the handle is left to the caller, who ends it with
// DragFinish.
HDROP TakeDrop(HWND* target) {
    MSG m;
    HDROP drop = nullptr;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_DROPFILES) {
            drop = reinterpret_cast<HDROP>(m.wParam);
            if (target) *target = m.hwnd;
        } else {
            DispatchMessage(&m);
        }
    }
    return drop;
}

} // namespace

TEST_F(DropFiles, ABatchGoesToTheAcceptingAncestorWithWindowsPaths) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    // Covers 50 to 99 both ways, so the drop at 60,70 lands on it.
    MakeWindow(WS_CHILD | WS_VISIBLE, 50, 50, 50, 50, top, 7); // under the drop point
    DragAcceptFiles(top, TRUE);
    winlayer::HeadlessDropFiles(60, 70, {"/tmp/one.art", "/tmp/Two Words.tif"});
    HWND target = nullptr;
    HDROP drop = TakeDrop(&target);
    ASSERT_TRUE(drop);
    EXPECT_EQ(target, top); // the child does not accept files; its parent does
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    char name[MAX_PATH];
    EXPECT_EQ(DragQueryFile(drop, 1, name, sizeof name), 20u);
    EXPECT_STREQ(name, "C:\\tmp\\Two Words.tif");
    EXPECT_EQ(DragQueryFile(drop, 0, nullptr, 0), 14u);
    char small[5];
    // Five bytes hold four characters and the null.
    EXPECT_EQ(DragQueryFile(drop, 0, small, sizeof small), 4u);
    EXPECT_STREQ(small, "C:\\t");
    EXPECT_EQ(DragQueryFile(drop, 2, name, sizeof name), 0u);
    POINT p;
    EXPECT_TRUE(DragQueryPoint(drop, &p));
    EXPECT_EQ(p.x, 60);
    EXPECT_EQ(p.y, 70);
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0), 0u); // gone
}

TEST_F(DropFiles, NoWindowAcceptingFilesGetsNothing) {
    HWND top = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    DragAcceptFiles(top, TRUE);
    // Acceptance is given and then withdrawn, so it is the withdrawal that keeps the drop away.
    DragAcceptFiles(top, FALSE);
    winlayer::HeadlessDropFiles(10, 10, {"/tmp/one.art"});
    EXPECT_EQ(TakeDrop(nullptr), nullptr);
    winlayer::HeadlessDropFiles(10, 10, {});
    EXPECT_EQ(TakeDrop(nullptr), nullptr);
}
