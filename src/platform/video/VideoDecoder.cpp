/*
 * Demuxes and decodes a video file through FFmpeg, handing out one picture or one piece of sound
 * per call. open() builds a fresh Context holding the demuxer, decoders and converters, and drops
 * it again on failure, so a null c_ means nothing is open. next() takes what the decoders have
 * ready and reads another packet only when they have nothing to give. seek() moves the demuxer and
 * empties the decoders, after which next() carries on from the new place, even if the end had been
 * reached.
 */
#include "platform/video/VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "platform/audio/AudioResampler.h"

namespace platform {

// Owns every FFmpeg object of one open file. The free functions accept null, so a Context that
// open() gave up on halfway is released the same way as a full one.
struct VideoDecoder::Context {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    SwsContext* sws = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AudioResampler resampler;
    bool flushed = false;  // end of file reached, decoders drained
    double startTime = 0;  // of the file: times are counted from it
    ~Context() {
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }
};

namespace {

// Returns an opened decoder that the caller must free, or null when there is none for the stream
// or it will not open.
AVCodecContext* openCodec(AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    // One thread: the whole player stays under one core.
    if (c) c->thread_count = 1;
    if (!c || avcodec_parameters_to_context(c, stream->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
        avcodec_free_context(&c);
        return nullptr;
    }
    return c;
}

// Converts a timestamp in units of `base` to seconds; -1 stands for a missing one.
double seconds(int64_t ts, AVRational base) { return ts == AV_NOPTS_VALUE ? -1 : double(ts) * av_q2d(base); }

}  // namespace

VideoDecoder::VideoDecoder() = default;
// Defined here because unique_ptr needs the complete Context to delete it.
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::hasSound() const { return c_ && c_->audio; }

bool VideoDecoder::open(const std::string& path, std::string& error) {
    av_log_set_level(AV_LOG_ERROR);
    c_ = std::make_unique<Context>();
    if (avformat_open_input(&c_->format, path.c_str(), nullptr, nullptr) < 0) {
        c_.reset();
        error = "cannot open the file";
        return false;
    }
    if (avformat_find_stream_info(c_->format, nullptr) < 0) {
        c_.reset();
        error = "unreadable video file";
        return false;
    }
    c_->videoStream = av_find_best_stream(c_->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (c_->videoStream < 0 || !(c_->video = openCodec(c_->format->streams[c_->videoStream]))) {
        c_.reset();
        error = "no picture stream that can be decoded";
        return false;
    }
    width_ = c_->video->width;
    height_ = c_->video->height;
    // The upper limit bounds the RGBA buffer of a picture: 8192 x 8192 x 4 bytes is 256 MiB.
    if (width_ <= 0 || height_ <= 0 || width_ > 8192 || height_ > 8192) {
        c_.reset();
        error = "bad picture size";
        return false;
    }
    // Accurate rounding keeps the converter off its fast path, which leaves the last
    // columns of a width that is no multiple of 8 (the stage's 1366) black.
    c_->sws = sws_getContext(width_, height_, c_->video->pix_fmt, width_, height_, AV_PIX_FMT_RGBA,
                             SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!c_->sws) {
        c_.reset();
        error = "no picture converter for this stream";
        return false;
    }
    // Passing the video stream as the related one prefers sound from the same program in files
    // that hold several.
    c_->audioStream = av_find_best_stream(c_->format, AVMEDIA_TYPE_AUDIO, -1, c_->videoStream, nullptr, 0);
    if (c_->audioStream >= 0) {
        c_->audio = openCodec(c_->format->streams[c_->audioStream]);
        std::string ignored;
        // A picture without its sound still plays.
        if (c_->audio && !c_->resampler.open(c_->audio, ignored)) avcodec_free_context(&c_->audio);
    }
    AVStream* vs = c_->format->streams[c_->videoStream];
    AVRational rate = av_guess_frame_rate(c_->format, vs, nullptr);
    // 25 frames a second stands in when the file gives no usable rate.
    frameRate_ = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    // The container's start and duration are in AV_TIME_BASE units, microseconds, unlike the
    // streams' timestamps, which use each stream's own time base.
    if (c_->format->start_time != AV_NOPTS_VALUE) c_->startTime = double(c_->format->start_time) / AV_TIME_BASE;
    duration_ = c_->format->duration > 0 ? double(c_->format->duration) / AV_TIME_BASE : 0;
    c_->packet = av_packet_alloc();
    c_->frame = av_frame_alloc();
    return true;
}

// Fills either `picture` or `sound` with `soundTime`, as the returned Item tells. The picture's
// buffer is reused from call to call if the caller passes the same object.
VideoDecoder::Item VideoDecoder::next(Picture& picture, std::vector<std::int16_t>& sound, double& soundTime) {
    if (!c_) return Item::End;
    AVFrame* f = c_->frame;
    for (;;) {
        // What the decoders already hold comes first.
        if (avcodec_receive_frame(c_->video, f) == 0) {
            int64_t ts = f->best_effort_timestamp;
            // In a file starting at 10 s, a frame stamped 10.5 s gets 0.5. A missing timestamp
            // comes out negative and is raised to 0 below.
            picture.time = seconds(ts, c_->format->streams[c_->videoStream]->time_base) - c_->startTime;
            if (picture.time < 0) picture.time = 0;
            picture.rgba.resize(std::size_t(width_) * height_ * 4);
            uint8_t* dst[4] = {picture.rgba.data(), nullptr, nullptr, nullptr};
            // Rows are packed without padding: a width of 1366 gives 5464 bytes a row.
            int stride[4] = {width_ * 4, 0, 0, 0};
            sws_scale(c_->sws, f->data, f->linesize, 0, height_, dst, stride);
            av_frame_unref(f);
            return Item::Picture;
        }
        if (c_->audio && avcodec_receive_frame(c_->audio, f) == 0) {
            // Not raised to 0 as the picture's time is, so it can be negative.
            soundTime =
                seconds(f->best_effort_timestamp, c_->format->streams[c_->audioStream]->time_base) - c_->startTime;
            sound.clear();
            c_->resampler.convert(f, sound);
            av_frame_unref(f);
            // The conversion may yield no samples for a frame; going on keeps the caller from
            // receiving an empty Sound.
            if (!sound.empty()) return Item::Sound;
            continue;
        }
        // Reached only when neither decoder had a frame left, so nothing drained is lost. Later
        // calls end here too until a seek() clears the flag.
        if (c_->flushed) return Item::End;
        int rc = av_read_frame(c_->format, c_->packet);
        if (rc < 0) {
            // End of file or a broken one: drain what the decoders hold, then end.
            avcodec_send_packet(c_->video, nullptr);
            if (c_->audio) avcodec_send_packet(c_->audio, nullptr);
            c_->flushed = true;
            continue;
        }
        // Neither decoder had output waiting above, so they can take input. Packets of other
        // streams, or of sound without a decoder, are dropped.
        if (c_->packet->stream_index == c_->videoStream)
            avcodec_send_packet(c_->video, c_->packet);
        else if (c_->audio && c_->packet->stream_index == c_->audioStream)
            avcodec_send_packet(c_->audio, c_->packet);
        // Each packet read holds a reference that must be released before the next read, whether
        // or not it was used.
        av_packet_unref(c_->packet);
    }
}

bool VideoDecoder::seek(double to) {
    if (!c_) return false;
    // Callers count from 0, the file from its start time: 2 s in a file starting at 0.5 s becomes
    // 2500000. Stream -1 below makes FFmpeg take the value in AV_TIME_BASE units.
    int64_t ts = int64_t((to + c_->startTime) * AV_TIME_BASE);
    if (av_seek_frame(c_->format, -1, ts, AVSEEK_FLAG_BACKWARD) < 0) return false;
    // Drops frames from the old position and also ends the drained state, in which a decoder would
    // refuse new packets.
    avcodec_flush_buffers(c_->video);
    if (c_->audio) avcodec_flush_buffers(c_->audio);
    c_->flushed = false;
    return true;
}

}  // namespace platform
