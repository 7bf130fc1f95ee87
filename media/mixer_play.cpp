// Queueing plays on the channels and placing them in the stream.
#include <algorithm>

#include "media/mixer_output.h"
#include "media/mixer_session.h"
#include "win/win32.h"

namespace {

int PickChannel(MixerSession* s) {
    int best = 0;
    for (int ch = 0; ch < kMixerChannels; ++ch) {
        if (s->queues[ch] == kMixerClosed) continue;
        if (!s->queues[best]) break;
        if (s->stamps[ch] < s->stamps[best]) best = ch;
    }
    return best;
}

// Closed channels count as idle here, and plays still in the pending list are not considered.
bool AllChannelsIdle(MixerSession* s) {
    return std::all_of(std::begin(s->queues), std::end(s->queues),
                       [](MixerChannel* q) { return !q || q == kMixerClosed; });
}

// Places the pending plays on their channels in the order they were handed in; the last placed
// play, and whether a remix is due.
MixerChannel* PlacePending(MixerSession* s, uint32_t played, bool* remix) {
    MixerChannel* last = nullptr;
    // s->pending is the last record of a ring and its next is the first. Clearing that link turns
    // the ring into a plain list in hand-in order.
    MixerChannel* p = s->pending->next;
    s->pending->next = nullptr;
    s->pending = nullptr;
    while (p) {
        MixerChannel* next = p->next;
        p->next = nullptr;
        int ch = p->params.channel;
        uint32_t mix = s->mixPosition;
        bool now = p->params.flags & kMixPlayNow;
        if (s->queues[ch] == kMixerClosed) {
            MixerReturnRecord(p); // its channel was closed while it waited
        } else if (p->params.flags & kMixPlayClear) {
            MixerDropQueue(s, ch);
            s->queues[ch] = p;
            p->start = now ? played : mix;
            // Blocks in flight may still hold the sound of the dropped queue, so they have to be
            // mixed again.
            if (MixerAnyInFlight()) *remix = true;
        } else {
            MixerChannel** link = &s->queues[ch];
            MixerChannel* behind = nullptr;
            while (*link) {
                behind = *link;
                link = &behind->next;
            }
            if (behind)
                p->start = now ? behind->end : std::max(behind->end, mix);
            else
                p->start = now ? played : mix;
            *link = p;
            // Blocks up to the mix position are already filled without this play, so its beginning
            // would be lost without a remix.
            if (p->start < mix) *remix = true;
        }
        // For a closed channel the record is already back in the pool and must not be touched.
        if (s->queues[ch] != kMixerClosed) {
            p->end = MixerPlayEnd(p->start, p->length, p->params.loops);
            last = p;
        }
        p = next;
    }
    return last;
}

} // namespace

// Copies the request into a pool record and adds it to the pending ring; unless it is only to be
// queued, the whole ring is then placed against a single played position. The samples are not
// copied, so the wave's data has to stay valid while the play is queued.
int MixerPlay(MixerPlayParams* params) {
    if (!params) {
        MixerMessage(MB_ICONWARNING, "NULL parameters pointer passed to MixerPlay!");
        return kMixerBadParam;
    }
    MixerSession* s = params->session;
    if (!MixerCheckSession(s)) {
        MixerMessage(MB_ICONWARNING, "Invalid session handle passed to MixerPlay");
        return kMixerBadParam;
    }
    if (!params->wave) {
        MixerMessage(MB_ICONWARNING, "NULL wave pointer passed to MixerPlay!");
        return kMixerBadParam;
    }
    if (!s->active) {
        MixerMessage(MB_ICONWARNING,
                     "Wave device not allocated, call MixerActivate(hMixSession,TRUE)");
        return kMixerBadState;
    }
    if (!s->openChannels) {
        MixerMessage(MB_ICONWARNING, "You must open a channel before you can play a wave!");
        return kMixerBadParam;
    }
    // The choice is written back, so the caller finds the channel used in its own parameters.
    if (params->flags & kMixPlayLeastUsed) params->channel = PickChannel(s);
    int ch = params->channel;
    if (ch < 0 || ch >= kMixerChannels) return kMixerBadChannel;
    s->stamps[ch] = ++s->stampCounter;
    if (s->queues[ch] == kMixerClosed) return kMixerBadParam;
    MixerChannel* record = MixerTakeRecord();
    if (!record) return kMixerNoRecord;
    record->params = *params;
    record->wave = params->wave;
    record->length = params->wave->length;
    record->data = params->wave->data;
    if (s->pending) {
        // The new record goes between the last and the first and then becomes the last, which
        // keeps the hand-in order.
        record->next = s->pending->next;
        s->pending->next = record;
    } else {
        record->next = record;
    }
    s->pending = record;
    // These plays wait for a later call without the flag, which lets plays on several channels
    // start together.
    if (params->flags & kMixPlayQueueOnly) return kMixerOk;

    // With nothing queued or in flight the stream can restart at 0, which keeps the 32-bit
    // positions small.
    if (!MixerAnyInFlight() && AllChannelsIdle(s)) MixerSetPosition(0);
    uint32_t played = MixerGetPosition(s->device, s->goodWavePos);
    bool remix = false;
    MixerChannel* last = PlacePending(s, played, &remix);
    if (remix && last) {
        if (s->remix == MixerRemix::Reset)
            MixerRemixReset(last->start, last);
        else
            MixerRemixNoReset(last->start, last);
        return kMixerOk;
    }
    bool paused = !MixerAnyInFlight();
    // An idle device is held until the free blocks are written; a running one is left alone, since
    // a pause would be heard.
    if (paused) waveOutPause(s->device);
    MixerWriteFreeBlocks();
    if (paused) waveOutRestart(s->device);
    return kMixerOk;
}
