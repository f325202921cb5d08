#include "LocalizedQB.h"

#include <filesystem>

#include "Constants.h"
#include "Tracer.h"

std::string LocalizedQB::picturePath(const std::string& name) {
    const std::string base = Constants::EXTERNAL_STORAGE_URL + "locale/" + Constants::LANGUAGE + "/pics/" + name;
    std::error_code ec;
    // GPU-compressed pictures cannot be read here: the picture's PNG form stands in.
    if (std::filesystem::exists(platform::AssetStore::pathOfUrl(base + ".atf"), ec))
        Tracer::show("LocalizedQB: " + name + ".atf is not supported; reading " + name + ".png");
    return base + ".png";
}

LocalizedQB::LocalizedQB(std::string name) : textureName(std::move(name)) {
    queue_ = std::make_unique<platform::AssetStore>();
    queue_->setGpuUpload(true);
    const std::string path = picturePath(textureName);
    // Not every language has every picture: a missing one leaves the container empty
    // without a word.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(platform::AssetStore::pathOfUrl(path), ec)) return;
    queue_->enqueue(path);
    // The queue belongs to this picture and delivers nothing once it is gone.
    queue_->loadQueue([this](double ratio) {
        if (ratio < 1 || isDisposed() || !queue_) return;
        texture = queue_->getTexture(textureName);
        if (!texture) return;
        image = std::make_shared<platform::Image>(texture);
        image->setPosition(0, 0);
        addChild(image);
    });
}

LocalizedQB::~LocalizedQB() { queue_.reset(); }

void LocalizedQB::dispose() {
    queue_.reset();
    if (image) {
        image->removeFromParent(true);
        image.reset();
    }
    texture.reset();
    platform::Sprite::dispose();
}
