#pragma once
// The display of a video stream: its pictures stretched over a given size. A stream on
// frame time advances by the frames this picture spends on the stage. A stream still
// opening its file shows nothing until its texture comes.
#include <memory>

#include "platform/display/Image.h"
#include "platform/video/VideoStream.h"

namespace platform {

class VideoPicture : public Image {
public:
    // The stream must have been started (its texture exists once a file is open); a
    // stream whose file did not open shows nothing.
    VideoPicture(std::shared_ptr<VideoStream> stream, float width, float height);

    const std::shared_ptr<VideoStream>& stream() const { return stream_; }
    // Lets go of the stream.
    void dispose() override;

protected:
    // The given size already while the texture has yet to come.
    Rect localBounds() const override;

private:
    void fitTexture();
    std::shared_ptr<VideoStream> stream_;
    float width_ = 0, height_ = 0;
};

}  // namespace platform
