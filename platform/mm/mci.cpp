// MCI digital video: devices over the video decoder, each with a child window that shows its
// current frame, played by the layer's clock from the back end's pump, with the sound on a
// waveOut device of its own.
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "internal/mci.h"
#include "video_decoder.h"
#include "win/mci.h"
#include "win/win32.h"

namespace winlayer {
namespace {

// Plays video files in windows of their own, driven by MCI commands and a clock. mciSendCommand
// passes a command to the hook, if one is set, or to command, which opens a Device or finds one by
// id in the table in MciState. MciPump, called as time passes, decodes ahead, moves each playing
// device to the frame now due, rescales it and invalidates the window; videoWindowProc paints the
// stored pixels later. Sound goes out as soon as it is decoded, while the picture waits for its
// tick. MciNextDue tells when the next pump has work.
constexpr char kVideoClass[] = "DaubelVideoWindow";
// Frames decoded ahead of the one shown, so that the sound runs ahead of the picture.
constexpr size_t kFramesAhead = 8;
// The largest window a video is scaled into.
constexpr LONG kMaxWindowSide = 8192;

// header points into samples and is queued on the sound device, so both must stay at one address
// until WHDR_DONE; Device therefore holds its blocks by pointer.
struct SoundBlock {
    WAVEHDR header{};
    std::vector<int16_t> samples;
};

struct Device {
    MCIDEVICEID id = 0;
    VideoDecoder* video = nullptr;
    HWND window = nullptr;
    int width = 0, height = 0; // the window's client size
    std::vector<uint32_t> pixels;
    bool playing = false;
    bool decodedAll = false;
    DWORD start = 0; // the tick of frame 0
    int frame = -1;
    int framesShown = 0;
    HWND notify = nullptr;    // the window waiting for the end of the play, null for none
    HWND lastEnded = nullptr; // the window told of the last end
    HWAVEOUT sound = nullptr;
    std::vector<std::unique_ptr<SoundBlock>> blocks;

    ~Device() {
        if (sound) {
            // The reset gives back the queued blocks. One still queued could not be unprepared,
            // and the device could not be closed while it held any.
            waveOutReset(sound);
            for (auto& b : blocks) waveOutUnprepareHeader(sound, &b->header, sizeof(WAVEHDR));
            waveOutClose(sound);
        }
        if (window && IsWindow(window)) DestroyWindow(window);
        VideoClose(video);
    }
};

struct MciState {
    std::vector<std::unique_ptr<Device>> devices;
    MCIDEVICEID nextId = 1;
    MciCommandHook hook = nullptr;
    bool classRegistered = false;
};

MciState& mci() {
    // Allocated once and kept for the life of the process, so no device is torn down during static
    // destruction.
    static auto* state = new MciState;
    return *state;
}

Device* deviceOf(MCIDEVICEID id) {
    for (auto& d : mci().devices)
        if (d->id == id) return d.get();
    return nullptr;
}

Device* deviceOfWindow(HWND window) {
    for (auto& d : mci().devices)
        if (d->window == window) return d.get();
    return nullptr;
}

void notify(HWND window, WPARAM result, MCIDEVICEID id) {
    if (window) PostMessage(window, MM_MCINOTIFY, result, static_cast<LPARAM>(id));
}

HWND callbackOf(DWORD_PTR parameters) {
    auto* generic = reinterpret_cast<const MCI_GENERIC_PARMS*>(parameters);
    return reinterpret_cast<HWND>(generic->dwCallback);
}

// The tick at which frame k is due: k frames at the file's rate after frame 0, rounded up.
DWORD dueOf(const Device& d, int k) {
    const VideoInfo& info = VideoGetInfo(d.video);
    // At 30000/1001 frames a second, frame 1 gives (1000 * 1001 + 29999) / 30000 = 34, as 33.4 ms
    // is rounded up. Counting from frame 0 each time keeps the rounding from adding up. The
    // decoder refuses files without a positive rate, so the divisor is not 0.
    uint64_t ms =
        (uint64_t{static_cast<uint32_t>(k)} * 1000u * static_cast<uint32_t>(info.rateDen) +
         static_cast<uint32_t>(info.rateNum) - 1) /
        static_cast<uint32_t>(info.rateNum);
    return d.start + static_cast<DWORD>(ms);
}

void scaleFrame(Device& d) {
    // Empty pixels fail the size test in WM_PAINT, so after a failure the window draws nothing
    // rather than a picture of another size.
    if (d.width <= 0 || d.height <= 0 || !VideoScaleFrame(d.video, d.width, d.height, d.pixels))
        d.pixels.clear();
    InvalidateRect(d.window, nullptr, FALSE);
}

LRESULT CALLBACK videoWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Reports the background as erased, so that it is not filled between two frames.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        Device* d = deviceOfWindow(window);
        if (dc && d && d->pixels.size() == static_cast<size_t>(d->width) * d->height) {
            BITMAPINFO bi{};
            bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            bi.bmiHeader.biWidth = d->width;
            // Negative, as the rows run from the top down.
            bi.bmiHeader.biHeight = -d->height;
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            bi.bmiHeader.biCompression = BI_RGB;
            SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(d->width), static_cast<DWORD>(d->height),
                              0, 0, 0, static_cast<UINT>(d->height), d->pixels.data(), &bi,
                              DIB_RGB_COLORS);
        }
        // Runs even when nothing was drawn: BeginPaint and EndPaint validate the window, and
        // without them WM_PAINT would keep coming.
        EndPaint(window, &ps);
        return 0;
    }
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

bool registerVideoClass() {
    MciState& s = mci();
    if (s.classRegistered) return true;
    WNDCLASS wc{};
    wc.lpfnWndProc = videoWindowProc;
    wc.lpszClassName = kVideoClass;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    s.classRegistered = RegisterClass(&wc) != 0;
    return s.classRegistered;
}

MCIERROR open(DWORD_PTR flags, DWORD_PTR parameters) {
    auto* p = reinterpret_cast<MCI_DGV_OPEN_PARMS*>(parameters);
    if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
    if (!(flags & MCI_OPEN_ELEMENT) || !p->lpstrElementName || !*p->lpstrElementName)
        return MCIERR_FILENAME_REQUIRED;
    std::string host;
    if (!HostPathFromWin(p->lpstrElementName, host)) return MCIERR_FILE_NOT_FOUND;
    unsigned error = 0;
    VideoDecoder* video = VideoOpenFile(host, error);
    if (!video) return error;
    // From here the Device owns the decoder, and later the window, so each early return below
    // releases them.
    auto d = std::make_unique<Device>();
    d->video = video;
    const VideoInfo& info = VideoGetInfo(video);
    HWND parent = (flags & MCI_DGV_OPEN_PARENT) ? p->hWndParent : nullptr;
    DWORD style = (flags & MCI_DGV_OPEN_WS)
                      ? p->dwStyle
                      : (parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE);
    if (!registerVideoClass()) return MCIERR_OUT_OF_MEMORY;
    d->window = CreateWindowEx(0, kVideoClass, "", style, 0, 0, info.width, info.height, parent,
                               nullptr, nullptr, nullptr);
    if (!d->window) return MCIERR_OUT_OF_MEMORY;
    // The size asked for includes any border in the style, so the picture is fitted to the client
    // area instead.
    RECT client;
    GetClientRect(d->window, &client);
    d->width = client.right;
    d->height = client.bottom;
    d->id = mci().nextId++;
    p->wDeviceID = d->id;
    // Opening the decoder left one frame queued, so the window can show frame 0 before any play.
    if (VideoAdvance(video)) {
        d->frame = 0;
        d->framesShown = 1;
    }
    mci().devices.push_back(std::move(d));
    scaleFrame(*mci().devices.back());
    return 0;
}

MCIERROR put(Device& d, DWORD_PTR flags, DWORD_PTR parameters) {
    auto* p = reinterpret_cast<MCI_DGV_RECT_PARMS*>(parameters);
    if (!p) return MCIERR_NULL_PARAMETER_BLOCK;
    if (!(flags & MCI_DGV_PUT_WINDOW)) return MCIERR_UNSUPPORTED_FUNCTION;
    if (!(flags & MCI_DGV_RECT)) return 0;
    // right and bottom serve as width and height here, not as edges: a rectangle of 10, 20, 320,
    // 240 puts a window of 320 by 240 at 10, 20.
    if (p->rc.right < 0 || p->rc.bottom < 0 || p->rc.right > kMaxWindowSide ||
        p->rc.bottom > kMaxWindowSide)
        return MCIERR_OUTOFRANGE;
    MoveWindow(d.window, p->rc.left, p->rc.top, p->rc.right, p->rc.bottom, TRUE);
    RECT client;
    GetClientRect(d.window, &client);
    d.width = client.right;
    d.height = client.bottom;
    scaleFrame(d);
    return 0;
}

void openSound(Device& d) {
    const VideoInfo& info = VideoGetInfo(d.video);
    if (d.sound || !info.sampleRate) return;
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<WORD>(info.channels);
    f.nSamplesPerSec = static_cast<DWORD>(info.sampleRate);
    f.wBitsPerSample = 16;
    f.nBlockAlign = static_cast<WORD>(2 * info.channels);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    if (waveOutOpen(&d.sound, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
        d.sound = nullptr;
}

// Hands the decoded sound to the sound device and frees the blocks it has played.
void feedSound(Device& d) {
    // Taken even without a sound device, so that the decoder's buffer does not fill up.
    std::vector<int16_t> samples = VideoTakeSound(d.video);
    if (!d.sound) return;
    std::erase_if(d.blocks, [&](const std::unique_ptr<SoundBlock>& b) {
        // The device can set WHDR_DONE while this code runs, hence the atomic read; a block still
        // playing stays.
        if (!(std::atomic_ref<DWORD>(b->header.dwFlags).load() & WHDR_DONE)) return false;
        waveOutUnprepareHeader(d.sound, &b->header, sizeof(WAVEHDR));
        return true;
    });
    if (samples.empty()) return;
    auto block = std::make_unique<SoundBlock>();
    block->samples = std::move(samples);
    block->header.lpData = reinterpret_cast<LPSTR>(block->samples.data());
    block->header.dwBufferLength = static_cast<DWORD>(block->samples.size() * sizeof(int16_t));
    if (waveOutPrepareHeader(d.sound, &block->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return;
    if (waveOutWrite(d.sound, &block->header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(d.sound, &block->header, sizeof(WAVEHDR));
        return;
    }
    d.blocks.push_back(std::move(block));
}

void decodeAhead(Device& d) {
    // Stops at the end of the file or with kFramesAhead frames queued.
    while (!d.decodedAll && VideoFramesAhead(d.video) < kFramesAhead)
        if (!VideoDecodeNext(d.video)) d.decodedAll = true;
    feedSound(d);
}

MCIERROR play(Device& d, DWORD_PTR flags, DWORD_PTR parameters) {
    if ((flags & MCI_NOTIFY) && !parameters) return MCIERR_NULL_PARAMETER_BLOCK;
    // A play still waiting to report its end is told that it was superseded before its window is
    // replaced.
    if (d.notify) notify(d.notify, MCI_NOTIFY_SUPERSEDED, d.id);
    d.notify = (flags & MCI_NOTIFY) ? callbackOf(parameters) : nullptr;
    if (!d.playing) {
        d.playing = true;
        // Moves frame 0 back so that the frame on show is due now: at 25 frames a second, frame 50
        // lies 2000 ms in, so start becomes now - 2000 and frame 51 is due in 40 ms. A device
        // already playing keeps its start.
        d.start = ClockPeek() - (dueOf(d, std::max(d.frame, 0)) - d.start);
        openSound(d);
    }
    decodeAhead(d);
    MciPump();
    return 0;
}

void endPlay(Device& d) {
    d.playing = false;
    if (d.notify) {
        notify(d.notify, MCI_NOTIFY_SUCCESSFUL, d.id);
        // Remembered so that close can take this message back if it has not been read yet.
        d.lastEnded = d.notify;
        d.notify = nullptr;
    }
}

void pumpDevice(Device& d, DWORD now) {
    decodeAhead(d);
    int shown = d.frame;
    // Passes over the queued frames already due, so a late pump skips pictures instead of falling
    // behind. The signed difference keeps the order right when the tick count wraps: now 5 and due
    // 0xFFFFFFFB give 10.
    while (VideoFramesAhead(d.video) && static_cast<int32_t>(now - dueOf(d, d.frame + 1)) >= 0) {
        VideoAdvance(d.video);
        ++d.frame;
    }
    if (d.frame != shown) {
        // Goes up once however many frames were passed, so it can be less than frame + 1.
        ++d.framesShown;
        scaleFrame(d);
        decodeAhead(d);
    }
    // Waits for the tick of the frame after the last, so that the last picture has its full time:
    // 100 frames at 25 a second end at 4000 ms, not at 3960.
    if (d.decodedAll && !VideoFramesAhead(d.video) &&
        static_cast<int32_t>(now - dueOf(d, d.frame + 1)) >= 0)
        endPlay(d);
}

MCIERROR close(MCIDEVICEID id) {
    MciState& s = mci();
    auto it = std::find_if(s.devices.begin(), s.devices.end(),
                           [id](const std::unique_ptr<Device>& d) { return d->id == id; });
    Device& d = **it;
    if (d.notify) notify(d.notify, MCI_NOTIFY_ABORTED, d.id);
    // A success message still in the queue for this id is withdrawn, so the window does not hear
    // of a finished play after the close.
    if (d.lastEnded)
        QueueRemovePosted(d.lastEnded, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL,
                          static_cast<LPARAM>(d.id));
    // Out of the table before it goes, so that a pump run while its window is destroyed never
    // meets it half gone.
    std::unique_ptr<Device> gone = std::move(*it);
    s.devices.erase(it);
    gone.reset();
    return 0;
}

MCIERROR command(MCIDEVICEID id, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
    if (message == MCI_OPEN) {
        MCIERROR error = open(flags, parameters);
        if (!error && (flags & MCI_NOTIFY))
            notify(callbackOf(parameters), MCI_NOTIFY_SUCCESSFUL,
                   reinterpret_cast<MCI_DGV_OPEN_PARMS*>(parameters)->wDeviceID);
        return error;
    }
    Device* d = deviceOf(id);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    if ((flags & MCI_NOTIFY) && !parameters) return MCIERR_NULL_PARAMETER_BLOCK;
    HWND callback = (flags & MCI_NOTIFY) ? callbackOf(parameters) : nullptr;
    MCIERROR error;
    switch (message) {
    // play reports success only when the video ends, so it returns past the notification below.
    case MCI_PLAY: return play(*d, flags, parameters);
    case MCI_PUT: error = put(*d, flags, parameters); break;
    case MCI_CLOSE: error = close(id); break;
    default: return MCIERR_UNRECOGNIZED_COMMAND;
    }
    if (!error && callback) notify(callback, MCI_NOTIFY_SUCCESSFUL, id);
    return error;
}

} // namespace

void MciPump() {
    MciState& s = mci();
    if (s.devices.empty()) return;
    DWORD now = ClockPeek();
    for (size_t i = 0; i < s.devices.size(); ++i)
        if (s.devices[i]->playing) pumpDevice(*s.devices[i], now);
}

// due is written only when a device is playing. After a device's last frame the tick is that of
// its end, so the pump is woken for endPlay too.
bool MciNextDue(DWORD& due) {
    bool any = false;
    for (auto& d : mci().devices) {
        if (!d->playing) continue;
        DWORD next = dueOf(*d, d->frame + 1);
        if (!any || static_cast<int32_t>(next - due) < 0) due = next;
        any = true;
    }
    return any;
}

MciCommandHook MciSetCommandHook(MciCommandHook hook) {
    return std::exchange(mci().hook, hook);
}

bool MciGetVideoStatus(MCIDEVICEID id, MciVideoStatus& status) {
    Device* d = deviceOf(id);
    if (!d) return false;
    const VideoInfo& info = VideoGetInfo(d->video);
    status.frame = d->frame;
    status.framesShown = d->framesShown;
    status.playing = d->playing;
    status.window = d->window;
    status.width = info.width;
    status.height = info.height;
    status.framesPerKilosecond = static_cast<DWORD>(int64_t{info.rateNum} * 1000 / info.rateDen);
    return true;
}

} // namespace winlayer

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR parameters) {
    if (winlayer::MciCommandHook hook = winlayer::mci().hook)
        return hook(device, message, flags, parameters);
    return winlayer::command(device, message, flags, parameters);
}
