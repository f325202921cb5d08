/*
 * Turns a library movie into the game's display tree, replacing layers according to markers in
 * their names: buttons, text fields, localised pictures, particles and masks. The root's children
 * move into the target container one at a time; nested movies are walked recursively, and named
 * containers are converted in place or replaced. The static section and touch setting are shared
 * by the whole walk, so parses must not overlap. Application assets have to be set beforehand for
 * ui.xml settings to be found. A layer that throws is logged and the walk continues.
 */
#include "utils/LibraryParser.h"

#include <vector>

#include "ButtonQB.h"
#include "Constants.h"
#include "LocalizedQB.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Image.h"
#include "platform/display/PixelMaskContainer.h"
#include "platform/particles/ParticleSystem.h"
#include "qx/QXUtils.h"
#include "qx/debug/Error.h"
#include "qx/debug/Trace.h"

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::anim::Movie;

namespace {

// Matches the marker anywhere in the name, not only at its end.
bool has(const std::string& name, const std::string& marker) { return name.find(marker) != std::string::npos; }

template <typename... Args>
void debugTrace(const Args&... args) {
    if (LibraryParser::FOR_DEBUG) qx::debug::_trace("PARSER:", args...);
}

// Reports a layer the parser cannot convert. An assertion throws while debugging is on;
// here it must not leave the parse, which goes on with the next layer.
void report(const char* text) {
    try {
        qx::debug::_assert(false, text);
    } catch (const qx::Error&) {
    }
}

// One layer's conversion: whatever fails in it is logged, and the parse goes on.
template <typename F>
void guarded(const std::string& layer, F&& convert) {
    try {
        convert();
    } catch (const std::exception& e) {
        Tracer::show("PARSER: layer", layer, "left as it is:", e.what());
    }
}

// The texture of the image inside an image symbol's container; null for anything else.
std::shared_ptr<platform::Texture> imageTexture(const DisplayObject* object) {
    // Only the first child is examined, so a symbol whose image lies deeper or later counts as
    // having no picture.
    const DisplayObjectContainer* c = object ? object->asContainer() : nullptr;
    if (!c || c->numChildren() == 0) return nullptr;
    auto* image = dynamic_cast<const platform::Image*>(c->getChildAt(0).get());
    return image ? image->texture() : nullptr;
}

}  // namespace

LibraryParser::LibraryParser() { throw qx::Error("LibraryParser is static"); }

// Shared ownership keeps the store alive between parses. While it is null, ui.xml lookups give an
// empty node and particles have neither settings nor a fallback texture.
void LibraryParser::setApplicationAssets(std::shared_ptr<const platform::AssetStore> assets) {
    assets_ = std::move(assets);
}

const std::shared_ptr<const platform::AssetStore>& LibraryParser::applicationAssets() { return assets_; }

// Still names the last section after a parse has ended, until another parse changes it.
const std::string& LibraryParser::sectionName() { return section_; }

std::shared_ptr<DisplayObjectContainer> LibraryParser::parseGraphicsMovie(
    const std::shared_ptr<platform::anim::Library>& library, std::shared_ptr<DisplayObjectContainer> container,
    const std::shared_ptr<platform::AnimationClock>& clock, std::string movieName, bool allUntouchable) {
    if (movieName.empty()) movieName = Constants::SCENE_DEFAULT_CONTAINER;
    // Set before the walk because the nested calls read it instead of receiving it as an argument.
    touchable_ = !allUntouchable;
    if (!library) throw std::invalid_argument("LibraryParser: no library to parse \"" + movieName + "\" from");
    std::shared_ptr<Movie> root = library->createMovie(movieName);
    // A null container gets a fresh sprite, which the caller receives as the result.
    if (!container) container = std::make_shared<platform::Sprite>();
    parseToContainer(root, container, clock);
    // Empty by now: every display it built lives in the container.
    root->dispose();
    return container;
}

bool LibraryParser::parseScreenSymbol(const std::shared_ptr<platform::anim::Library>& library,
                                      const std::shared_ptr<DisplayObjectContainer>& screen,
                                      const std::shared_ptr<platform::AnimationClock>& clock,
                                      const std::string& movieName, const std::string& owner) {
    // False means the symbol as a whole could not be parsed, for example with a null library. A
    // failure inside one layer is caught further down and still gives true.
    try {
        parseGraphicsMovie(library, screen, clock, movieName);
        return true;
    } catch (const std::exception& e) {
        Tracer::show(owner + ": no " + movieName + ":", e.what());
        return false;
    }
}

void LibraryParser::parseToContainer(const std::shared_ptr<Movie>& movie,
                                     const std::shared_ptr<DisplayObjectContainer>& container,
                                     const std::shared_ptr<platform::AnimationClock>& clock) {
    // Buttons and text fields at any depth look up their ui.xml entry under this root name, not
    // under the name of the nested movie that holds them.
    section_ = movie->name();
    container->setName(movie->name());
    // The container takes over the root's whole placement, overwriting its own, so the children
    // can move across with their local coordinates unchanged.
    container->setPivotX(movie->pivotX());
    container->setPivotY(movie->pivotY());
    container->setPosition(movie->x(), movie->y());
    container->setSkewX(movie->skewX());
    container->setSkewY(movie->skewY());
    container->setRotation(movie->rotation());
    container->setScaleX(movie->scaleX());
    container->setScaleY(movie->scaleY());
    container->setAlpha(movie->alpha());
    debugTrace("parsing", movie->name(), "with", movie->numChildren(), "children");

    // Top-most first, each to the bottom of the container: the drawing order stays, and
    // each child's conversion sees among its new siblings only those above it.
    while (movie->numChildren() > 0) {
        // With A, B, C the container holds C, then B C, then A B C, so B is converted when C is
        // present but A is not. The loop ends only because adding a child to the container takes
        // it out of the movie.
        std::shared_ptr<DisplayObject> child = movie->getChildAt(movie->numChildren() - 1);
        container->addChildAt(child, 0);
        child->setTouchable(touchable_);
        debugTrace("moved", child->name().empty() ? "(unnamed)" : child->name(), "to", container->name());
        guarded(child->name(), [&] {
            if (auto nested = std::dynamic_pointer_cast<Movie>(child)) {
                parseMovie(nested, clock);
                // A movie replaced by a button has left the container by now and stays off the
                // clock. Its name was cleared too, which tells it apart below from a movie wrapped
                // into a pixel mask, which keeps its name.
                if (nested->parent() == container.get()) nested->addToClock(clock);
                findMaskForObject(nested);
                // Wrapped into a pixel mask while on stage, it left its clock with its parent.
                if (!nested->parent() && !nested->name().empty() && clock && !clock->contains(nested.get()))
                    nested->addToClock(clock);
            } else if (!child->name().empty()) {
                // The container does not play, so the full set of conversions applies. Unnamed
                // layers that are not movies remain as they are.
                convertImage(child, false, clock);
            }
        });
    }
}

void LibraryParser::parseMovie(const std::shared_ptr<Movie>& movie,
                               const std::shared_ptr<platform::AnimationClock>& clock, bool separateMovie) {
    if (!movie) return;
    // A movie parsed separately goes on the clock here and opens its own ui.xml section, which
    // stays current for later lookups.
    if (separateMovie) {
        movie->addToClock(clock);
        section_ = movie->name();
    }
    debugTrace("movie", movie->name(), "children", movie->numChildren(), "animated", movie->isAnimated(),
               "flipbook", movie->isFlipbook());
    // Tested before the button marker, so a flipbook remains a flipbook whatever its name says.
    if (movie->isFlipbook()) return;
    // The button replaces the movie, so its children are not visited.
    if (has(movie->name(), Constants::SCENE_ITEM_SUFF_BTN)) {
        convertButton(movie);
        return;
    }
    // The children as they stand now: a pixel mask made during the visit takes some out
    // and puts its own container in, which needs no visit.
    const std::vector<std::shared_ptr<DisplayObject>> children = movie->children();
    // The copied list also owns the children, so one removed from the movie during the visit stays
    // valid until the loop ends.
    for (const auto& child : children) {
        if (child->parent() != movie.get() || child->name().empty()) continue;
        child->setTouchable(touchable_);
        guarded(child->name(), [&] {
            if (auto nested = std::dynamic_pointer_cast<Movie>(child))
                parseMovie(nested, clock);
            else
                convertImage(child, movie->isAnimated(), clock);
        });
    }
}

void LibraryParser::convertButton(const std::shared_ptr<Movie>& movie) {
    // The first child is required even with several states, because the button's placement is
    // measured from it.
    if (movie->numChildren() < 1 || !movie->getChildAt(0)->asContainer()) {
        report("CAN'T PARSE MOVIE AS BUTTON");
        return;
    }
    // With two or more states the lower one is the pressed picture.
    std::shared_ptr<platform::Texture> up, down;
    if (movie->numChildren() == 1) {
        up = imageTexture(movie->getChildAt(0).get());
    } else {
        // With states at 0 and 1, child 1 gives the normal picture and child 0 the pressed one;
        // further states are ignored.
        up = imageTexture(movie->getChildAt(1).get());
        down = imageTexture(movie->getChildAt(0).get());
    }
    // Checked before anything is changed, so the movie remains intact and in place.
    if (!up) {
        Tracer::show("PARSER: button", movie->name(), "has no picture to show; left as a movie");
        return;
    }
    movie->stop();
    movie->setVisible(false);
    auto button = std::make_shared<ButtonQB>(up, getXML(section_, movie->name()), down);
    button->setScaleX(movie->scaleX());
    button->setScaleY(movie->scaleY());
    // The button draws its picture from its own corner; the pivot takes up where the
    // picture stood in the movie (a centred picture, a shifted keyframe), so the button
    // covers what the art showed. Only the first child is placed by frame 0: a later
    // keyframe's picture has not been put in its place yet.
    const auto* shown = movie->getChildAt(0)->asContainer();
    const platform::Rect picture =
        shown->numChildren() > 0 ? shown->getChildAt(0)->getBounds(movie.get()) : shown->getBounds(movie.get());
    // A centred picture 100 wide starts at x -50; with a movie pivot of 0 the button's pivot
    // becomes 0 - (-50) = 50, which puts its left edge at -50 again.
    button->setPivotX(movie->pivotX() - picture.x);
    button->setPivotY(movie->pivotY() - picture.y);
    button->setPosition(movie->x(), movie->y());
    if (DisplayObjectContainer* parent = movie->parent())
        parent->addChildAt(button, parent->getChildIndex(movie.get()));
    // The name passes to the button, so a lookup by name finds it. The blank name left on the
    // movie also makes the mask search skip it. The ui.xml lookup above needed the name and had to
    // come first.
    button->setName(movie->name());
    movie->setName("");
    // Set regardless of the parse-wide touch setting: buttons respond even in a tree parsed as
    // untouchable.
    button->setTouchable(true);
    movie->removeFromParent();
    debugTrace("button", button->name(), down ? "with a pressed picture" : "without a pressed picture");
}

void LibraryParser::convertImage(const std::shared_ptr<DisplayObject>& object, bool isAnimation,
                                 const std::shared_ptr<platform::AnimationClock>& clock) {
    auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(object);
    // Plain display objects such as bare images pass through unchanged; conversions need a
    // container to fill.
    if (!container) return;
    const std::string name = container->name();
    // The tests run in order and the first match decides, so a name with both the text and the
    // particle marker becomes a text field. Text and localised pictures come before the animation
    // test because they are converted inside playing movies too.
    if (has(name, Constants::SCENE_ITEM_SUFF_TEXT)) {
        // Measured before the placeholder goes: the field takes the placeholder's size.
        auto field = std::make_shared<TextFieldQB>(container.get(), getXML(section_, name));
        // The field gets a fixed name while the container keeps the layer's name; getTextField
        // relies on this pair.
        field->setName(Constants::SCENE_ITEM_TEXTFIELD_NAME);
        field->setTouchable(false);
        // Done while the placeholder's content is still there, since an emptied container has no
        // extent to align to.
        qx::QXUtils::alignPivotTopLeft(container.get());
        container->removeChildren(0, -1, true);
        // Back to 1, so the placeholder's stretch does not distort the text.
        container->setScaleX(1);
        container->setScaleY(1);
        container->addChild(field);
        debugTrace("text field", name, "\"" + field->localeId + "\"");
        return;
    }
    if (has(name, Constants::SCENE_ITEM_SUFF_LOCALIZEDIMG)) {
        std::string picture = name;
        // Only the first occurrence is cut, and the parts around it join to form the picture's
        // name.
        picture.erase(picture.find(Constants::SCENE_ITEM_SUFF_LOCALIZEDIMG), Constants::SCENE_ITEM_SUFF_LOCALIZEDIMG.size());
        container->removeChildren(0, -1, true);
        container->addChild(std::make_shared<LocalizedQB>(picture));
        debugTrace("localised picture", name, "->", picture);
        return;
    }
    // Inside a movie that plays, anything else stays as the library built it.
    if (isAnimation) return;
    if (has(name, Constants::SCENE_ITEM_SUFF_PARTICLE)) {
        // A failed particle skips the mask search as well.
        if (!convertParticle(container, clock)) return;
    } else if (has(name, Constants::SCENE_ITEM_SUFF_MASK)) {
        container->setVisible(false);
        // Serves a mask lying below its target, which is already in the container by the time the
        // mask is converted. For a mask above its target the target is not there yet, and
        // findMaskForObject makes the link later.
        if (DisplayObjectContainer* parent = container->parent()) {
            const std::string targetName = name.substr(5);
            auto target = targetName.empty() ? nullptr : parent->getChildByName(targetName);
            if (auto* clipped = target ? target->asContainer() : nullptr) {
                // The bounds are taken in the target's own space, where its clip rectangle
                // applies.
                clipped->setClipRect(container->getBounds(clipped));
                debugTrace("clip of", targetName, "from", name);
            }
        }
    }
    findMaskForObject(container);
}

bool LibraryParser::convertParticle(const std::shared_ptr<DisplayObjectContainer>& container,
                                    const std::shared_ptr<platform::AnimationClock>& clock) {
    DisplayObjectContainer* parent = container->parent();
    // This also refuses particles in nested movies that do not play, since their parent is still a
    // Movie.
    if (!parent || dynamic_cast<Movie*>(parent)) {
        report("CAN'T ADD PARTICLE TO THE MOVIE OR CONTAINER IS NULL");
        return false;
    }
    // Emptied before the texture and settings are checked, so a failure below leaves an empty
    // layer, not the placeholder art.
    container->removeChildren(0, -1, true);
    const std::string name = container->name();
    std::shared_ptr<platform::Texture> texture;
    // The layer's name serves as image symbol here and as settings name below. A disposed library
    // is passed over in favour of the fallback texture.
    if (stuffLibrary && !stuffLibrary->isDisposed() && stuffLibrary->isImageSymbol(name))
        texture = stuffLibrary->getImageTexture(name);
    if (!texture && assets_) texture = assets_->getTexture(PARTICLE_FALLBACK_TEXTURE);
    if (!texture) {
        Tracer::show("PARSER: particle", name, "has no texture (neither in the stuff library nor",
                     PARTICLE_FALLBACK_TEXTURE + ")");
        return false;
    }
    std::shared_ptr<pugi::xml_document> settings = assets_ ? assets_->getXml(name) : nullptr;
    std::string error;
    auto system = platform::ParticleSystem::fromXml(settings.get(), texture, name, &error);
    if (!system) {
        Tracer::show("PARSER: PARTICLE LOAD ERROR", name, error);
        return false;
    }
    // The placeholder's own x and y; its pivot, scale and rotation do not apply.
    system->setPosition(container->x(), container->y());
    system->start();
    parent->addChildAt(system, parent->getChildIndex(container.get()));
    // Without a clock the system is still placed and started, but nothing here advances it.
    if (clock) clock->add(system);
    system->setName(name);
    system->setTouchable(touchable_);
    // Renamed so that a lookup by the layer's name finds the particle system, not its emptied
    // placeholder.
    container->setName(name + "_converted");
    debugTrace("particle", name, "emitting");
    return true;
}

void LibraryParser::findMaskForObject(const std::shared_ptr<DisplayObject>& object) {
    // An empty name would reduce the search to the bare marker, and masks are looked for only
    // among siblings, so a parent is needed.
    if (!object || !object->parent() || object->name().empty()) return;
    // A wrapper already has its mask; searching again under the same name could wrap it twice.
    if (dynamic_cast<platform::PixelMaskContainer*>(object.get())) return;
    DisplayObjectContainer* asContainer = object->asContainer();
    // The first clip found stays, whichever side of the pair set it.
    if (asContainer && asContainer->clipRect()) return;
    DisplayObjectContainer* parent = object->parent();
    const std::string& name = object->name();
    // A pixel mask takes precedence: when both kinds exist for one name, the rectangular one is
    // not consulted.
    if (auto pixel = parent->getChildByName(Constants::SCENE_ITEM_SUFF_MASKPIXEL + name)) {
        qx::debug::_trace("PARSER: pixel mask", pixel->name(), "for", name);
        setPixelMask(object, pixel);
        return;
    }
    if (auto mask = parent->getChildByName(Constants::SCENE_ITEM_SUFF_MASK + name)) {
        if (!asContainer) return;
        // Only the mask's bounding box clips, whatever its shape. The mask is then hidden so that
        // it does not draw over the picture.
        asContainer->setClipRect(mask->getBounds(object.get()));
        mask->setVisible(false);
        qx::debug::_trace("PARSER: clip mask", mask->name(), "for", name);
    }
}

void LibraryParser::setPixelMask(const std::shared_ptr<DisplayObject>& target, const std::shared_ptr<DisplayObject>& mask) {
    DisplayObjectContainer* parent = target->parent();
    if (!parent || target->name().empty()) return;
    auto masked = std::make_shared<platform::PixelMaskContainer>();
    // For siblings A, target, mask, the wrapper goes in at 1 and the target and mask come out,
    // leaving A, wrapper. The drawing depth is kept.
    parent->addChildAt(masked, parent->getChildIndex(target.get()));
    parent->removeChild(target.get());
    // The wrapper takes the name so lookups reach it; the detached target keeps its own, which
    // parseToContainer checks before putting it back on the clock.
    masked->setName(target->name());
    masked->setPivotX(target->pivotX());
    masked->setPivotY(target->pivotY());
    masked->setPosition(target->x(), target->y());
    if (DisplayObjectContainer* content = target->asContainer())
        while (content->numChildren() > 0) masked->addChild(content->getChildAt(0));
    // The mask is used hidden or not: some masks were hidden before they got here.
    mask->setPivotX(0);
    // The mask gives up its own pivot and position before it is handed to the wrapper.
    mask->setPivotY(0);
    mask->setPosition(0, 0);
    // Taken out of the siblings so it is no longer drawn as a picture. The caller's shared pointer
    // keeps it alive until the wrapper receives it.
    mask->removeFromParent();
    masked->setMask(mask);
    debugTrace("pixel mask set on", masked->name());
}

pugi::xml_node LibraryParser::getXML(const std::string& section, const std::string& objectName) {
    std::shared_ptr<pugi::xml_document> doc = assets_ ? assets_->getXml("ui") : nullptr;
    // An empty node stands for missing assets, a missing document or an element not found, so
    // callers must accept one. The node is a handle that does not keep its document alive.
    if (!doc) return {};
    pugi::xml_node element = TextFieldQB::findElement(*doc, section, objectName);
    // These checks only write traces and do not affect the result.
    if (FOR_DEBUG) {
        if (doc->document_element().child(section.c_str())) debugTrace("ui.xml section", section);
        if (element) debugTrace("ui.xml element", objectName, "in section", section);
    }
    return element;
}

// Looks up the layer by name, then the field inside it by the fixed name convertImage gave it.
// Null when the parent, the layer or the field is missing, or when the child of that name is of
// another type.
std::shared_ptr<TextFieldQB> LibraryParser::getTextField(const DisplayObjectContainer* parent, const std::string& name) {
    if (!parent) return nullptr;
    auto holder = parent->getChildByName(name);
    const DisplayObjectContainer* c = holder ? holder->asContainer() : nullptr;
    if (!c) return nullptr;
    return std::dynamic_pointer_cast<TextFieldQB>(c->getChildByName(Constants::SCENE_ITEM_TEXTFIELD_NAME));
}
