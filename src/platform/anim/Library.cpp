/*
 * Holds the decoded content of one library and makes displays from its symbols. load and loadNow
 * fill that content from a file, the first on a worker with the result posted to the main thread,
 * the second while the caller waits; fromContent takes it ready made. The content is shared and
 * read-only, and it is handed on to each movie created. Symbol lookups first pass through
 * content(), which throws once dispose has dropped the library's reference.
 */
#include "platform/anim/Library.h"

#include <stdexcept>

#include "platform/anim/Movie.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Image.h"
#include "platform/render/TextureUploader.h"
#include "platform/util/MainThread.h"

namespace platform::anim {

Library::Library(std::shared_ptr<const LibraryContent> content, std::string name)
    : content_(std::move(content)), name_(std::move(name)) {}

Library::~Library() = default;

void Library::load(const std::string& pathOrUrl, float contentScale, Success onSuccess, Failure onFailure) {
    std::string path = AssetStore::pathOfUrl(pathOrUrl);
    // Taken on the calling thread before the work moves to the worker, where the upload batch
    // needs it.
    void* drawing = TextureUploader::currentDrawingContext();
    BackgroundWorker::shared().run([path, contentScale, drawing, onSuccess = std::move(onSuccess),
                                    onFailure = std::move(onFailure)]() mutable {
        auto content = std::make_shared<LibraryContent>();
        std::string error;
        bool ok = false;
        {
            // The atlases go to the GPU here, while the loading screen is still up, each
            // while the next is decoding.
            TextureUploader::Batch gpu(drawing);
            // The callback hands over each atlas as the loader delivers it, so uploading need not
            // wait for the whole file.
            ok = loadLibraryContentFromFile(path, contentScale, *content, error,
                                            [&gpu](const std::shared_ptr<Texture>& atlas) { gpu.add({atlas}); });
            // Finished before the result is posted, so the success callback cannot run ahead of
            // the batch.
            gpu.finish();
        }
        MainThread::post([ok, content = std::move(content), error, path, onSuccess = std::move(onSuccess),
                          onFailure = std::move(onFailure)]() mutable {
            // At most one handler runs. Without a failure handler a failed load passes silently.
            if (ok) {
                if (onSuccess) onSuccess(std::make_shared<Library>(std::move(content), path));
            } else if (onFailure) {
                onFailure(error);
            }
        });
    });
}

// Passes no atlas callback, so no upload batch takes part. The error text is filled in by the
// loader.
std::shared_ptr<Library> Library::loadNow(const std::string& pathOrUrl, float contentScale, std::string& error) {
    std::string path = AssetStore::pathOfUrl(pathOrUrl);
    auto content = std::make_shared<LibraryContent>();
    if (!loadLibraryContentFromFile(path, contentScale, *content, error)) return nullptr;
    return std::make_shared<Library>(std::move(content), path);
}

std::shared_ptr<Library> Library::fromContent(LibraryContent content, std::string name) {
    return std::make_shared<Library>(std::make_shared<const LibraryContent>(std::move(content)), std::move(name));
}

// The operation name only serves the message, and it is that of the innermost caller: createImage
// on a disposed library reports "getImageTexture after the library was disposed". The returned
// reference is good only while the content is held.
const LibraryContent& Library::content(const char* operation) const {
    if (!content_)
        throw std::logic_error(std::string("animation library \"") + name_ + "\": " + operation +
                               " after the library was disposed");
    return *content_;
}

double Library::frameRate() const { return content("frameRate").data.frameRate; }

// The pointer leads into the shared content and must not outlive it. If two movies have the same
// id, the first is found.
const MovieData* Library::findMovie(const std::string& symbol) const {
    for (const MovieData& m : content("findMovie").data.movies)
        if (m.id == symbol) return &m;
    return nullptr;
}

std::shared_ptr<Movie> Library::createMovie(const std::string& symbol) const {
    // Called for its check alone, so that the error names createMovie and not findMovie; after it
    // content_ can be used directly.
    content("createMovie");
    const MovieData* data = findMovie(symbol);
    if (!data) {
        if (content_->images.count(symbol))
            throw std::invalid_argument("createMovie: \"" + symbol + "\" is an image symbol, not a movie");
        throw std::invalid_argument("createMovie: no symbol \"" + symbol + "\" in library \"" + name_ + "\"");
    }
    // data points into content_, so the movie is given the shared content along with it.
    return std::make_shared<Movie>(content_, *data, *this);
}

std::shared_ptr<DisplayObject> Library::createImageContainer(const std::string& symbol, const ImageSymbolData& image) const {
    auto container = std::make_shared<Sprite>();
    container->setName(symbol);
    // The pivot puts the symbol's origin at the container's position: with an origin of (10, 20),
    // that point of the picture lies where the container is placed.
    container->setPivotX(image.origin.x);
    container->setPivotY(image.origin.y);
    container->addChild(std::make_shared<Image>(image.texture));
    return container;
}

std::shared_ptr<DisplayObject> Library::createDisplay(const std::string& symbol) const {
    const LibraryContent& c = content("createDisplay");
    // Images come first, so a name used by both kinds gives the image here, while createMovie
    // gives the movie.
    if (auto it = c.images.find(symbol); it != c.images.end()) return createImageContainer(symbol, it->second);
    if (findMovie(symbol)) return createMovie(symbol);
    throw std::invalid_argument("createDisplay: no symbol \"" + symbol + "\" in library \"" + name_ + "\"");
}

std::shared_ptr<Image> Library::createImage(const std::string& symbol) const {
    // A bare image without the symbol's origin; use createDisplay where the pivot matters. Unknown
    // names and movie symbols throw from getImageTexture.
    return std::make_shared<Image>(getImageTexture(symbol));
}

std::shared_ptr<Texture> Library::getImageTexture(const std::string& symbol) const {
    const LibraryContent& c = content("getImageTexture");
    if (auto it = c.images.find(symbol); it != c.images.end()) return it->second.texture;
    // Tells a symbol of the wrong kind from an unknown one, only to give the clearer message.
    if (findMovie(symbol))
        throw std::invalid_argument("\"" + symbol + "\" is a movie symbol, not an image");
    throw std::invalid_argument("no image symbol \"" + symbol + "\" in library \"" + name_ + "\"");
}

std::vector<std::string> Library::imageSymbols() const {
    std::vector<std::string> out;
    for (const auto& [name, image] : content("imageSymbols").images) out.push_back(name);
    return out;
}

// Names are copied in the order of the library's data, so the list stays usable after dispose.
std::vector<std::string> Library::movieSymbols() const {
    std::vector<std::string> out;
    for (const MovieData& m : content("movieSymbols").data.movies) out.push_back(m.id);
    return out;
}

bool Library::isImageSymbol(const std::string& symbol) const { return content("isImageSymbol").images.count(symbol) > 0; }
bool Library::isMovieSymbol(const std::string& symbol) const {
    // Makes a disposed library's error name this method instead of findMovie.
    content("isMovieSymbol");
    return findMovie(symbol) != nullptr;
}
bool Library::hasSymbol(const std::string& symbol) const { return isImageSymbol(symbol) || isMovieSymbol(symbol); }

// May be called twice. The content itself is freed when its last holder lets go.
void Library::dispose() { content_.reset(); }

}  // namespace platform::anim
