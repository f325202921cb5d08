/*
 * Wraps one libswresample context that carries state from frame to frame. A successful open fixes
 * the input format, then convert appends each frame's output to the caller's vector. Frames must
 * arrive in stream order, with a null one last to drain the tail.
 */
#include "platform/audio/AudioResampler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "platform/audio/AudioDevice.h"

namespace platform {

AudioResampler::~AudioResampler() { swr_free(&swr_); }

bool AudioResampler::open(const AVCodecContext* decoder, std::string& error) {
    // Reopening discards the previous converter along with samples it still held.
    swr_free(&swr_);
    AVChannelLayout in;
    if (decoder->ch_layout.nb_channels > 0)
        av_channel_layout_copy(&in, &decoder->ch_layout);
    else
        av_channel_layout_default(&in, 1);
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    int rc = swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_S16, AudioDevice::SAMPLE_RATE, &in, decoder->sample_fmt,
                                 decoder->sample_rate > 0 ? decoder->sample_rate : AudioDevice::SAMPLE_RATE, 0,
                                 nullptr);
    av_channel_layout_uninit(&in);
    if (rc < 0 || !swr_ || swr_init(swr_) < 0) {
        error = "no audio converter for this stream";
        // Leaves the pointer null, so convert after a failed open does nothing.
        swr_free(&swr_);
        return false;
    }
    return true;
}

void AudioResampler::convert(const AVFrame* frame, std::vector<std::int16_t>& out) {
    if (!swr_) return;
    int inSamples = frame ? frame->nb_samples : 0;
    // An upper bound that includes samples buffered by earlier calls.
    int room = swr_get_out_samples(swr_, inSamples);
    if (room <= 0) return;
    std::size_t at = out.size();
    out.resize(at + std::size_t(room) * AudioDevice::CHANNELS);
    auto* dst = reinterpret_cast<std::uint8_t*>(out.data() + at);
    int got = swr_convert(swr_, &dst, room, frame ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr,
                          inSamples);
    // Trims the unused room: 941 frames got of 1000 keep 1882 values; an error restores the old
    // size.
    out.resize(at + std::size_t(got > 0 ? got : 0) * AudioDevice::CHANNELS);
}

}  // namespace platform
