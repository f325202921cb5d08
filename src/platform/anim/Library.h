#pragma once
// A loaded animation library: image and movie symbols and the displays made of them.
// Loads run on a worker thread; the result arrives on the main thread between
// frames, never from inside load(). After dispose() every use raises std::logic_error.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/LibraryContent.h"

namespace platform {
class DisplayObject;
class Image;
}  // namespace platform

namespace platform::anim {

class Movie;

class Library : public std::enable_shared_from_this<Library> {
public:
    using Success = std::function<void(std::shared_ptr<Library>)>;
    using Failure = std::function<void(const std::string& reason)>;

    // A path or a "file://" URL. `contentScale`: screen pixels per stage unit; it picks the texture group.
    static void load(const std::string& pathOrUrl, float contentScale, Success onSuccess, Failure onFailure = nullptr);
    // Synchronous forms for tools and tests; null with a reason on failure.
    static std::shared_ptr<Library> loadNow(const std::string& pathOrUrl, float contentScale, std::string& error);
    static std::shared_ptr<Library> fromContent(LibraryContent content, std::string name = "");

    explicit Library(std::shared_ptr<const LibraryContent> content, std::string name);
    ~Library();

    const std::string& name() const { return name_; }
    double frameRate() const;

    // Errors (std::invalid_argument): an unknown name or a symbol of the wrong kind;
    // (std::length_error, logged): a symbol that would build more than one symbol may.
    std::shared_ptr<Movie> createMovie(const std::string& symbol) const;
    // A movie, or an image symbol's container (named, pivot at the origin, one image inside).
    std::shared_ptr<DisplayObject> createDisplay(const std::string& symbol) const;
    std::shared_ptr<Image> createImage(const std::string& symbol) const;
    std::shared_ptr<Texture> getImageTexture(const std::string& symbol) const;
    std::vector<std::string> imageSymbols() const;
    std::vector<std::string> movieSymbols() const;
    bool hasSymbol(const std::string& symbol) const;
    bool isImageSymbol(const std::string& symbol) const;
    bool isMovieSymbol(const std::string& symbol) const;

    // Releases the atlas textures; displays already made keep what they show.
    void dispose();
    bool isDisposed() const { return !content_; }

private:
    friend class Movie;
    const LibraryContent& content(const char* operation) const;
    const MovieData* findMovie(const std::string& symbol) const;
    std::shared_ptr<DisplayObject> createImageContainer(const std::string& symbol, const ImageSymbolData& image) const;

    std::shared_ptr<const LibraryContent> content_;
    std::string name_;
};

}  // namespace platform::anim
