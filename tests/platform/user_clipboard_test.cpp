// The clipboard: opening rules, ownership, delayed rendering, freeing of held data, registered
// format names and the owner's last chance to render when it is destroyed.
#include "message_log.h"

using namespace usertest;

namespace {

class ClipboardTest : public UserTest {};

// The block is moveable, as the clipboard requires, and its size counts the closing null. It
// belongs to the caller until SetClipboardData accepts it; from then on the clipboard frees it.
HGLOBAL TextBlock(const char* text) {
    size_t n = strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
    memcpy(GlobalLock(block), text, n);
    GlobalUnlock(block);
    return block;
}

// Copies the text out before unlocking, so the string outlives the block. The block must be a live
// one holding null-terminated text; it is neither freed nor taken over here.
std::string TextOfBlock(HANDLE block) {
    std::string s = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(block)));
    GlobalUnlock(static_cast<HGLOBAL>(block));
    return s;
}

// The owner renders CF_TEXT when asked, and everything on WM_RENDERALLFORMATS.
LRESULT Renderer(HWND w, UINT message, WPARAM wParam, LPARAM, bool& handled) {
    // The reader already has the clipboard open while this message is handled, so the data is set
    // without opening or closing it. A request for another format falls through unhandled, and the
    // reader then gets null.
    if (message == WM_RENDERFORMAT && wParam == CF_TEXT) {
        handled = SetClipboardData(CF_TEXT, TextBlock("rendered")) != nullptr;
        return 0;
    }
    if (message == WM_RENDERALLFORMATS) {
        handled = true;
        // Here nobody holds the clipboard open, so the owner must open and close it itself.
        // EmptyClipboard is not called, as it would throw away the contents being completed.
        if (OpenClipboard(w)) {
            SetClipboardData(CF_TEXT, TextBlock("last words"));
            CloseClipboard();
        }
    }
    return 0;
}

} // namespace

TEST_F(ClipboardTest, OneOpenerAtATimeAndCallsNeedItOpen) {
    HWND a = MakeWindow(WS_POPUP, 0, 0, 10, 10), b = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    EXPECT_FALSE(CloseClipboard());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLIPBOARD_NOT_OPEN));
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    ASSERT_TRUE(OpenClipboard(a));
    // Opening twice does not nest: the single close below is enough to let b in.
    EXPECT_TRUE(OpenClipboard(a)); // the opener again
    EXPECT_FALSE(OpenClipboard(b));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(GetOpenClipboardWindow(), a);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(OpenClipboard(b));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
}

TEST_F(ClipboardTest, EmptyingTakesOwnershipAndFreesHeldData) {
    HWND a = MakeWindow(WS_POPUP, 0, 0, 10, 10), b = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    ASSERT_TRUE(OpenClipboard(a));
    ASSERT_TRUE(EmptyClipboard());
    HGLOBAL text = TextBlock("one");
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 24, nullptr);
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
    HGLOBAL second = TextBlock("two");
    EXPECT_EQ(SetClipboardData(CF_TEXT, second), second); // the first text is freed
    EXPECT_EQ(GlobalSize(text), 0u);
    CloseClipboard();
    EXPECT_EQ(GetClipboardOwner(), a);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // CF_TEXT was set twice but counts once, since the second block replaced the first.
    EXPECT_EQ(CountClipboardFormats(), 2);
    // Zero starts the enumeration, each format returned is passed back to get the next, and 0 ends
    // it.
    EXPECT_EQ(EnumClipboardFormats(0), UINT(CF_TEXT));
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), UINT(CF_BITMAP));
    EXPECT_EQ(EnumClipboardFormats(CF_BITMAP), 0u);

    Log().clear();
    ASSERT_TRUE(OpenClipboard(b));
    // Read before the emptying below, which frees the block behind this handle.
    EXPECT_EQ(TextOfBlock(GetClipboardData(CF_TEXT)), "two");
    ASSERT_TRUE(EmptyClipboard());
    // The old owner is told that its contents are gone, and ownership passes to b.
    EXPECT_EQ(Messages({WM_DESTROYCLIPBOARD}, a), std::vector<UINT>{WM_DESTROYCLIPBOARD});
    EXPECT_EQ(GetClipboardOwner(), b);
    EXPECT_EQ(GlobalSize(second), 0u);
    EXPECT_EQ(GetObjectType(bitmap), 0u); // deleted with the contents
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    CloseClipboard();
}

TEST_F(ClipboardTest, DelayedFormatsAreRenderedByTheOwnerWhenAsked) {
    SetHandler(Renderer);
    HWND owner = MakeWindow(WS_POPUP, 0, 0, 10, 10), reader = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    UINT mine = RegisterClipboardFormat("Test_Private");
    ASSERT_TRUE(OpenClipboard(owner));
    ASSERT_TRUE(EmptyClipboard());
    // Null data is a promise to render later. The call returns null for a promise as well as for a
    // refusal, so only IsClipboardFormatAvailable below tells the two apart.
    EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
    EXPECT_EQ(SetClipboardData(mine, nullptr), nullptr);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(mine));

    Log().clear();
    ASSERT_TRUE(OpenClipboard(reader));
    HANDLE text = GetClipboardData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(TextOfBlock(text), "rendered");
    // Rendered once: a second request takes the data now held.
    EXPECT_EQ(GetClipboardData(CF_TEXT), text);
    std::vector<Logged> asked = Entries(WM_RENDERFORMAT, owner);
    // Two requests for CF_TEXT were made above, yet the owner was asked once.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].wParam, WPARAM(CF_TEXT));
    // The owner does not render the private format: the request gives null.
    EXPECT_EQ(GetClipboardData(mine), nullptr);
    CloseClipboard();

    // A window that is not the owner cannot promise data.
    ASSERT_TRUE(OpenClipboard(reader));
    EXPECT_EQ(SetClipboardData(CF_OEMTEXT, nullptr), nullptr);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_OEMTEXT));
    CloseClipboard();
    SetHandler(nullptr);
}

TEST_F(ClipboardTest, DestroyedOwnerRendersWhatItPromisedFirst) {
    SetHandler(Renderer);
    HWND owner = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    UINT mine = RegisterClipboardFormat("Test_Private");
    ASSERT_TRUE(OpenClipboard(owner));
    ASSERT_TRUE(EmptyClipboard());
    SetClipboardData(CF_TEXT, nullptr);
    SetClipboardData(mine, nullptr);
    CloseClipboard();
    // Drops the messages of creation and setup, so the order checked below is that of the
    // destruction alone.
    Log().clear();
    // WM_RENDERALLFORMATS arrives while the window still exists, so Renderer can open the
    // clipboard with its handle. It renders CF_TEXT only and leaves the private format
    // unfulfilled.
    DestroyWindow(owner);
    EXPECT_EQ(Messages({WM_RENDERALLFORMATS, WM_DESTROY}, owner),
              (std::vector<UINT>{WM_RENDERALLFORMATS, WM_DESTROY}));
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(mine)); // promised, never rendered: dropped
    // Reading needs the clipboard open but no window of one's own, so null will do.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(TextOfBlock(GetClipboardData(CF_TEXT)), "last words");
    CloseClipboard();
    SetHandler(nullptr);
}

TEST_F(ClipboardTest, RegisteredFormatNames) {
    UINT id = RegisterClipboardFormat("Some_Format");
    // Names are matched without regard to case, so both spellings share one id.
    EXPECT_EQ(RegisterClipboardFormat("SOME_FORMAT"), id);
    char name[8];
    // Eight bytes take seven characters and the null, so the name is cut and the count is 7.
    EXPECT_EQ(GetClipboardFormatName(id, name, sizeof name), 7);
    EXPECT_STREQ(name, "Some_Fo");
    // Predefined formats have no registered name, hence 0.
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
}
