/*
 * Turns a click on a design button into a page name and opens that page for painting. Each of the
 * four room procedures passes its own Maker, a button range with a format string, to MakerProc,
 * which sends the design buttons to OpenDesign and other messages to the common room procedure.
 * The note-paper procedure first records where the design prints, and RoomPrintPlacement reports
 * it.
 */
#include "rooms/template_makers.h"

#include <cstdio>
#include <cstring>

#include "core/app_state.h"
#include "core/paths.h"
#include "core/string_res.h"
#include "rooms/room_common.h"
#include "rooms/room_manager.h"
#include "win/win32.h"

namespace {

// Button ids run without gaps from first to last, both included: badges 6200 to 6211 are designs 1
// to 12.
struct Maker {
    int first, last;
    UINT format;
};
constexpr Maker kBadges{6200, 6211, 26000}, kCertificates{6300, 6307, 26003},
    kNotePapers{6400, 6409, 26013}, kPlaceMats{8100, 8107, 26014};

struct NotePaperState {
    int chosen;
    int bottom;
};

NotePaperState& NotePaper() {
    static NotePaperState state;
    return state;
}

// These are note-paper designs 2, 6 and 10.
bool PrintsAtBottom(WPARAM id) {
    return id == 6401 || id == 6405 || id == 6409;
}

void OpenDesign(HWND room, const Maker& maker, WPARAM id) {
    char format[256];
    ResLoadStringTo(maker.format, format);
    char name[MAX_PATH], path[MAX_PATH];
    unsigned n = static_cast<unsigned>(id - maker.first + 1);
    // A page that can't be named still opens the painting room, on a new blank picture.
    if (!RoomFormatPageName(format, n, name, sizeof name) ||
        !PathJoin(path, sizeof path, App().cdFolder, name))
        path[0] = 0;
    RoomOpenForPainting(room, path[0] ? path : nullptr);
}

INT_PTR MakerProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam, const Maker& maker) {
    if (message == WM_COMMAND && wParam >= static_cast<WPARAM>(maker.first) &&
        wParam <= static_cast<WPARAM>(maker.last)) {
        OpenDesign(room, maker, wParam);
        return 1;
    }
    return RoomCommonDlgProc(room, message, wParam, lParam);
}

} // namespace

// The format is read by hand and never given to snprintf, so a stray conversion in the resource
// text can't ask for an argument that isn't there. With "P%02u" and n 4 the result is "P04". After
// a 0 the contents of out must not be used.
int RoomFormatPageName(const char* format, unsigned n, char* out, size_t size) {
    if (!format || !out || size == 0) return 0;
    size_t length = 0;
    int conversions = 0;
    for (const char* p = format; *p;) {
        char piece[24];
        int written;
        if (p[0] == '%' && p[1] == '%') {
            piece[0] = '%';
            written = 1;
            p += 2;
        } else if (p[0] == '%') {
            // Only flags "0", a width below 100 and "u" or "d".
            const char* q = p + 1;
            bool zero = *q == '0';
            if (zero) ++q;
            int width = 0;
            for (int digits = 0; *q >= '0' && *q <= '9'; ++q, ++digits) {
                if (digits == 2) return 0;
                width = width * 10 + (*q - '0');
            }
            // A lone "%" at the end stops here too, since the terminator is neither letter. A
            // second conversion is refused.
            if ((*q != 'u' && *q != 'd') || ++conversions > 1) return 0;
            written = std::snprintf(piece, sizeof piece, zero ? "%0*u" : "%*u", width, n);
            // Widths from 24 to 99 pass the digit test but don't fit piece, so they fail here.
            if (written < 0 || written >= static_cast<int>(sizeof piece)) return 0;
            p = q + 1;
        } else {
            piece[0] = *p++;
            written = 1;
        }
        // Using >= keeps one place for the terminator: a size of 8 holds seven characters.
        if (length + static_cast<size_t>(written) >= size) return 0;
        std::memcpy(out + length, piece, static_cast<size_t>(written));
        length += static_cast<size_t>(written);
    }
    out[length] = 0;
    return conversions == 1 ? 1 : 0;
}

// The bottom flag counts only while chosen is set, so a value left from an earlier visit does no
// harm.
int RoomPrintPlacement() {
    const NotePaperState& s = NotePaper();
    if (!s.chosen) return 0;
    return s.bottom ? 2 : 1;
}

INT_PTR CALLBACK RoomBadgeDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    return MakerProc(room, message, wParam, lParam, kBadges);
}

INT_PTR CALLBACK RoomCertificateDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    return MakerProc(room, message, wParam, lParam, kCertificates);
}

INT_PTR CALLBACK RoomNotePaperDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) NotePaper().chosen = 0;
    if (message == WM_COMMAND && wParam >= static_cast<WPARAM>(kNotePapers.first) &&
        wParam <= static_cast<WPARAM>(kNotePapers.last)) {
        // Recorded before MakerProc opens the painting room, so the placement is already right
        // when painting starts.
        NotePaper().bottom = PrintsAtBottom(wParam) ? 1 : 0;
        NotePaper().chosen = 1;
    }
    return MakerProc(room, message, wParam, lParam, kNotePapers);
}

INT_PTR CALLBACK RoomPlaceMatDlgProc(HWND room, UINT message, WPARAM wParam, LPARAM lParam) {
    return MakerProc(room, message, wParam, lParam, kPlaceMats);
}
