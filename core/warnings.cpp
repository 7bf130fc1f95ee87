/*
 * Formats a string of the program module with the caller's arguments, shows it in a modal box and
 * records the outcome. Warnings go from MsgWarning through MsgWarningV to FormatMessageText and
 * ShowBox; questions skip the on/off switch. MsgImageError first builds a text for the cause and
 * then passes it on as a warning's argument. The switch, the fallback caption and the record share
 * one function-local state.
 */
#include "core/warnings.h"

#include <cstdarg>
#include <cstring>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/files.h"
#include "core/image_errors.h"
#include "core/string_res.h"
#include "core/ui_units.h"
#include "resources/resource.h"
#include "win/win32.h"

namespace {

// The name of a unit is the string of its code less this.
constexpr UINT kUnitNameBase = IDS_UNIT_INCHES - kUnitInches;
constexpr int kTextSize = 512;
constexpr size_t kKeptRecords = 64;
constexpr UINT kWarningFlags = MB_TASKMODAL | MB_ICONWARNING;              // 0x2030
constexpr UINT kQuestionFlags = MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO; // 0x2024

struct WarningState {
    int enabled = 1;
    char ownCaption[81] = {};
    std::vector<MsgRecord> shown;
};

WarningState& Warnings() {
    static WarningState state;
    return state;
}

const char* Caption() {
    WarningState& s = Warnings();
    if (App().caption[0]) return App().caption;
    // The text is loaded into the state rather than a local buffer, so the returned pointer
    // outlives this call.
    LoadString(ResProgramModule(), IDS_CAPTION, s.ownCaption, sizeof s.ownCaption);
    return s.ownCaption;
}

// Formats string id of the program module; false when the string is missing.
bool FormatMessageText(UINT id, va_list args, char* text) {
    char format[kTextSize];
    if (LoadString(ResProgramModule(), id, format, sizeof format) <= 0) return false;
    // The arguments must match the format codes of the string in type and order, as nothing checks
    // them. Longer results are cut to fit text, which must hold kTextSize characters.
    wvnsprintf(text, kTextSize, format, args);
    return true;
}

int ShowBox(UINT id, const char* text, UINT flags) {
    HWND focus = GetFocus();
    int result = MessageBox(nullptr, text, Caption(), flags);
    // The box has no owner window, so the focus is put back by hand, unless that window was
    // destroyed while the box was open.
    if (focus && IsWindow(focus)) SetFocus(focus);
    WarningState& s = Warnings();
    // At 64 records the oldest is dropped first, so the 65th box pushes out the first.
    if (s.shown.size() == kKeptRecords) s.shown.erase(s.shown.begin());
    s.shown.push_back(MsgRecord{id, text, flags, result});
    return result;
}

} // namespace

int MsgWarning(UINT id, ...) {
    va_list args;
    va_start(args, id);
    // MsgWarningV leaves va_end to its caller, which started the list.
    const int result = MsgWarningV(id, args);
    va_end(args);
    return result;
}

int MsgWarningV(UINT id, va_list args) {
    // 2 is also the value of IDCANCEL, so callers can't take it for OK.
    if (!Warnings().enabled) return 2;
    char text[kTextSize];
    return FormatMessageText(id, args, text) ? ShowBox(id, text, kWarningFlags) : 2;
}

int MsgAskYesNo(UINT id, ...) {
    char text[kTextSize];
    va_list args;
    va_start(args, id);
    bool found = FormatMessageText(id, args, text);
    va_end(args);
    return found && ShowBox(id, text, kQuestionFlags) == IDYES;
}

int MsgEnableWarnings(int on) {
    int previous = Warnings().enabled;
    Warnings().enabled = on;
    return previous;
}

void MsgImageError(UINT id) {
    // Without a hook the code is -1, which takes the path for no recorded cause.
    int code = AppGetHooks().imageLastError ? AppGetHooks().imageLastError() : -1;
    if (code >= kImageErrorCount) return;
    if (code < 0) {
        // No failure recorded: the warning still tells of the failure, without a cause.
        MsgWarning(id, "");
        return;
    }
    // The image cache folder is never set, so the cache messages name an empty folder.
    const char* cacheFolder = "";
    char format[kTextSize], error[kTextSize];
    if (LoadString(ResProgramModule(), MsgImageErrorMessageId(code), format, sizeof format) <= 0)
        return;
    if (code == 5) {
        uint64_t free = FileFreeSpace(cacheFolder);
        // The format takes an int, so the 64-bit count is capped: 3,221,225,472 free bytes are
        // shown as 2,147,483,647.
        int shownFree = free > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(free);
        wnsprintf(error, kTextSize, format, cacheFolder, shownFree);
    } else if (code > 5) {
        wnsprintf(error, kTextSize, format, cacheFolder);
    } else {
        // These messages take no arguments, so the text is copied as it stands and a percent sign
        // in it stays literal.
        lstrcpyn(error, format, kTextSize);
    }
    MsgWarning(id, error);
}

void MsgStatus(UINT, ...) {}

void MsgStatusObjectSize(const InclusiveRect* rect, Fixed scale) {
    if (!rect) return;
    char unit[64];
    if (LoadString(ResProgramModule(), kUnitNameBase + UiMeasureUnit(), unit, sizeof unit) <= 0)
        return; // only inches have a unit name
    int dpi = scale ? 1000 : UiUnitResolution();
    auto inches = [&](int32_t pixels, char* text) {
        // At scale 2.0, 500 pixels count as 1000, which at 1000 dpi is one inch.
        if (scale) pixels = FixMul(pixels, scale);
        return UiFormatMeasure(FixDiv(pixels, dpi > 0 ? dpi : 1000), text);
    };
    // The four texts must exist side by side until MsgStatus returns, so the numbers can't share a
    // buffer.
    char width[32], height[32], left[32], top[32];
    MsgStatus(IDS_OBJECT_SIZE, inches(rect->right - rect->left + 1, width),
              inches(rect->bottom - rect->top + 1, height), unit, inches(rect->left, left),
              inches(rect->top, top));
}

// The reference is to the live list, which the next box or MsgClearShownBoxes changes.
const std::vector<MsgRecord>& MsgShownBoxes() {
    return Warnings().shown;
}

void MsgClearShownBoxes() {
    Warnings().shown.clear();
}
