#pragma once
// Converts decoded audio frames of any layout, rate and sample format into the mixer's
// format (interleaved signed 16-bit stereo, 44100 Hz).
#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct SwrContext;

namespace platform {

class AudioResampler {
public:
    AudioResampler() = default;
    ~AudioResampler();
    AudioResampler(const AudioResampler&) = delete;
    AudioResampler& operator=(const AudioResampler&) = delete;

    // For the frames of an opened decoder; false with a reason.
    bool open(const AVCodecContext* decoder, std::string& error);
    // Appends the converted samples of `frame`; null flushes what the converter holds.
    void convert(const AVFrame* frame, std::vector<std::int16_t>& out);

private:
    SwrContext* swr_ = nullptr;
};

}  // namespace platform
