#include "platform/video/VideoPicture.h"

namespace platform {

VideoPicture::VideoPicture(std::shared_ptr<VideoStream> stream, float width, float height)
    : Image(stream ? stream->texture() : nullptr), stream_(std::move(stream)) {
    if (texture() && texture()->width() > 0 && texture()->height() > 0) {
        setScaleX(width / texture()->width());
        setScaleY(height / texture()->height());
    }
}

void VideoPicture::dispose() {
    stream_.reset();
    Image::dispose();
}

}  // namespace platform
