// Video files through libavformat, libavcodec, libswscale and libswresample. Every read goes
// through our own I/O callbacks over a file or a memory block, so no protocol is ever used.
#include "video_decoder.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "win/mci.h"

namespace winlayer {

namespace {

// Decodes a video file or memory block into a queue of frames and a buffer of 16-bit sound, both
// of which the caller draws from at its own pace. openWith builds the libav contexts over a Source
// and decodes a first frame. After that VideoDecodeNext reads packets until a frame joins ahead,
// gathering sound on the way; VideoAdvance moves the front frame to current, and VideoScaleFrame
// converts current to 32-bit pixels. ended stops further reading, while frames still held by the
// codec can come out.
constexpr int kIoBufferSize = 32 * 1024;
// A decoder that reads this many packets without a frame has stopped decoding.
constexpr int kMaxPacketsPerFrame = 4096;
constexpr int64_t kProbeBytes = 1 << 20;
// With this many queued, VideoDecodeNext returns false without the file having ended, so a caller
// that takes false as the end must keep fewer.
constexpr size_t kMaxFramesAhead = 64;
// Sound not yet taken beyond this many samples (ten seconds at the highest rate) is dropped.
constexpr size_t kMaxSoundSamples = 192000 * 2 * 10;

struct Source {
    FILE* file = nullptr;
    const uint8_t* data = nullptr;
    size_t size = 0, position = 0;
};

int readSource(void* opaque, uint8_t* buffer, int size) {
    auto* s = static_cast<Source*>(opaque);
    if (size <= 0) return 0;
    size_t n;
    if (s->file) {
        n = std::fread(buffer, 1, static_cast<size_t>(size), s->file);
    } else {
        n = std::min(static_cast<size_t>(size), s->size - s->position);
        if (n) std::copy_n(s->data + s->position, n, buffer);
        s->position += n;
    }
    return n ? static_cast<int>(n) : AVERROR_EOF;
}

int64_t seekSource(void* opaque, int64_t offset, int whence) {
    auto* s = static_cast<Source*>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (s->file) {
        // A question about the size must not move the position, hence the return to here.
        if (whence == AVSEEK_SIZE) {
            long here = std::ftell(s->file);
            if (std::fseek(s->file, 0, SEEK_END) != 0) return -1;
            long end = std::ftell(s->file);
            std::fseek(s->file, here, SEEK_SET);
            return end;
        }
        if (std::fseek(s->file, static_cast<long>(offset), whence) != 0) return -1;
        return std::ftell(s->file);
    }
    int64_t base = 0;
    switch (whence) {
    case AVSEEK_SIZE: return static_cast<int64_t>(s->size);
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<int64_t>(s->position); break;
    case SEEK_END: base = static_cast<int64_t>(s->size); break;
    default: return -1;
    }
    // Testing offset against base first keeps the result from going below 0. A seek to the end
    // itself is allowed; the next read then reports the end.
    if (offset < -base || base + offset > static_cast<int64_t>(s->size)) return -1;
    s->position = static_cast<size_t>(base + offset);
    return base + offset;
}

void quietLog() {
    static bool done = false;
    if (!done) av_log_set_level(AV_LOG_ERROR);
    done = true;
}

} // namespace

struct VideoDecoder {
    Source source;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoStream = -1, audioStream = -1;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* scratch = nullptr;
    AVFrame* current = nullptr;
    std::deque<AVFrame*> ahead;
    bool ended = false;
    std::vector<int16_t> sound;
    VideoInfo info;

    // Also clears up a decoder that openWith left half built, as the libav free functions accept
    // null.
    ~VideoDecoder() {
        for (AVFrame* f : ahead) av_frame_free(&f);
        av_frame_free(&current);
        av_frame_free(&scratch);
        av_packet_free(&packet);
        swr_free(&resampler);
        sws_freeContext(scaler);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
        // AVFMT_FLAG_CUSTOM_IO leaves io for us to free. The buffer is taken from io because
        // libavformat may have replaced the one allocated in openWith.
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
        if (source.file) std::fclose(source.file);
    }
};

namespace {

AVCodecContext* openCodec(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) return nullptr;
    context->thread_count = 1;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
        avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

bool frameFits(const AVFrame* f) {
    return f->width > 0 && f->height > 0 && f->width <= kMciMaxFrameWidth &&
           f->height <= kMciMaxFrameHeight;
}

// The stream's frame rate when it is a sensible one.
bool rateOf(const AVStream* stream, int& num, int& den) {
    for (AVRational r : {stream->avg_frame_rate, stream->r_frame_rate}) {
        if (r.num <= 0 || r.den <= 0) continue;
        // Compares by multiplication, so no fraction is rounded: 30000/1001 passes the lower bound
        // of one frame a second as 30000 is not below 1001, while 1/2 is refused. A rate that
        // fails leaves r_frame_rate to be tried after the average.
        if (static_cast<int64_t>(r.num) < r.den ||
            static_cast<int64_t>(r.num) > int64_t{kMciMaxFrameRate} * r.den)
            continue;
        num = r.num;
        den = r.den;
        return true;
    }
    return false;
}

// Sound in 16-bit interleaved samples at the stream's rate, one or two channels.
bool openSound(VideoDecoder& v) {
    int index = av_find_best_stream(v.format, AVMEDIA_TYPE_AUDIO, -1, v.videoStream, nullptr, 0);
    if (index < 0) return false;
    const AVStream* stream = v.format->streams[index];
    int rate = stream->codecpar->sample_rate;
    int channels = stream->codecpar->ch_layout.nb_channels;
    if (rate < 1000 || rate > 192000 || channels < 1 || channels > 64) return false;
    v.audio = openCodec(stream);
    if (!v.audio) return false;
    AVChannelLayout out;
    av_channel_layout_default(&out, channels == 1 ? 1 : 2);
    if (swr_alloc_set_opts2(&v.resampler, &out, AV_SAMPLE_FMT_S16, rate, &v.audio->ch_layout,
                            v.audio->sample_fmt, rate, 0, nullptr) < 0 ||
        swr_init(v.resampler) < 0) {
        // Both pointers go back to null and audioStream stays -1, so VideoDecodeNext passes over
        // the sound packets and the video plays silent.
        swr_free(&v.resampler);
        avcodec_free_context(&v.audio);
        return false;
    }
    v.audioStream = index;
    v.info.sampleRate = rate;
    v.info.channels = out.nb_channels;
    return true;
}

void appendSound(VideoDecoder& v, const AVFrame* f) {
    std::vector<int16_t>& sound = v.sound;
    if (f->nb_samples <= 0 || f->sample_rate != v.info.sampleRate) return;
    if (sound.size() > kMaxSoundSamples) return;
    // An upper bound per channel. The buffer grows by it, then shrinks to what swr_convert wrote:
    // in stereo, room 1100 and got 1024 add 2200 entries and leave 2048. A failed conversion
    // leaves none.
    int room = swr_get_out_samples(v.resampler, f->nb_samples);
    if (room <= 0) return;
    size_t start = sound.size();
    sound.resize(start + static_cast<size_t>(room) * v.info.channels);
    auto* out = reinterpret_cast<uint8_t*>(sound.data() + start);
    int got = swr_convert(v.resampler, &out, room, const_cast<const uint8_t**>(f->extended_data),
                          f->nb_samples);
    sound.resize(start + static_cast<size_t>(std::max(got, 0)) * v.info.channels);
}

void drainSound(VideoDecoder& v) {
    // One packet may hold several frames, and the codec may refuse the next packet until they are
    // taken.
    while (avcodec_receive_frame(v.audio, v.scratch) == 0) {
        appendSound(v, v.scratch);
        av_frame_unref(v.scratch);
    }
}

// A decoded video frame into the queue ahead; false when there is none yet.
bool receiveVideo(VideoDecoder& v) {
    if (avcodec_receive_frame(v.video, v.scratch) != 0) return false;
    // A stream can change its size midway. A frame out of bounds ends the decoding, but frames
    // already queued stay.
    if (!frameFits(v.scratch)) {
        av_frame_unref(v.scratch);
        v.ended = true;
        return false;
    }
    AVFrame* frame = av_frame_alloc();
    if (!frame) {
        v.ended = true;
        return false;
    }
    av_frame_move_ref(frame, v.scratch);
    v.ahead.push_back(frame);
    return true;
}

// Takes over v, so each early return destroys the decoder with whatever it holds by then. error is
// set ahead of a group of steps: out of memory while allocating, invalid file from the first
// parsing on.
VideoDecoder* openWith(std::unique_ptr<VideoDecoder> v, unsigned& error) {
    quietLog();
    error = MCIERR_OUT_OF_MEMORY;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) return nullptr;
    // io keeps the address of v->source, so the decoder must stay where it is on the heap. Once
    // this succeeds, buffer belongs to io.
    v->io =
        avio_alloc_context(buffer, kIoBufferSize, 0, &v->source, readSource, nullptr, seekSource);
    if (!v->io) {
        av_free(buffer);
        return nullptr;
    }
    v->format = avformat_alloc_context();
    v->packet = av_packet_alloc();
    v->scratch = av_frame_alloc();
    if (!v->format || !v->packet || !v->scratch) return nullptr;
    v->format->pb = v->io;
    v->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    v->format->probesize = kProbeBytes;
    error = MCIERR_INVALID_FILE;
    // On failure this frees the context and sets format to null, so the destructor does not free
    // it again.
    if (avformat_open_input(&v->format, nullptr, nullptr, nullptr) < 0) return nullptr;
    if (avformat_find_stream_info(v->format, nullptr) < 0) return nullptr;
    v->videoStream = av_find_best_stream(v->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v->videoStream < 0) return nullptr;
    const AVStream* stream = v->format->streams[v->videoStream];
    const AVCodecParameters* p = stream->codecpar;
    if (p->width <= 0 || p->height <= 0 || p->width > kMciMaxFrameWidth ||
        p->height > kMciMaxFrameHeight)
        return nullptr;
    if (!rateOf(stream, v->info.rateNum, v->info.rateDen)) return nullptr;
    v->video = openCodec(stream);
    if (!v->video) return nullptr;
    // The result is ignored: a video with no usable sound still opens.
    openSound(*v);
    // Proves that the video decodes, gives the true frame size for info, and leaves frame 0 in the
    // queue for the first VideoAdvance.
    if (!VideoDecodeNext(v.get())) return nullptr;
    v->info.width = v->ahead.front()->width;
    v->info.height = v->ahead.front()->height;
    error = 0;
    return v.release();
}

} // namespace

VideoDecoder* VideoOpenFile(const std::string& hostPath, unsigned& error) {
    auto v = std::make_unique<VideoDecoder>();
    v->source.file = std::fopen(hostPath.c_str(), "rb");
    if (!v->source.file) {
        error = MCIERR_FILE_NOT_FOUND;
        return nullptr;
    }
    return openWith(std::move(v), error);
}

// data is read in place and must outlive the decoder.
VideoDecoder* VideoOpenMemory(const uint8_t* data, size_t size, unsigned& error) {
    auto v = std::make_unique<VideoDecoder>();
    v->source.data = data;
    v->source.size = size;
    return openWith(std::move(v), error);
}

void VideoClose(VideoDecoder* video) {
    delete video;
}

const VideoInfo& VideoGetInfo(const VideoDecoder* video) {
    return video->info;
}

bool VideoDecodeNext(VideoDecoder* v) {
    if (v->ahead.size() >= kMaxFramesAhead) return false;
    for (int packets = 0; !v->ended && packets < kMaxPacketsPerFrame; ++packets) {
        // The codec is asked before it is fed, as one packet may give no frame or several; it
        // takes a new packet once it has none to give.
        if (receiveVideo(*v)) return true;
        if (v->ended) break;
        int read = av_read_frame(v->format, v->packet);
        if (read < 0) {
            // The end of the file: what the decoder still holds comes out after a flush.
            avcodec_send_packet(v->video, nullptr);
            // Later calls skip the loop and take one held frame each from the codec until none is
            // left.
            v->ended = true;
            return receiveVideo(*v);
        }
        if (v->packet->stream_index == v->videoStream) {
            avcodec_send_packet(v->video, v->packet);
        } else if (v->packet->stream_index == v->audioStream) {
            if (avcodec_send_packet(v->audio, v->packet) == 0) drainSound(*v);
        }
        av_packet_unref(v->packet);
    }
    // If ended is still false, the packet budget ran out, which counts as the end.
    if (!v->ended) v->ended = true;
    return receiveVideo(*v);
}

// Hands over the sound gathered so far and leaves the buffer empty, which also lets appendSound
// accept more after its limit.
std::vector<int16_t> VideoTakeSound(VideoDecoder* video) {
    return std::exchange(video->sound, {});
}

size_t VideoFramesAhead(const VideoDecoder* video) {
    return video->ahead.size();
}

bool VideoAdvance(VideoDecoder* v) {
    if (v->ahead.empty()) return false;
    // The front frame passes from the queue to current, so the destructor frees it once. With an
    // empty queue the old frame stays current.
    av_frame_free(&v->current);
    v->current = v->ahead.front();
    v->ahead.pop_front();
    return true;
}

bool VideoScaleFrame(VideoDecoder* v, int width, int height, std::vector<uint32_t>& pixels) {
    const AVFrame* f = v->current;
    if (!f || width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
    v->scaler = sws_getCachedContext(v->scaler, f->width, f->height,
                                     static_cast<AVPixelFormat>(f->format), width, height,
                                     AV_PIX_FMT_BGR0, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!v->scaler) return false;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pixels.data()), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    if (sws_scale(v->scaler, f->data, f->linesize, 0, f->height, planes, strides) <= 0)
        return false;
    // BGR0 lies in memory as blue, green, red and a filler byte, so a pixel reads as 0x00RRGGBB on
    // a little-endian machine; the mask clears the filler.
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return true;
}

} // namespace winlayer
