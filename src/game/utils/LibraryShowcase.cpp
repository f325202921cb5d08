/*
 * Chains asynchronous loads that end with one parsed screen on the stage. onStart sets the global
 * paths and language and queues the application's assets; the finished queue leads to the locale,
 * the fonts and loadLibrary, whose success callback calls build. The order matters, because each
 * step relies on static state that an earlier one left in Constants, Locale, FontManager or
 * LibraryParser. Load callbacks that use this object first test a weak reference to alive_, which
 * expires with the object.
 */
#include "utils/LibraryShowcase.h"

#include "Constants.h"
#include "Core/Locale.h"
#include "Main.h"
#include "Tracer.h"
#include "platform/app/DeviceInfo.h"
#include "platform/anim/Library.h"
#include "platform/events/Event.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/util/Log.h"
#include "utils/FontManager.h"
#include "utils/LibraryParser.h"

LibraryShowcase::LibraryShowcase(platform::Application& app)
    : StageDriver(std::make_shared<platform::Stage>(float(Constants::STAGE_WIDTH), float(Constants::STAGE_HEIGHT))),
      app_(app) {}

LibraryShowcase::~LibraryShowcase() {
    *alive_ = false;
    // The parser's statics share ownership, so without these two resets they would keep the
    // library and the asset store alive after the showcase is gone.
    LibraryParser::stuffLibrary.reset();
    LibraryParser::setApplicationAssets(nullptr);
    if (screen_) screen_->dispose();
    if (library_) library_->dispose();
}

void LibraryShowcase::onStart() {
    attach(app_);
    renderer_.attach(app_, stage());
    // loadLibrary appends the file name directly, hence the added slash: an assetsDir of "data"
    // gives "data/showcase.zip".
    const auto& options = app_.options();
    // The same external folder the game itself reads: beside the program unless --assets names one.
    Constants::EXTERNAL_STORAGE_URL = options.assetsDir.empty()
                                          ? Main::desktopExternalRoot(platform::DeviceInfo::programFolder())
                                          : options.assetsDir + "/";
    // Has to come before the queue is filled, since the locale paths below contain both values.
    // When no language is picked, both keep what they had.
    if (auto pick = FontManager::pickLanguage({options.lang.value_or("en")})) {
        Constants::LANGUAGE = pick->language;
        Constants::FONT_DIR = pick->fontDir;
    }
    const std::string app = options.appDir + "/";
    assets_ = std::make_shared<platform::AssetStore>();
    for (const std::string& part : {std::string("config"), std::string("particles"), std::string("fonts"),
                                    "locale/" + Constants::FONT_DIR + "fonts",
                                    "locale/" + Constants::LANGUAGE + "/Locale.xml"})
        assets_->enqueue(app + part);
    std::weak_ptr<bool> alive = alive_;
    // Called with the progress so far; anything below 1 is ignored, so the rest runs only once the
    // whole queue is in.
    assets_->loadQueue([this, alive, app](double ratio) {
        if (ratio < 1 || alive.expired()) return;
        Locale::setDocumentSource(Locale::documentSourceFor(*assets_));
        Locale::instance().load();
        FontManager::setDescriptorSource(FontManager::descriptorSourceFor(*assets_));
        FontManager::setLibraryLoader(FontManager::libraryLoaderFor(app));
        FontManager::loadFontTextures([this, alive] {
            if (!alive.expired()) loadLibrary();
        });
    });
}

void LibraryShowcase::loadLibrary() {
    const std::string file = Constants::EXTERNAL_STORAGE_URL + LIBRARY_FILE;
    std::weak_ptr<bool> alive = alive_;
    platform::anim::Library::load(
        file, 1.0f,
        [this, alive](std::shared_ptr<platform::anim::Library> library) {
            // Nobody is left to own a library that arrives this late, so it is disposed here.
            if (alive.expired()) {
                library->dispose();
                return;
            }
            build(std::move(library));
        },
        [file](const std::string& reason) { Tracer::show("Showcase: " + file + " not loaded: " + reason); });
}

void LibraryShowcase::build(std::shared_ptr<platform::anim::Library> library) {
    library_ = std::move(library);
    // The showcase library plays the interface library's part: it holds the picture of
    // the "par_shop_buy" emitter, while "par_mainmenu" takes the application's fallback.
    LibraryParser::stuffLibrary = library_;
    // Both parser statics must be set before the parse below, which reads them while it converts
    // layers.
    LibraryParser::setApplicationAssets(assets_);
    clock_ = std::make_shared<platform::AnimationClock>();
    stage()->clock()->add(clock_);
    try {
        // A throw leaves screen_ null and the stage without a screen; library_ stays held until
        // the destructor disposes it.
        screen_ = LibraryParser::parseGraphicsMovie(library_, nullptr, clock_, ROOT_SYMBOL);
    } catch (const std::exception& e) {
        Tracer::show(std::string("Showcase: ") + e.what());
        return;
    }
    stage()->addChild(screen_);
    // The button switches the fountain above it on and off.
    if (auto button = screen_->getChildByName("i_btn_buy")) {
        // Held weakly because the button belongs to the screen: a strong reference in its listener
        // would make a cycle that keeps both alive.
        std::weak_ptr<platform::DisplayObjectContainer> screen = screen_;
        button->addEventListener(platform::Event::TRIGGERED, [screen](platform::Event&) {
            auto s = screen.lock();
            // Looked up again at each trigger. The cast gives null if the layer never became an
            // emitter, and the button then does nothing.
            auto fountain = s ? std::dynamic_pointer_cast<platform::ParticleSystem>(s->getChildByName("par_shop_buy")) : nullptr;
            if (!fountain) return;
            if (fountain->isEmitting())
                fountain->stop();
            else
                fountain->start();
        });
    }
    platform::Log::write("Showcase built from " + LIBRARY_FILE);
}

void LibraryShowcase::onRender() { renderer_.render(); }
