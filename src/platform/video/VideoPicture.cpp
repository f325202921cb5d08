#include "platform/video/VideoPicture.h"

#include "platform/events/Event.h"

namespace platform {

VideoPicture::VideoPicture(std::shared_ptr<VideoStream> stream, float width, float height)
    : Image(stream ? stream->texture() : nullptr), stream_(std::move(stream)) {
    if (texture() && texture()->width() > 0 && texture()->height() > 0) {
        setScaleX(width / texture()->width());
        setScaleY(height / texture()->height());
    }
    // A stream on frame time moves with the frames its picture is shown in.
    if (stream_ && stream_->followsFrames())
        addEventListener(Event::ENTER_FRAME, [this](Event& e) {
            if (auto* f = e.as<EnterFrameEvent>(); f && stream_) stream_->advanceFrame(f->passedTime());
        });
}

void VideoPicture::dispose() {
    stream_.reset();
    Image::dispose();
}

}  // namespace platform
