// The US keyboard layout as Windows translates it, and TranslateMessage.
#include "keyboard.h"

#include "internal/backend.h"
#include "wm.h"

namespace winlayer::wm {
namespace {

// One key with its characters without and with Shift. KeyCharacter searches the table by key,
// KeyForCharacter by character.
struct Punctuation {
    UINT key;
    char plain;
    char shifted;
};

constexpr Punctuation kPunctuation[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},     {VK_SPACE, ' ', ' '},
};

// Indexed by the digit on the key: index 0 is ')' and index 2 is '@'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

struct Scan {
    UINT key;
    BYTE code;
    bool extended;
};

// Some keys share a code and differ only in the extended flag: VK_NUMPAD7 and VK_HOME are both
// 0x47, VK_OEM_2 and VK_DIVIDE both 0x35. A code alone therefore does not identify a key.
constexpr Scan kScanCodes[] = {
    {VK_ESCAPE, 0x01, false},     {'1', 0x02, false},        {'2', 0x03, false},
    {'3', 0x04, false},           {'4', 0x05, false},        {'5', 0x06, false},
    {'6', 0x07, false},           {'7', 0x08, false},        {'8', 0x09, false},
    {'9', 0x0A, false},           {'0', 0x0B, false},        {VK_OEM_MINUS, 0x0C, false},
    {VK_OEM_PLUS, 0x0D, false},   {VK_BACK, 0x0E, false},    {VK_TAB, 0x0F, false},
    {'Q', 0x10, false},           {'W', 0x11, false},        {'E', 0x12, false},
    {'R', 0x13, false},           {'T', 0x14, false},        {'Y', 0x15, false},
    {'U', 0x16, false},           {'I', 0x17, false},        {'O', 0x18, false},
    {'P', 0x19, false},           {VK_OEM_4, 0x1A, false},   {VK_OEM_6, 0x1B, false},
    {VK_RETURN, 0x1C, false},     {VK_CONTROL, 0x1D, false}, {'A', 0x1E, false},
    {'S', 0x1F, false},           {'D', 0x20, false},        {'F', 0x21, false},
    {'G', 0x22, false},           {'H', 0x23, false},        {'J', 0x24, false},
    {'K', 0x25, false},           {'L', 0x26, false},        {VK_OEM_1, 0x27, false},
    {VK_OEM_7, 0x28, false},      {VK_OEM_3, 0x29, false},   {VK_SHIFT, 0x2A, false},
    {VK_OEM_5, 0x2B, false},      {'Z', 0x2C, false},        {'X', 0x2D, false},
    {'C', 0x2E, false},           {'V', 0x2F, false},        {'B', 0x30, false},
    {'N', 0x31, false},           {'M', 0x32, false},        {VK_OEM_COMMA, 0x33, false},
    {VK_OEM_PERIOD, 0x34, false}, {VK_OEM_2, 0x35, false},   {VK_MULTIPLY, 0x37, false},
    {VK_MENU, 0x38, false},       {VK_SPACE, 0x39, false},   {VK_CAPITAL, 0x3A, false},
    {VK_F1, 0x3B, false},         {VK_F2, 0x3C, false},      {VK_F3, 0x3D, false},
    {VK_F4, 0x3E, false},         {VK_F5, 0x3F, false},      {VK_F6, 0x40, false},
    {VK_F7, 0x41, false},         {VK_F8, 0x42, false},      {VK_F9, 0x43, false},
    {VK_F10, 0x44, false},        {VK_NUMLOCK, 0x45, false}, {VK_SCROLL, 0x46, false},
    {VK_NUMPAD7, 0x47, false},    {VK_NUMPAD8, 0x48, false}, {VK_NUMPAD9, 0x49, false},
    {VK_SUBTRACT, 0x4A, false},   {VK_NUMPAD4, 0x4B, false}, {VK_NUMPAD5, 0x4C, false},
    {VK_NUMPAD6, 0x4D, false},    {VK_ADD, 0x4E, false},     {VK_NUMPAD1, 0x4F, false},
    {VK_NUMPAD2, 0x50, false},    {VK_NUMPAD3, 0x51, false}, {VK_NUMPAD0, 0x52, false},
    {VK_DECIMAL, 0x53, false},    {VK_F11, 0x57, false},     {VK_F12, 0x58, false},
    {VK_HOME, 0x47, true},        {VK_UP, 0x48, true},       {VK_PRIOR, 0x49, true},
    {VK_LEFT, 0x4B, true},        {VK_RIGHT, 0x4D, true},    {VK_END, 0x4F, true},
    {VK_DOWN, 0x50, true},        {VK_NEXT, 0x51, true},     {VK_INSERT, 0x52, true},
    {VK_DELETE, 0x53, true},      {VK_DIVIDE, 0x35, true},   {VK_LWIN, 0x5B, true},
    {VK_RWIN, 0x5C, true},        {VK_APPS, 0x5D, true},
};

} // namespace

// Control is decided first and ignores Shift and Caps Lock. Otherwise fixed keys come first, then
// letters, digits, the numeric keypad and the punctuation table. 0 means the key types nothing, as
// for arrows and function keys.
BYTE KeyCharacter(UINT key, bool shift, bool capsLock, bool control) {
    if (control) {
        // Letters map to control codes 1 to 26, so Ctrl+C gives 67 - 65 + 1 = 3.
        if (key >= 'A' && key <= 'Z') return static_cast<BYTE>(key - 'A' + 1);
        switch (key) {
        case VK_OEM_4: return 27;
        case VK_OEM_5: return 28;
        case VK_OEM_6: return 29;
        // With Control, Enter gives line feed and Backspace gives 127, unlike the 13 and 8 they
        // give below.
        case VK_RETURN: return 10;
        case VK_BACK: return 127;
        case VK_ESCAPE: return 27;
        case VK_SPACE: return ' ';
        // Ctrl+Break arrives as VK_CANCEL and gives the same character as Ctrl+C.
        case VK_CANCEL: return 3;
        default: return 0;
        }
    }
    switch (key) {
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_RETURN: return 13;
    case VK_ESCAPE: return 27;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    default: break;
    }
    // Shift and Caps Lock cancel each other, so both together give lower case. Key codes equal the
    // upper-case letters, and adding 32 makes 'A' (65) into 'a' (97).
    if (key >= 'A' && key <= 'Z') return static_cast<BYTE>(shift != capsLock ? key : key + 32);
    // Caps Lock affects letters only; digits and punctuation look at Shift alone.
    if (key >= '0' && key <= '9') return static_cast<BYTE>(shift ? kShiftedDigits[key - '0'] : key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return static_cast<BYTE>('0' + key - VK_NUMPAD0);
    for (const Punctuation& p : kPunctuation)
        if (p.key == key) return static_cast<BYTE>(shift ? p.shifted : p.plain);
    return 0;
}

// The reverse of KeyCharacter with Caps Lock and Control off. When it returns false, key and shift
// are left as they were, so the caller must test the result first.
bool KeyForCharacter(BYTE ch, UINT& key, bool& shift) {
    switch (ch) {
    case 8:
        key = VK_BACK;
        shift = false;
        return true;
    case 9:
        key = VK_TAB;
        shift = false;
        return true;
    case 13:
        key = VK_RETURN;
        shift = false;
        return true;
    case 27:
        key = VK_ESCAPE;
        shift = false;
        return true;
    default: break;
    }
    if (ch >= 'a' && ch <= 'z') {
        // Key codes use the upper-case letter: 'a' is 97, and 97 - 32 = 65 is the A key.
        key = static_cast<UINT>(ch - 32);
        shift = false;
        return true;
    }
    if (ch >= 'A' && ch <= 'Z') {
        key = ch;
        shift = true;
        return true;
    }
    if (ch >= '0' && ch <= '9') {
        key = ch;
        shift = false;
        return true;
    }
    // Symbols above the digits resolve to the main keyboard, so '*' gives Shift+8 and not
    // VK_MULTIPLY.
    for (int d = 0; d < 10; ++d)
        if (kShiftedDigits[d] == static_cast<char>(ch)) {
            key = static_cast<UINT>('0' + d);
            shift = true;
            return true;
        }
    for (const Punctuation& p : kPunctuation) {
        // The plain character is tested before the shifted one, so a space, which is both, comes
        // back without Shift. The cast makes both sides char, whose signedness depends on the
        // platform.
        if (p.plain == static_cast<char>(ch)) {
            key = p.key;
            shift = false;
            return true;
        }
        if (p.shifted == static_cast<char>(ch)) {
            key = p.key;
            shift = true;
            return true;
        }
    }
    return false;
}

// A key outside the table gives 0 and clears extended, so the flag is set on every path.
UINT KeyScanCode(UINT key, bool& extended) {
    for (const Scan& s : kScanCodes)
        if (s.key == key) {
            extended = s.extended;
            return s.code;
        }
    extended = false;
    return 0;
}

} // namespace winlayer::wm

using namespace winlayer::wm;

bool winlayer::InputKeyForCharacter(BYTE ch, UINT& key, bool& shift) {
    return KeyForCharacter(ch, key, shift);
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    UINT m = msg->message;
    if (m != WM_KEYDOWN && m != WM_KEYUP && m != WM_SYSKEYDOWN && m != WM_SYSKEYUP) return FALSE;
    // A key release counts as translated but posts no character.
    if (m == WM_KEYUP || m == WM_SYSKEYUP) return TRUE;
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // Caps Lock is read from the low bit, which holds the toggle state; the high bit tested for
    // the other keys says whether the key is down.
    bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    int typed = KeyTypedText(*msg);
    BYTE ch = 0;
    // A result of 0 or more replaces the US layout. A 0 therefore suppresses the character,
    // because the fallback is skipped and nothing is posted.
    if (typed >= 0) ch = static_cast<BYTE>(typed);
    // Ctrl+Alt is AltGr on many layouts; the US layout types nothing with it.
    else if (!(control && alt))
        ch = KeyCharacter(static_cast<UINT>(msg->wParam), shift, caps, control);
    // Posted, not sent, so the character reaches the window through the queue after this key
    // message. A key pressed as WM_SYSKEYDOWN yields WM_SYSCHAR, with the same lParam.
    if (ch) PostMessage(msg->hwnd, m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam);
    return TRUE;
}
