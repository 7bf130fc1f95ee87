/*
 * Feeds one wave device from a ring of blocks that are mixed ahead of what is heard. Positions are
 * byte counts in a single stream: mixPosition is where the next block is mixed, while the play
 * position comes from the device or from the clock. MixerPump turns the ring by taking back
 * finished blocks, retiring heard plays and filling free blocks; window messages and a timer call
 * it. Positions are read and set through MixerState().active, which therefore has to be set
 * throughout. Around a waveOutReset the play position is read first and set again afterwards.
 */
#include "media/mixer_output.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "media/mixer_mix.h"
#include "win/win32.h"

namespace {

// The start reported when no play is left. It lies past every 32-bit position, so the rest of a
// block becomes silence.
constexpr uint64_t kBeyond = ~uint64_t{0};

// The driver sets WHDR_DONE while this code runs, so the flags are read atomically and with
// acquire order.
DWORD HeaderFlags(MixerBlock* b) {
    return std::atomic_ref<DWORD>(b->header.dwFlags).load(std::memory_order_acquire);
}

void Append(MixerBlock* b) {
    MixerModule& m = MixerState();
    b->next = nullptr;
    if (m.flightTail)
        m.flightTail->next = b;
    else
        m.flightHead = b;
    m.flightTail = b;
}

void Unlink(MixerBlock* b) {
    MixerModule& m = MixerState();
    MixerBlock* prev = nullptr;
    for (MixerBlock* p = m.flightHead; p; prev = p, p = p->next) {
        if (p != b) continue;
        (prev ? prev->next : m.flightHead) = p->next;
        if (m.flightTail == p) m.flightTail = prev;
        p->next = nullptr;
        return;
    }
}

void EmptyFlight() {
    MixerModule& m = MixerState();
    for (MixerBlock* b = m.flightHead; b;) {
        MixerBlock* next = b->next;
        b->free = 1;
        b->next = nullptr;
        b = next;
    }
    m.flightHead = m.flightTail = nullptr;
}

// Writes a block that is in the in-flight list; a refused block is freed and unlinked.
bool WriteBlock(MixerSession* s, MixerBlock* b) {
    MixerModule& m = MixerState();
    if (waveOutWrite(s->device, &b->header, sizeof b->header) == MMSYSERR_NOERROR) {
        // The device is opened with CALLBACK_NULL, so the message is posted from here. donePosted
        // holds it to one until the output is idle again; from then on the timer in MixerWndProc
        // keeps the pump going.
        if (s->window && !m.donePosted) {
            PostMessage(s->window, MM_WOM_DONE, 0, 0);
            m.donePosted = true;
        }
        return true;
    }
    MixerMessage(MB_ICONWARNING, "Failed to write block to device");
    b->free = 1;
    Unlink(b);
    // The blocks behind it play that much earlier than their stream positions: both position
    // sources move on by the lost length, so that plays still retire once they have been heard.
    int64_t correction = s->correctionAdds ? int64_t{s->correction} : -int64_t{s->correction};
    // With blocks of 2048 bytes, a correction of +100 becomes +2148, and one of -3000 becomes
    // -952, stored as 952 with correctionAdds false.
    correction += s->blockLength;
    s->correctionAdds = correction > 0;
    s->correction = static_cast<uint32_t>(correction > 0 ? correction : -correction);
    // An earlier base makes the clock read later: 2048 bytes at 11025 bytes a second move it back
    // by 185 ms.
    s->clockBase -=
        static_cast<uint32_t>(uint64_t{s->blockLength} * 1000 / s->format.wf.nAvgBytesPerSec);
    return false;
}

// Looks only at the first blockCount blocks, although AllocateBlocks fills the whole array. The
// block counts as taken from here on, so whoever does not use it has to set free again.
MixerBlock* TakeFreeBlock(MixerSession* s) {
    MixerModule& m = MixerState();
    for (int i = 0; i < s->blockCount; ++i) {
        MixerBlock* b = m.blocks[i];
        if (!b || !b->free) continue;
        b->free = 0;
        b->header.dwBufferLength = s->blockLength;
        b->header.lpData = reinterpret_cast<LPSTR>(b->samples);
        b->session = s;
        return b;
    }
    return nullptr;
}

void Reclaim() {
    MixerModule& m = MixerState();
    for (MixerBlock* b = m.flightHead; b;) {
        if (HeaderFlags(b) & WHDR_DONE) {
            Unlink(b);
            b->free = 1;
            // Unlink has cleared b->next, so the scan starts again at the head.
            b = m.flightHead;
        } else {
            b = b->next;
        }
    }
}

// Gives back the plays whose end has been heard and notifies their windows. It asks for the device
// position whatever goodWavePos says, and in each queue it stops at the first play that is not
// finished.
void Retire(MixerSession* s) {
    uint32_t played = MixerGetPosition(s->device, 1);
    for (int ch = 0; ch < kMixerChannels; ++ch) {
        MixerChannel*& q = s->queues[ch];
        while (q && q != kMixerClosed && q->end <= played) {
            MixerChannel* done = q;
            q = done->next;
            if (done->params.notify)
                PostMessage(done->params.notify, MM_WOM_DONE, static_cast<WPARAM>(ch),
                            reinterpret_cast<LPARAM>(done->wave));
            MixerReturnRecord(done);
        }
    }
}

void FreeBlocks(MixerSession* s, int prepared) {
    MixerModule& m = MixerState();
    for (MixerBlock*& b : m.blocks) {
        if (!b) continue;
        if (prepared) waveOutUnprepareHeader(s->device, &b->header, sizeof b->header);
        delete b;
        b = nullptr;
    }
}

int AllocateBlocks(MixerSession* s) {
    MixerModule& m = MixerState();
    for (MixerBlock*& b : m.blocks) {
        b = new (std::nothrow) MixerBlock{};
        if (!b) {
            MixerMessage(MB_ICONWARNING, "Unable to allocate memory for waveform data.  Try making "
                                         "more memory available by closing other applications.");
            FreeBlocks(s, 0);
            return 0;
        }
        b->header.lpData = reinterpret_cast<LPSTR>(b->samples);
        b->header.dwBufferLength = s->blockLength;
        b->free = 1;
    }
    for (MixerBlock* b : m.blocks) {
        if (waveOutPrepareHeader(s->device, &b->header, sizeof b->header) != MMSYSERR_NOERROR) {
            MixerMessage(MB_ICONWARNING, "Unable to prepare wave header.");
            FreeBlocks(s, 1);
            return 0;
        }
        // A prepared header that was never written is not marked done. Without this flag
        // MixerOutputBusy would count such a block as busy for good.
        std::atomic_ref<DWORD>(b->header.dwFlags).fetch_or(WHDR_DONE);
    }
    return 1;
}

// Waits up to ms milliseconds for the blocks to come back, reclaiming without mixing.
int WaitIdle(DWORD ms) {
    DWORD start = GetTickCount();
    for (;;) {
        Reclaim();
        if (!MixerOutputBusy()) return 1;
        // The unsigned difference stays right when the tick count wraps.
        if (GetTickCount() - start >= ms) return 0;
        Sleep(1);
    }
}

} // namespace

// Builds the block from runs, stretches in which the set of sounding plays does not change, and
// hands each run to cmix. With A at 0..3000, B starting at 1000 and a block of 2048 from 0, the
// runs are 0..1000 with A and 1000..2048 with both.
int MixerFillBlock(MixerBlock* block, int write) {
    MixerModule& m = MixerState();
    MixerSession* s = block->session ? block->session : m.active;
    uint32_t mix = s->mixPosition;
    MixerChannel* plays[kMixerChannels];
    int count = 0;
    // Takes from each open channel the first play that has not ended at the mix position. Ended
    // plays may still be queued, because they stay until Retire has seen them heard.
    for (MixerChannel* q : s->queues) {
        if (q == kMixerClosed) continue;
        MixerChannel* p = q;
        while (p && p->end <= mix) p = p->next;
        if (p) plays[count++] = p;
    }
    if (!count) {
        if (write) block->free = 1;
        return 0;
    }
    auto smallestStart = [&] {
        uint64_t least = kBeyond;
        for (int i = 0; i < count; ++i) least = std::min<uint64_t>(least, plays[i]->start);
        return least;
    };
    uint64_t first = smallestStart();
    // Positions are widened to 64 bits here, so adding a block length near the 32-bit limit cannot
    // wrap.
    uint64_t pos = mix;
    uint32_t remaining = s->blockLength;
    uint8_t* out = block->samples;
    while (remaining > 0) {
        if (pos < first) {
            auto n = static_cast<uint32_t>(std::min<uint64_t>(first - pos, remaining));
            std::memset(out, 128, n);
            out += n;
            pos += n;
            remaining -= n;
            continue;
        }
        uint64_t runEnd = pos + remaining;
        const uint8_t* sources[kMixerChannels];
        int n = 0;
        for (int i = 0; i < count; ++i) {
            MixerChannel* p = plays[i];
            if (p->start > pos) {
                runEnd = std::min<uint64_t>(runEnd, p->start);
                continue;
            }
            runEnd = std::min<uint64_t>(runEnd, p->end);
            uint64_t offset = pos - p->start;
            if (p->params.loops != 0) {
                offset %= p->length;
                // A looped play also ends the run where its samples wrap. For a length of 500 and
                // a start of 0, position 1200 gives offset 200 and a run up to 1500 at most.
                runEnd = std::min<uint64_t>(runEnd, pos + p->length - offset);
            }
            sources[n++] = p->data + offset;
        }
        auto length = static_cast<uint32_t>(runEnd - pos);
        cmix(out, sources, n, static_cast<uint16_t>(length));
        out += length;
        pos = runEnd;
        remaining -= length;
        int kept = 0;
        // Moves each channel on to its next play once the current one ends at pos, so plays can
        // follow each other without a gap inside one block. Channels with nothing left drop out.
        for (int i = 0; i < count; ++i) {
            MixerChannel* p = plays[i];
            while (p && p->end <= pos) p = p->next;
            if (p) plays[kept++] = p;
        }
        count = kept;
        first = smallestStart();
    }
    block->position = mix;
    // The stream advances by a full block even if its tail is silence.
    s->mixPosition = mix + s->blockLength;
    if (write) {
        // The block is linked before it is written, because WriteBlock unlinks it when the device
        // refuses it.
        Append(block);
        WriteBlock(s, block);
    }
    return 1;
}

uint32_t MixerGetPosition(HWAVEOUT device, int fromDevice) {
    MixerSession* s = MixerState().active;
    if (!s) return 0;
    // After a reset the device counts from 0 again, and the correction maps its count back to the
    // stream. A failed query counts as 0 bytes.
    if (fromDevice) {
        MMTIME t{};
        t.wType = TIME_BYTES;
        DWORD bytes = 0;
        if (device && waveOutGetPosition(device, &t, sizeof t) == MMSYSERR_NOERROR) bytes = t.u.cb;
        return s->correctionAdds ? bytes + s->correction : bytes - s->correction;
    }
    uint64_t ms = GetTickCount() - s->clockBase;
    auto p = static_cast<uint32_t>(ms * s->format.wf.nAvgBytesPerSec / 1000);
    // With two-byte frames an odd byte count would point between left and right, so it is rounded
    // down.
    if (s->format.wf.nBlockAlign > 1 && (p & 1)) --p;
    return p;
}

void MixerSetPosition(uint32_t position) {
    MixerSession* s = MixerState().active;
    if (!s) return;
    DWORD device = 0;
    MMTIME t{};
    t.wType = TIME_BYTES;
    if (s->device && waveOutGetPosition(s->device, &t, sizeof t) == MMSYSERR_NOERROR)
        device = t.u.cb;
    // The difference is kept as a size and a direction: position 3000 with the device at 5000
    // stores 2000, to be subtracted.
    s->correctionAdds = position > device;
    s->correction = position > device ? position - device : device - position;
    s->clockBase = GetTickCount() -
                   static_cast<uint32_t>(uint64_t{position} * 1000 / s->format.wf.nAvgBytesPerSec);
    s->mixPosition = position;
}

void MixerWriteFreeBlocks() {
    MixerSession* s = MixerState().active;
    if (!s) return;
    while (MixerBlock* b = TakeFreeBlock(s)) {
        // A refused block ends the round, so that a device that refuses every block cannot
        // hold the program here.
        if (!MixerFillBlock(b, 1) || b->free) break;
    }
}

int MixerOutputBusy() {
    for (MixerBlock* b : MixerState().blocks)
        if (b && !(b->free && (HeaderFlags(b) & WHDR_DONE))) return 1;
    return 0;
}

int MixerAnyInFlight() {
    return MixerState().flightHead != nullptr;
}

int MixerRemixReset(uint32_t position, MixerChannel*) {
    MixerSession* s = MixerState().active;
    if (!s) return 1;
    // The device is reset before the blocks it holds are mixed again, so that no block is
    // changed while the device may be playing it.
    uint32_t played = MixerGetPosition(s->device, s->goodWavePos);
    waveOutReset(s->device);
    MixerSetPosition(played);
    // MixerSetPosition has just put the mix position at the played one, so the requested position
    // has to be set after it.
    s->mixPosition = position;
    EmptyFlight();
    while (MixerBlock* b = TakeFreeBlock(s)) {
        if (!MixerFillBlock(b, 0)) {
            b->free = 1;
            break;
        }
        Append(b);
    }
    // The device is held while the blocks are written, so that playback starts with the ring
    // filled.
    waveOutPause(s->device);
    for (MixerBlock* b = MixerState().flightHead; b;) {
        // WriteBlock clears b->next when the block is refused, so the successor is read
        // beforehand.
        MixerBlock* next = b->next;
        WriteBlock(s, b);
        b = next;
    }
    waveOutRestart(s->device);
    return 1;
}

// Leaves the blocks in flight alone and moves the play to the mix position, keeping its duration.
// With the mix position at 40960, a play of 30000..35000 becomes 40960..45960. Without a play it
// only pumps.
int MixerRemixNoReset(uint32_t, MixerChannel* play) {
    MixerSession* s = MixerState().active;
    if (s && play) {
        uint64_t length = uint64_t{play->end} - play->start;
        play->start = s->mixPosition;
        // A finite play stays finite: its end saturates rather than wrapping.
        if (play->end != kMixerForever)
            play->end =
                static_cast<uint32_t>(std::min<uint64_t>(play->start + length, kMixerLastEnd));
    }
    MixerPump();
    return 1;
}

void MixerPump() {
    MixerModule& m = MixerState();
    MixerSession* s = m.active;
    m.current = s;
    if (!s) return;
    // Blocks are taken back first so that the same round can refill them.
    Reclaim();
    Retire(s);
    MixerWriteFreeBlocks();
}

LRESULT CALLBACK MixerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MixerModule& m = MixerState();
    switch (message) {
    case MM_WOM_DONE:
        MixerPump();
        if (MixerOutputBusy()) {
            // Setting the timer again under the same id replaces it, so repeated messages do not
            // add timers.
            SetTimer(window, kMixerTimer, 2000, nullptr);
            m.timerRunning = true;
        } else {
            m.donePosted = false;
        }
        return 0;
    case WM_TIMER:
        MixerPump();
        if (!MixerOutputBusy()) {
            KillTimer(window, kMixerTimer);
            m.timerRunning = m.donePosted = false;
        }
        return 0;
    case WM_DESTROY:
        if (m.timerRunning) KillTimer(window, kMixerTimer);
        m.timerRunning = m.donePosted = false;
        return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

int MixerActivate(HMIXSESSION session, BOOL activate) {
    if (!MixerCheckSession(session)) return kMixerBadParam;
    MixerModule& m = MixerState();
    if (!activate) {
        if (session->active) {
            // The position is saved while the device is open and the session still active; the
            // next activation resumes the stream from it.
            session->mixPosition = MixerGetPosition(session->device, session->goodWavePos);
            if (session->device) MixerCloseDevice(session);
        }
        session->active = 0;
        if (m.active == session) m.active = nullptr;
        return kMixerOk;
    }
    if (m.active) return m.active == session ? kMixerOk : kMixerBadState;
    // Stops a sound started through sndPlaySound, which could be holding the device.
    sndPlaySound(nullptr, 0);
    if (!session->device) {
        HWND window = CreateWindowEx(0, kMixerClass, "", WS_DISABLED, 0, 0, 0, 0, nullptr, nullptr,
                                     m.instance, nullptr);
        if (!window) {
            MixerMessage(MB_ICONWARNING, "Failed to create callback window.");
            return 1;
        }
        UINT number = session->deviceNumber < 0 ? WAVE_MAPPER : UINT(session->deviceNumber);
        HWAVEOUT device = nullptr;
        MMRESULT error =
            waveOutOpen(&device, number, reinterpret_cast<LPCWAVEFORMATEX>(&session->format), 0, 0,
                        CALLBACK_NULL);
        if (error) {
            DestroyWindow(window);
            return static_cast<int>(error);
        }
        session->window = window;
        session->device = device;
        if (!AllocateBlocks(session)) {
            waveOutClose(device);
            DestroyWindow(window);
            session->window = nullptr;
            session->device = nullptr;
            return 1;
        }
    }
    session->active = 1;
    // The session has to be active before the next two calls, since both work on m.active and
    // return at once without it.
    m.active = session;
    MixerSetPosition(session->mixPosition);
    MixerWriteFreeBlocks();
    return kMixerOk;
}

void MixerCloseDevice(MixerSession* s) {
    MixerModule& m = MixerState();
    uint32_t played = MixerGetPosition(s->device, s->goodWavePos);
    // The reset makes the driver hand back its blocks, which have to be returned before they can
    // be unprepared and the device closed.
    waveOutReset(s->device);
    MixerSetPosition(played);
    WaitIdle(1000);
    EmptyFlight();
    FreeBlocks(s, 1);
    waveOutClose(s->device);
    // WM_DESTROY arrives during this call and stops the timer if timerRunning is still set, so the
    // flags are cleared only afterwards.
    DestroyWindow(s->window);
    s->device = nullptr;
    s->window = nullptr;
    m.donePosted = m.timerRunning = false;
}
