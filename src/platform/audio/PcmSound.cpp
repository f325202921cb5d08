/*
 * Decodes a sound file held in memory into one buffer of samples in the mixer's format and starts
 * playing instances over it. FFmpeg reads the bytes through two callbacks, each decoded frame
 * passes through the resampler into a vector, and fromSamples() takes that vector over. chunk()
 * wraps the buffer for the mixer without copying, and play() hands each instance a shared pointer
 * to the sound, so the samples outlive whatever is still sounding.
 */
#include "platform/audio/PcmSound.h"

#include <SDL_mixer.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioResampler.h"
#include "platform/audio/MixerChannel.h"

namespace platform {
namespace {

// The cursor that readMemory() and seekMemory() share. It does not own the bytes, and pos stays
// between 0 and size, so the subtraction in readMemory() cannot wrap.
struct MemoryReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
};

int readMemory(void* opaque, std::uint8_t* buf, int bufSize) {
    auto* r = static_cast<MemoryReader*>(opaque);
    std::size_t n = std::min(std::size_t(bufSize), r->size - r->pos);
    // FFmpeg expects an explicit end-of-file code here, not a count of 0.
    if (n == 0) return AVERROR_EOF;
    std::memcpy(buf, r->data + r->pos, n);
    r->pos += n;
    return int(n);
}

std::int64_t seekMemory(void* opaque, std::int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(opaque);
    // A size query, not a move: it answers with the total length and leaves pos alone.
    if (whence & AVSEEK_SIZE) return std::int64_t(r->size);
    std::int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = std::int64_t(r->pos); break;
    case SEEK_END: base = std::int64_t(r->size); break;
    default: return -1;
    }
    std::int64_t to = base + offset;
    // A target equal to size is allowed, and the next read then reports the end. A refused seek
    // leaves pos unchanged.
    if (to < 0 || to > std::int64_t(r->size)) return -1;
    r->pos = std::size_t(to);
    return to;
}

// Frees whatever of the decoder was made, however far opening got.
struct Decoding {
    AVIOContext* avio = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    ~Decoding() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        // With custom I/O, avformat_close_input() leaves the AVIOContext to the caller. Its buffer
        // is freed through the context because FFmpeg may have replaced the one first allocated.
        if (avio) av_freep(&avio->buffer);
        avio_context_free(&avio);
    }
};

}  // namespace

std::shared_ptr<PcmSound> PcmSound::decode(const std::uint8_t* data, std::size_t size, std::string& error) {
    if (!data || size == 0) {
        error = "empty sound file";
        return nullptr;
    }
    // Our own log lines say what failed; the decoder's notes would only be noise.
    av_log_set_level(AV_LOG_ERROR);
    MemoryReader reader{data, size};
    // Declared after reader, so it is destroyed first and the callbacks' cursor is still there
    // while the format closes.
    Decoding d;
    const int bufSize = 16384;
    auto* buf = static_cast<unsigned char*>(av_malloc(bufSize));
    d.avio = avio_alloc_context(buf, bufSize, 0, &reader, &readMemory, nullptr, &seekMemory);
    d.format = avformat_alloc_context();
    if (!d.avio || !d.format) {
        error = "out of memory";
        return nullptr;
    }
    d.format->pb = d.avio;
    d.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&d.format, nullptr, nullptr, nullptr) < 0) {
        error = "not a sound file";
        return nullptr;  // avformat_open_input freed the context
    }
    if (avformat_find_stream_info(d.format, nullptr) < 0) {
        error = "unreadable sound file";
        return nullptr;
    }
    const AVCodec* codec = nullptr;
    int stream = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) {
        error = "no audio in the file";
        return nullptr;
    }
    d.codec = avcodec_alloc_context3(codec);
    if (!d.codec || avcodec_parameters_to_context(d.codec, d.format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(d.codec, codec, nullptr) < 0) {
        error = "cannot open the audio decoder";
        return nullptr;
    }
    AudioResampler resampler;
    if (!resampler.open(d.codec, error)) return nullptr;
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    std::vector<std::int16_t> samples;
    // Takes every frame that is ready, since one packet can yield none or several. It runs after
    // each accepted packet, so the decoder's output does not pile up and block the next send.
    auto receive = [&] {
        while (avcodec_receive_frame(d.codec, d.frame) == 0) {
            resampler.convert(d.frame, samples);
            av_frame_unref(d.frame);
        }
    };
    while (av_read_frame(d.format, d.packet) >= 0) {
        // Packets of other streams, such as cover art, are passed over. A packet the decoder
        // refuses is skipped too, and decoding goes on with the next.
        if (d.packet->stream_index == stream && avcodec_send_packet(d.codec, d.packet) >= 0) receive();
        av_packet_unref(d.packet);
    }
    // A null packet tells the decoder that the input is over, so receive() can collect the frames
    // it still holds back. The resampler gets its closing call only after those have gone through.
    avcodec_send_packet(d.codec, nullptr);
    receive();
    resampler.convert(nullptr, samples);
    if (samples.empty()) {
        error = "the sound holds no samples";
        return nullptr;
    }
    return fromSamples(std::move(samples));
}

std::shared_ptr<PcmSound> PcmSound::fromSamples(std::vector<std::int16_t> samples) {
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<PcmSound> s(new PcmSound());
    // Whole frames only.
    samples.resize(samples.size() - samples.size() % AudioDevice::CHANNELS);
    s->samples_ = std::move(samples);
    return s;
}

PcmSound::~PcmSound() { delete chunk_; }

double PcmSound::lengthMs() const {
    return double(byteLength()) / AudioDevice::BYTES_PER_FRAME * 1000.0 / AudioDevice::SAMPLE_RATE;
}

// Made on first use and then shared by the instances. It points straight into samples_, so that
// vector must not be resized or replaced afterwards. An empty sound gives null.
Mix_Chunk* PcmSound::chunk() const {
    if (!chunk_ && !samples_.empty()) {
        // Our own chunk over our own buffer: the mixer neither copies nor frees it.
        chunk_ = new Mix_Chunk{0, reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(samples_.data())),
                               Uint32(byteLength()), MIX_MAX_VOLUME};
    }
    return chunk_;
}

std::shared_ptr<SoundChannel> PcmSound::play(double startMs, int repetitions, double volume, double pan) {
    // Rounded down to a whole frame before it becomes a byte offset; an offset inside a frame
    // would swap left and right or split a sample. 10.5 ms gives 463 frames, byte 1852.
    std::int64_t frame = std::int64_t(std::max(0.0, startMs) * AudioDevice::SAMPLE_RATE / 1000.0);
    auto channel = std::make_shared<MixerChannel>(shared_from_this(), frame * AudioDevice::BYTES_PER_FRAME,
                                                  repetitions, volume, pan);
    // The result can be ignored: when no channel took the sound, the end is posted for later, so a
    // caller can still set its end notice on the returned instance.
    channel->begin();
    return channel;
}

}  // namespace platform
