/*
 * Sends character and key messages to CEDIT controls of several styles and checks the text left in
 * the field, the sounds asked for and what the parent window receives. The parent's procedure
 * writes commands and key-downs into one shared record, which is emptied for each test. Commands
 * arrive while SendMessage is still running, but forwarded key-downs are posted, so a test has to
 * pump the queue before it looks at them.
 */
#include "ui/cedit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_state.h"
#include "media/sound.h"
#include "program_module.h"
#include "ui/control_classes.h"
#include "win/win32.h"

namespace {

struct Seen {
    std::vector<WPARAM> commands;
    std::vector<LPARAM> fields;
    std::vector<std::string> keys; // posted key-downs, with the field's text when each arrived
    HWND field = nullptr;
};

// The window procedure is a free function with no pointer to the fixture, so it and the tests meet
// in this one static record.
Seen& S() {
    static Seen s;
    return s;
}

std::string TextOf(HWND w) {
    char text[256] = {};
    GetWindowText(w, text, sizeof text);
    return text;
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Codes from 0xFF00 up are the field's own. Ordinary edit notifications, such as EN_CHANGE
    // (0x0300), fall through and are not counted as commands.
    if (message == WM_COMMAND && HIWORD(wParam) >= 0xFF00) {
        S().commands.push_back(wParam);
        S().fields.push_back(lParam);
        return 0;
    }
    if (message == WM_KEYDOWN) {
        // Reading the text on arrival shows whether the edit had already acted: Delete at the
        // start of "abc" is recorded as "46:bc".
        S().keys.push_back(std::to_string(wParam) + ":" + TextOf(S().field));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

struct Cedit : ::testing::Test {
    HWND parent = nullptr;
    void SetUp() override {
        HINSTANCE program = UseProgramModule();
        App().instance = program;
        CtlRegisterClasses(program);
        WNDCLASS wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = program;
        wc.lpszClassName = "CeditParent";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "CeditParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200,
                                nullptr, nullptr, program, nullptr);
        // The record outlives each fixture, so what the last test left must go before this one
        // starts.
        S() = Seen{};
        SndClearRequests();
    }
    void TearDown() override {
        DestroyWindow(parent);
        UnregisterClass("CeditParent", App().instance);
        CtlUnregisterClasses(App().instance);
    }
    // The newest field also becomes the one whose text the parent reads when a key-down arrives.
    // The id 5209 comes back as the low word of its commands.
    HWND Make(long style) {
        S().field =
            CreateWindowEx(0, "CEDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, 230,
                           44, parent, reinterpret_cast<HMENU>(5209), App().instance, nullptr);
        return S().field;
    }
    // TranslateMessage is left out, so a pumped key-down is not turned into a WM_CHAR as well.
    static void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    static std::vector<std::string> Sounds() {
        std::vector<std::string> names;
        for (const SndRequest& r : SndRequests()) names.push_back(r.name);
        return names;
    }
};

} // namespace

TEST_F(Cedit, TypedCharactersPassTheNamesOnlyFilter) {
    struct Row {
        long style;
        const char* typed; // "\b" is Backspace
        const char* text;
        // One sound for each refused character. The row written "a.,-=\\b" ends in a backslash and
        // the letter b, not in Backspace: five of its seven characters are refused and "ab" stays.
        int wrong; // "WrongAnswer2" sounds
    } rows[] = {
        {kCeditNamesOnly, "Bo b7", "Bo b7", 0}, {kCeditNamesOnly, "Bo!b", "Bob", 1},
        {kCeditNamesOnly, "a.,-=\\b", "ab", 5}, {kCeditNamesOnly, "abc\b\b", "a", 0},
        {kCeditNamesOnly, "a\tb", "ab", 1},     {0, "Bo!b=", "Bo!b=", 0},
        {kCeditForwardKeys, "x\\y", "x\\y", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        HWND field = Make(row.style);
        SndClearRequests();
        for (const char* c = row.typed; *c; ++c)
            SendMessage(field, WM_CHAR, static_cast<unsigned char>(*c), 1);
        EXPECT_EQ(TextOf(field), row.text);
        EXPECT_EQ(Sounds(), std::vector<std::string>(row.wrong, "WrongAnswer2"));
        DestroyWindow(field);
    }
}

TEST_F(Cedit, EnterAndEscapeBecomeCommandsAndNeverInsert) {
    for (long style : {0L, kCeditNamesOnly | kCeditForwardKeys}) {
        SCOPED_TRACE(style);
        // SetUp runs once for the whole test, so the second style needs its own empty record.
        S().commands.clear();
        S().fields.clear();
        HWND field = Make(style);
        SendMessage(field, WM_CHAR, 'a', 1);
        EXPECT_EQ(SendMessage(field, WM_CHAR, VK_RETURN, 1), 0);
        EXPECT_EQ(SendMessage(field, WM_CHAR, VK_ESCAPE, 1), 0);
        // Only the low byte is the character.
        SendMessage(field, WM_CHAR, 0x100 | VK_RETURN, 1);
        EXPECT_EQ(TextOf(field), "a");
        // Enter gives 0xFF01 and Escape 0xFF00. The last entry comes from 0x10D, whose low byte
        // 0x0D is Enter again.
        EXPECT_EQ(S().commands,
                  (std::vector<WPARAM>{MAKEWPARAM(5209, 0xFF01), MAKEWPARAM(5209, 0xFF00),
                                       MAKEWPARAM(5209, 0xFF01)}));
        for (LPARAM f : S().fields) EXPECT_EQ(f, reinterpret_cast<LPARAM>(field));
        EXPECT_TRUE(SndRequests().empty());
        DestroyWindow(field);
    }
}

TEST_F(Cedit, KeyDownsReachTheParentAfterTheFieldHandledThemExceptTheArrows) {
    HWND field = Make(kCeditNamesOnly | kCeditForwardKeys);
    SetWindowText(field, "abc");
    SendMessage(field, EM_SETSEL, 0, 0);
    // Of the seven keys the four arrows are held back, which leaves Delete, Home and Q (81). A
    // bare key-down for Q types nothing, so the text stays "bc".
    for (UINT key : {VK_DELETE, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_HOME, int('Q')})
        SendMessage(field, WM_KEYDOWN, key, 1);
    EXPECT_TRUE(S().keys.empty()); // posted, not sent
    Pump();
    EXPECT_EQ(S().keys, (std::vector<std::string>{std::to_string(VK_DELETE) + ":bc",
                                                  std::to_string(VK_HOME) + ":bc", "81:bc"}));
    // Without the forwarding bit nothing goes to the parent.
    HWND quiet = Make(kCeditNamesOnly);
    S().keys.clear();
    SendMessage(quiet, WM_KEYDOWN, VK_DELETE, 1);
    Pump();
    EXPECT_TRUE(S().keys.empty());
}

TEST_F(Cedit, WantsAllKeysBesideWhatTheSystemEditWants) {
    HWND field = Make(kCeditNamesOnly);
    // A plain EDIT supplies the expected flags at run time, so only the added bit is fixed here.
    HWND edit =
        CreateWindowEx(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, parent, nullptr, nullptr, nullptr);
    LRESULT system = SendMessage(edit, WM_GETDLGCODE, 0, 0);
    EXPECT_EQ(SendMessage(field, WM_GETDLGCODE, 0, 0), system | DLGC_WANTALLKEYS);
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(App().instance, "CEDIT", &wc));
    EXPECT_EQ(wc.lpfnWndProc, CtlCeditWndProc);
    // LoadCursor returns the same shared handle for a cursor already loaded, which is why handles
    // can be compared.
    EXPECT_EQ(wc.hCursor, LoadCursor(App().instance, MAKEINTRESOURCE(519)));
}
