#pragma once
// A picture that differs per language: loaded from the external asset folder's
// locale/<language>/pics/ by its own small asset queue. The container stays empty
// until the picture is in, and for good when it cannot be found.
#include <memory>
#include <string>

#include "platform/assets/AssetStore.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"

class LocalizedQB : public platform::Sprite {
public:
    explicit LocalizedQB(std::string name);
    ~LocalizedQB() override;

    std::string textureName;
    std::shared_ptr<platform::Texture> texture;
    std::shared_ptr<platform::Image> image;

    // The file the picture is read from for the current language.
    static std::string picturePath(const std::string& name);

    void dispose() override;

private:
    std::unique_ptr<platform::AssetStore> queue_;
};
