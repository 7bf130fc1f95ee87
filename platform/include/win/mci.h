// The media control interface: digital video played in a child window.
//
// mciSendCommand opens a video file as an element (the file's contents decide its type), places
// its window, plays it with an end notification and closes it. Frames are decoded on the UI
// thread by the back end's pump, one frame when its time has come by the layer's clock (the
// manual clock in tests), and the video's sound plays on an output of its own beside the
// program's waveOut devices. Files larger than kMciMaxFrameWidth x kMciMaxFrameHeight, without
// a video stream, with a frame rate outside 1..kMciMaxFrameRate or whose first frame does not
// decode are refused with MCIERR_INVALID_FILE.
//
// Notifications are MM_MCINOTIFY posted to the dwCallback window, wParam the result and lParam
// the device id. A play that runs to its end posts MCI_NOTIFY_SUCCESSFUL and keeps the last
// frame in the window; a play replaced by another play is answered MCI_NOTIFY_SUPERSEDED, and
// one ended by a close MCI_NOTIFY_ABORTED. A SUCCESSFUL notification still in the queue when its
// device closes is taken out of the queue.
#pragma once

#include "win/types.h"

typedef DWORD MCIERROR;
typedef UINT MCIDEVICEID;

#define MM_MCINOTIFY 0x03B9

#define MCI_NOTIFY_SUCCESSFUL 0x0001
#define MCI_NOTIFY_SUPERSEDED 0x0002
#define MCI_NOTIFY_ABORTED 0x0004
#define MCI_NOTIFY_FAILURE 0x0008

#define MCI_OPEN 0x0803
#define MCI_CLOSE 0x0804
#define MCI_PLAY 0x0806
#define MCI_STOP 0x0808
#define MCI_WINDOW 0x0841
#define MCI_PUT 0x0842

#define MCI_NOTIFY 0x00000001L
#define MCI_WAIT 0x00000002L
#define MCI_OPEN_SHAREABLE 0x00000100L
#define MCI_OPEN_ELEMENT 0x00000200L
#define MCI_OPEN_ALIAS 0x00000400L
#define MCI_OPEN_TYPE_ID 0x00001000L
#define MCI_OPEN_TYPE 0x00002000L

#define MCI_DGV_OPEN_WS 0x00010000L
#define MCI_DGV_OPEN_PARENT 0x00020000L
#define MCI_DGV_RECT 0x00010000L
#define MCI_DGV_PUT_SOURCE 0x00020000L
#define MCI_DGV_PUT_DESTINATION 0x00040000L
#define MCI_DGV_PUT_WINDOW 0x00200000L

#define MCIERR_BASE 256
#define MCIERR_INVALID_DEVICE_ID (MCIERR_BASE + 1)
#define MCIERR_UNRECOGNIZED_COMMAND (MCIERR_BASE + 5)
#define MCIERR_OUT_OF_MEMORY (MCIERR_BASE + 8)
#define MCIERR_UNSUPPORTED_FUNCTION (MCIERR_BASE + 18)
#define MCIERR_FILE_NOT_FOUND (MCIERR_BASE + 19)
#define MCIERR_OUTOFRANGE (MCIERR_BASE + 26)
#define MCIERR_INVALID_FILE (MCIERR_BASE + 40)
#define MCIERR_NULL_PARAMETER_BLOCK (MCIERR_BASE + 41)
#define MCIERR_FILENAME_REQUIRED (MCIERR_BASE + 48)

struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback;
};

struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};

struct MCI_DGV_OPEN_PARMS {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    LPSTR lpstrDeviceType;
    LPSTR lpstrElementName;
    LPSTR lpstrAlias;
    DWORD dwStyle;
    HWND hWndParent;
};

// The rectangle is in MCI's form: left, top, width and height.
struct MCI_DGV_RECT_PARMS {
    DWORD_PTR dwCallback;
    RECT rc;
};
typedef MCI_DGV_RECT_PARMS MCI_DGV_PUT_PARMS;

// MCI_OPEN (MCI_OPEN_ELEMENT, optionally MCI_DGV_OPEN_WS and MCI_DGV_OPEN_PARENT) over
// MCI_DGV_OPEN_PARMS: wDeviceID receives the new device; its window is a child of hWndParent
// with the style dwStyle, of the video's own size at 0,0 until MCI_PUT places it.
// MCI_PUT (MCI_DGV_PUT_WINDOW | MCI_DGV_RECT) over MCI_DGV_RECT_PARMS: moves and sizes the window;
// frames are scaled into it (a side above 8192 or below 0 is MCIERR_OUTOFRANGE). MCI_PLAY over
// MCI_PLAY_PARMS (from and to are not offered) returns at once. MCI_STOP holds the current frame;
// MCI_CLOSE stops, destroys the window and frees the device, whose id is then refused with
// MCIERR_INVALID_DEVICE_ID. 0 or an MCIERR code.
MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters);

namespace winlayer {

inline constexpr int kMciMaxFrameWidth = 1024, kMciMaxFrameHeight = 768;
inline constexpr int kMciMaxFrameRate = 120;

// Tests: when a hook is set, every mciSendCommand goes to it instead of the video device (a fake
// device). Null puts the real device back; the previous hook is returned.
using MciCommandHook = MCIERROR (*)(MCIDEVICEID device, UINT message, DWORD_PTR flags,
                                    DWORD_PTR parameters);
MciCommandHook MciSetCommandHook(MciCommandHook hook);

// What an open device is doing, for tests: the number of the frame in its window (0 first, -1
// before any), how many frames have been put in the window since the play began, whether it
// plays, its window and the video's own size and frame rate (frames per 1000 s).
struct MciVideoStatus {
    int frame = -1;
    int framesShown = 0;
    bool playing = false;
    HWND window = nullptr;
    int width = 0, height = 0;
    DWORD framesPerKilosecond = 0;
};
bool MciGetVideoStatus(MCIDEVICEID device, MciVideoStatus& status);

} // namespace winlayer
