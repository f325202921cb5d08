#include "platform/video/VideoPicture.h"

#include "platform/events/Event.h"

namespace platform {

VideoPicture::VideoPicture(std::shared_ptr<VideoStream> stream, float width, float height)
    : Image(stream ? stream->texture() : nullptr), stream_(std::move(stream)), width_(width), height_(height) {
    fitTexture();
    // A stream on frame time moves with the frames its picture is shown in; a stream still
    // opening its file brings its texture later.
    if (stream_ && (stream_->followsFrames() || !texture()))
        addEventListener(Event::ENTER_FRAME, [this](Event& e) {
            if (!stream_) return;
            if (auto* f = e.as<EnterFrameEvent>(); f && stream_->followsFrames()) stream_->advanceFrame(f->passedTime());
            if (!texture() && stream_ && stream_->texture()) {
                setTexture(stream_->texture());
                fitTexture();
            }
        });
}

void VideoPicture::fitTexture() {
    if (texture() && texture()->width() > 0 && texture()->height() > 0) {
        setScaleX(width_ / texture()->width());
        setScaleY(height_ / texture()->height());
    }
}

Rect VideoPicture::localBounds() const {
    if (texture()) return Image::localBounds();
    return Rect{0, 0, width_, height_};
}

void VideoPicture::dispose() {
    stream_.reset();
    Image::dispose();
}

}  // namespace platform
