/*
 * Runs start-up as a chain of asynchronous steps: the asset queue loads, then the fonts, then the
 * controller is made and initialized. start() hands the shared store to the modules that read from
 * it before any loading begins. The flower picture loads beside the queue and may arrive early,
 * late or not at all without holding up the chain. Failures are gathered and shown as text on
 * screen. Callbacks that may outlive the object test a weak copy of alive_ before touching it.
 */
#include "Root.h"

#include <algorithm>
#include <cmath>

#include "AnimationManager.h"
#include "MainController.h"
#include "Constants.h"
#include "Core/Locale.h"
#include "Core/SoundManager.h"
#include "Tracer.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Stage.h"
#include "platform/text/BitmapFont.h"
#include "platform/text/TextField.h"
#include "platform/util/Log.h"
#include "qx/QXUtils.h"
#include "qx/debug/Trace.h"
#include "utils/FontManager.h"
#include "utils/LibraryParser.h"

namespace {
// Kept outside the object so that the static accessors work without a Root; the store stays
// published after the Root is destroyed.
std::shared_ptr<platform::AssetStore> g_assets;
}

Root::Root(std::string appFolder, ControllerFactory factory)
    : appFolder_(std::move(appFolder)), factory_(std::move(factory)), alive_(std::make_shared<bool>(true)) {
    setName("Root");
}

// The stall check captures this without the alive_ test, so it has to be cancelled before the
// members go.
Root::~Root() {
    if (stallCheck_) stallCheck_->cancel();
}

platform::AssetStore* Root::assets() { return g_assets.get(); }
std::shared_ptr<platform::AssetStore> Root::sharedAssets() { return g_assets; }
void Root::resetForTests() {
    // The installed sources read the store: they go with it.
    Locale::setDocumentSource(nullptr);
    AnimationManager::setApplicationAssets(nullptr);
    LibraryParser::setApplicationAssets(nullptr);
    FontManager::setDescriptorSource(nullptr);
    FontManager::setLibraryLoader(nullptr);
    SoundManager::instance().useAssetStore(nullptr);
    SoundManager::instance().useFrameworkClock(nullptr);
    g_assets.reset();
}

// With 50 frames a ratio of 0.5 gives frame 25, and a ratio of 1 is cut to 0.99, giving
// floor(49.5) = 49, the last valid index.
int Root::flowerFrame(int frames, double ratio) {
    // The cap keeps the index below the frame count on the last report.
    return int(std::floor(double(frames) * std::min(ratio, 0.99)));
}

// Null while the object is not on a stage; callers then do without the delay or the stall check.
platform::AnimationClock* Root::clock() {
    platform::Stage* s = stage();
    return s ? s->clock().get() : nullptr;
}

void Root::start(std::shared_ptr<platform::AssetStore> assets) {
    // Has to come first, because the sources below are built from *g_assets.
    g_assets = std::move(assets);
    // The translations, the font descriptors, the particle settings and config/ui.xml come
    // from this store, the font pages from the language's font library of the application folder.
    Locale::setDocumentSource(Locale::documentSourceFor(*g_assets));
    AnimationManager::setApplicationAssets(g_assets);
    LibraryParser::setApplicationAssets(g_assets);
    // Sound files load into the same store; volume fades run on the framework's clock.
    SoundManager::instance().useAssetStore(g_assets.get());
    if (platform::Stage* s = stage()) SoundManager::instance().useFrameworkClock(s->clock());
    FontManager::setDescriptorSource(FontManager::descriptorSourceFor(*g_assets));
    std::weak_ptr<bool> alive = alive_;
    FontManager::setLibraryLoader(FontManager::libraryLoaderFor(
        appFolder_, [this, alive](const std::string& file, const std::string& reason) {
            if (alive.expired()) return;
            showFailure("The fonts could not be loaded from " + file + " (" + reason + ").");
        }));

    const std::string flowerFile = appFolder_ + "flower.zip";
    platform::anim::Library::load(
        flowerFile, 1.0f,
        [this, alive](std::shared_ptr<platform::anim::Library> library) {
            if (alive.expired()) {
                library->dispose();
                return;
            }
            onFlowerLoaded(std::move(library));
        },
        [flowerFile](const std::string& reason) {
            // Loading goes on without a picture.
            Tracer::show("The progress flower", flowerFile, "is not shown:", reason);
        });

    // Failed paths are only collected here; onProgress puts them into one message when the ratio
    // reaches 1.
    g_assets->loadQueue(
        [this, alive](double ratio) {
            if (!alive.expired()) onProgress(ratio);
        },
        [this, alive](const std::string& path, const std::string&) {
            if (!alive.expired()) failures_.push_back(path);
        });

    if (auto* c = clock()) stallCheck_ = c->delayedCall([this] { checkStalled(); }, STALL_SECONDS);
}

void Root::onFlowerLoaded(std::shared_ptr<platform::anim::Library> library) {
    // Arriving after the queue was done: never shown.
    if (flowerDone_) {
        library->dispose();
        return;
    }
    std::shared_ptr<platform::anim::Movie> movie;
    // A library without this movie is given up, and start-up continues with flower_ still null,
    // which onProgress allows for.
    try {
        movie = library->createMovie("mc_flower");
    } catch (const std::exception& e) {
        Tracer::show("The progress flower has no movie mc_flower:", e.what());
        library->dispose();
        return;
    }
    flowerLibrary_ = std::move(library);
    flower_ = movie;
    // Bounds in the movie's own coordinates, so the pivot lands in the middle of the artwork even
    // when its origin is elsewhere: x = -20 and width = 100 give a pivot of 30.
    platform::Rect b = flower_->getBounds(flower_.get());
    flower_->setPivotX(b.x + b.width / 2);
    flower_->setPivotY(b.y + b.height / 2);
    flower_->setPosition(float(Constants::STAGE_WIDTH) / 2, float(Constants::STAGE_HEIGHT) / 2);
    flower_->goToAndStop(0);
    addChild(flower_);
}

void Root::onProgress(double ratio) {
    if (queueDone_) return;
    if (flower_) flower_->goToAndStop(flowerFrame(flower_->numFrames(), ratio));
    if (ratio != 1.0) return;
    // From here on further reports return at the top, so the next step is scheduled once.
    queueDone_ = true;
    if (!failures_.empty()) {
        std::string line = "Some files of the application folder could not be loaded:";
        for (const auto& f : failures_) line += "\n" + f;
        showFailure(line);
    }
    std::weak_ptr<bool> alive = alive_;
    auto go = [this, alive] {
        if (!alive.expired()) onQueueLoaded();
    };
    // With a clock the next step runs 0.05 seconds later, outside this progress callback; without
    // one it runs at once, inside it.
    if (auto* c = clock()) c->delayedCall(go, 0.05);
    else go();
}

// Sets flowerDone_ even when there is no flower yet, so a library still on its way is disposed by
// onFlowerLoaded. The movie is released before the library it was created from.
void Root::removeFlower() {
    flowerDone_ = true;
    if (flower_) {
        flower_->removeFromParent(true);
        flower_.reset();
    }
    if (flowerLibrary_) {
        flowerLibrary_->dispose();
        flowerLibrary_.reset();
    }
}

void Root::onQueueLoaded() {
    removeFlower();
    std::weak_ptr<bool> alive = alive_;
    FontManager::loadFontTextures([this, alive] {
        if (!alive.expired()) onFontsLoaded();
    });
}

void Root::onFontsLoaded() {
    fontsDone_ = true;
    if (stallCheck_) stallCheck_->cancel();
    platform::Log::write("Starting game " + qx::QXUtils::timeStampStr());
    sceneSprite_ = std::make_shared<platform::DisplayObjectContainer>();
    addChild(sceneSprite_);
    // A message about files that did not load stays readable above the game.
    if (message_) addChild(message_);
    if (!factory_) return;
    // Parses are traced from here on, even if a screen switched the trace off meanwhile.
    LibraryParser::FOR_DEBUG = true;
    try {
        // If the factory throws, controller_ stays null and the method returns below, leaving an
        // empty scene sprite.
        controller_ = factory_();
        if (controller_) controller_->setWorkingPlace(sceneSprite_);
    } catch (const std::exception& e) {
        Tracer::show("The game controller raised an error while starting:", e.what());
    } catch (...) {
        Tracer::show("The game controller raised an error while starting");
    }
    if (!controller_) return;
    controller_->startingChapterId = "";
    controller_->startingSceneId = "";
    LibraryParser::FOR_DEBUG = true;
    controller_->initializeCore();
    controller_->initializeUIIngame();
}

// Reports the step that is still open but stops nothing: if loading finishes later, the game
// starts all the same, with the message still shown above it.
void Root::checkStalled() {
    stallCheck_.reset();
    if (!queueDone_)
        showFailure("Loading the application folder " + appFolder_ + " does not finish.");
    else if (!fontsDone_)
        showFailure("Loading the fonts " + appFolder_ + "locale/" + Constants::FONT_DIR + "fonts.zip does not finish.");
}

// Builds the message field on the first failure and appends a line for each later one, so two
// failures stay readable together.
void Root::showFailure(const std::string& line) {
    qx::debug::_traceExtended(16711680, 0, line);
    if (!message_) {
        // Drawn in the built-in font: the game's fonts may be what is missing.
        platform::FontRegistry::registerMiniFont();
        message_ = std::make_shared<platform::TextField>(float(Constants::STAGE_WIDTH) - 200, 300.0f, "");
        message_->setName("startupMessage");
        message_->setHAlign(platform::HAlign::Center);
        message_->setVAlign(platform::VAlign::Center);
        message_->setPosition(100, float(Constants::STAGE_HEIGHT) / 2 - 150);
        message_->setTouchable(false);
    }
    std::string text = message_->text();
    message_->setText(text.empty() ? line : text + "\n" + line);
    addChild(message_);
}

std::string Root::failureMessage() const { return message_ ? message_->text() : std::string(); }
