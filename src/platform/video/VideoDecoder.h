#pragma once
// Reads a video file with its sound: pictures as RGBA (opaque, so premultiplied as they
// are) and sound in the mixer's format, in file order. Not thread-safe: one thread uses it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioResampler;

class VideoDecoder {
public:
    struct Picture {
        double time = 0;  // seconds
        std::vector<std::uint8_t> rgba;
    };
    enum class Item { Picture, Sound, End };

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False with a reason for a missing file or one without a decodable picture stream.
    bool open(const std::string& path, std::string& error);
    int width() const { return width_; }
    int height() const { return height_; }
    // Seconds; 0 when the file does not say.
    double duration() const { return duration_; }
    double frameRate() const { return frameRate_; }
    bool hasSound() const;

    // Decodes until a picture or some sound is ready. A broken stream ends early (End).
    Item next(Picture& picture, std::vector<std::int16_t>& sound, double& soundTime);
    // Back to the key frame at or before `seconds`; false when the file cannot seek.
    bool seek(double seconds);

private:
    struct Context;
    std::unique_ptr<Context> c_;
    int width_ = 0;
    int height_ = 0;
    double duration_ = 0;
    double frameRate_ = 0;
};

}  // namespace platform
