// The calls on a dialog's controls by id.
#include <cstdio>
#include <cstdlib>

#include "win/controls.h"
#include "win/dialog.h"

// Reads and changes a dialog's controls by their ids instead of their handles. The calls look the
// control up with GetDlgItem and then use its window text or send it a message; CheckRadioButton
// walks the dialog's children instead. The number calls are built on the text calls. An id without
// a control gives 0 or FALSE, apart from CheckRadioButton, which returns TRUE regardless.
UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int max) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) {
        if (text && max > 0) text[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowText(c, text, max));
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Set first, so that each early return below reports failure; a result of 0 alone could also
    // be the number 0.
    if (translated) *translated = FALSE;
    char text[64];
    if (!GetDlgItem(dialog, id)) return 0;
    GetDlgItemText(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = isSigned && *p == '-';
    if (negative) ++p;
    if (*p < '0' || *p > '9') return 0;
    unsigned long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Checked after every digit, so v cannot overflow however long the text is. The signed
        // limit is one above the largest int, to let "-2147483648" through.
        if (v > (isSigned ? 0x80000000ull : 0xFFFFFFFFull)) return 0; // out of range
    }
    while (*p == ' ' || *p == '\t') ++p;
    if (*p) return 0;
    if (isSigned && !negative && v > 0x7FFFFFFF) return 0;
    if (translated) *translated = TRUE;
    // Subtracting from 0 as unsigned is defined for every value: "-5" gives 0xFFFFFFFB, which is
    // -5 when read as an int.
    return negative ? static_cast<UINT>(0u - static_cast<UINT>(v)) : static_cast<UINT>(v);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dialog, id, text);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(c);
        // Controls outside the id range keep their state. A checkId outside it clears the whole
        // range.
        if (id >= firstId && id <= lastId)
            SendMessage(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}
