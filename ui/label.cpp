/*
 * Runs a one-line text control that composes its background and text in a bitmap and copies the
 * result to the screen in one step. The bitmap and the font are kept as handle values in each
 * window's extra bytes, while the count and the blink flag are shared by all labels. A resize with
 * a positive size makes the bitmap, and painting draws nothing until there is one. Blinking only
 * flips the shared flag and forces repaints, and the paint code picks the text colour from it.
 */
#include "ui/label.h"

#include <vector>

#include "core/ui_window.h"
#include "media/sound.h"
#include "ui/face_drawing.h"
#include "win/handles.h"
#include "win/win32.h"

namespace {

constexpr int kButtonColour = 3; // WM_CTLCOLORBTN among the control-colour kinds
constexpr int kBlinkSteps = 6;
constexpr DWORD kBlinkStepMs = 50;

struct LabelClass {
    int blinking; // set only while CtlBlink runs: the text is white while it is set
    int count;
};

LabelClass& Labels() {
    static LabelClass state{};
    return state;
}

// The window long holds the handle as a 32-bit value; going through uint32_t keeps a set top bit
// from being sign-extended.
HBITMAP BufferOf(HWND label) {
    return winlayer::HandleFromValue<HBITMAP>(
        static_cast<uint32_t>(GetWindowLong(label, kLabelBufferLong)));
}

HFONT FontOf(HWND label) {
    return winlayer::HandleFromValue<HFONT>(
        static_cast<uint32_t>(GetWindowLong(label, kLabelFontLong)));
}

void Repaint(HWND label, BOOL erase) {
    // UpdateWindow paints before returning, which CtlBlink relies on to show each state before its
    // wait.
    InvalidateRect(label, nullptr, erase);
    UpdateWindow(label);
}

void Destroyed(HWND label) {
    if (HBITMAP buffer = BufferOf(label)) DeleteObject(buffer);
    // Zeroed so that a later paint or resize cannot pick up the deleted bitmap.
    SetWindowLong(label, kLabelBufferLong, 0);
    LabelClass& l = Labels();
    if (l.count > 0) --l.count;
}

// A zero size keeps the old buffer, so that the label still has something to paint from.
void Resized(HWND label, int width, int height) {
    if (width <= 0 || height <= 0) return;
    HDC dc = GetDC(label);
    HBITMAP buffer = dc ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    if (dc) ReleaseDC(label, dc);
    // The old bitmap is deleted only once the new one exists, so a failure here leaves the label
    // its previous buffer.
    if (!buffer) return;
    if (HBITMAP old = BufferOf(label)) DeleteObject(old);
    SetWindowLong(label, kLabelBufferLong, static_cast<LONG>(winlayer::HandleValue(buffer)));
    Repaint(label, FALSE);
}

void DrawText(HWND label, HDC dc, const RECT& client) {
    int length = GetWindowTextLength(label);
    // One extra byte for the terminating zero; an empty label still gets a valid buffer of one.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, 0);
    GetWindowText(label, text.data(), static_cast<int>(text.size()));
    int oldMode = SetMapMode(dc, MM_TEXT);
    int oldBack = SetBkMode(dc, TRANSPARENT);
    // The flag belongs to no single label: whichever one is painted while it is set comes out
    // white.
    COLORREF oldColour = SetTextColor(dc, Labels().blinking ? RGB(255, 255, 255) : RGB(0, 0, 0));
    RECT area = client;
    ::DrawText(dc, text.data(), -1, &area, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldBack);
    SetMapMode(dc, oldMode);
}

void Paint(HWND label) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(label, &ps);
    HBITMAP buffer = BufferOf(label);
    // If there is no buffer or the label is hidden, drawing is skipped, but BeginPaint and
    // EndPaint still run; without them the area would stay invalid and WM_PAINT would keep coming.
    HDC memory = dc && buffer && IsWindowVisible(label) ? CreateCompatibleDC(dc) : nullptr;
    if (memory) {
        HWND parent = GetParent(label);
        HBRUSH brush = CtlParentCtlColorBrush(label, dc, kButtonColour);
        HGDIOBJ oldBitmap = SelectObject(memory, buffer);
        HGDIOBJ oldBrush = SelectObject(memory, brush);
        HFONT font = FontOf(label);
        HGDIOBJ oldFont = font ? SelectObject(memory, font) : nullptr;
        RECT client;
        GetClientRect(label, &client);
        if (GetWindowLong(label, GWL_STYLE) & kLabelOwnerDrawBits) {
            DRAWITEMSTRUCT item{};
            item.CtlType = ODT_BUTTON;
            item.CtlID = static_cast<UINT>(GetDlgCtrlID(label));
            item.itemID = 0;
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = ODS_FOCUS;
            item.hwndItem = label;
            item.hDC = memory;
            item.rcItem = client;
            item.itemData = 0;
            // The parent draws into the memory DC, and SendMessage waits for it, so the background
            // is finished before the text goes over it.
            SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        } else {
            PatBlt(memory, 0, 0, client.right, client.bottom, PATCOPY);
        }
        DrawText(label, memory, client);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
        // The old objects go back before the DC is deleted: the bitmap outlives this paint, and
        // GDI will not delete a bitmap that is still selected into a DC.
        if (font) SelectObject(memory, oldFont);
        SelectObject(memory, oldBrush);
        SelectObject(memory, oldBitmap);
        DeleteDC(memory);
    }
    EndPaint(label, &ps);
}

} // namespace

int CtlLabelCount() {
    return Labels().count;
}

int CtlLabelBlinking() {
    return Labels().blinking;
}

void CtlBlink(HWND label) {
    LabelClass& l = Labels();
    l.blinking = 1;
    // Each state is painted before its wait, so that all six stand on the screen for 50 ms.
    for (int step = 0; step < kBlinkSteps; ++step) {
        // The flag starts at 1 and is flipped before the first repaint, so the six steps run
        // black, white, black, white, black, white, and the repaint after the loop ends on black.
        // CtlLabelBlinking therefore reads 0 during the black steps.
        l.blinking = !l.blinking;
        Repaint(label, FALSE);
        UiDelay(kBlinkStepMs);
    }
    l.blinking = 0;
    Repaint(label, FALSE);
}

LRESULT CALLBACK CtlLabelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: ++Labels().count; return 0;
    case WM_DESTROY: Destroyed(window); return 0;
    case WM_SIZE:
        // The sizes are read as signed 16-bit numbers; Resized ignores any that are not positive.
        Resized(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return 0;
    case WM_ENABLE: Repaint(window, TRUE); return 0;
    case WM_SETTEXT: return CtlDefaultThenRepaint(window, message, wParam, lParam);
    case WM_PAINT: Paint(window); return 0;
    // Paint covers the whole client area from the buffer, and erasing first would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        // Only the handle is kept. The label does not delete the font, so whoever sent it must
        // keep it alive while the label uses it.
        SetWindowLong(window, kLabelFontLong,
                      static_cast<LONG>(winlayer::HandleValue(reinterpret_cast<HFONT>(wParam))));
        if (lParam) Repaint(window, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(FontOf(window));
    case WM_CHAR:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE)
            return SendMessage(GetParent(window), WM_CHAR, wParam, lParam);
        return DefWindowProc(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        SndPlayNamed("icons", 0);
        SendMessage(GetParent(window), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(window)), 0);
        return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}
