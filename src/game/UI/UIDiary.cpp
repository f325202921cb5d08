/*
 * Shows an illustrated diary whose pages come from an XML structure and whose pictures come from a
 * library loaded at each opening. show starts the flight in and the loading together;
 * onLibraryLoaded then builds thumbnails and page, and only after that lets input through.
 * Thumbnails open enlarged pictures, while arrows and swipes move the static Diary::currentPage.
 * hide flies the diary out and ends in closed, which releases what was made for that opening. The
 * animations of an opening run on a clock of its own, so purging that clock ends them together.
 */
#include "UI/UIDiary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "ButtonQB.h"
#include "Constants.h"
#include "Core/DiaryItem.h"
#include "Core/EngineVars.h"
#include "Core/Locale.h"
#include "Core/Utils.h"
#include "Root.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/Library.h"
#include "platform/anim/Transitions.h"
#include "platform/anim/Tween.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Image.h"
#include "platform/input/TouchEvent.h"
#include "platform/text/BitmapFont.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

namespace {
constexpr double PI = std::numbers::pi;
const char* const STRUCTURE_SOURCE = "config/DiaryStructure.xml";

bool isBareNumber(const std::string& s) {
    // Digits only: "12" passes, while "-1", "p12" and an empty id do not. The unsigned char keeps
    // isdigit defined for bytes above 127.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The first element, in document order, whose id is `id`.
pugi::xml_node findById(const pugi::xml_node& root, const std::string& id) {
    // The search covers the descendants of root, not root itself, and gives a null node when
    // nothing fits.
    return root.find_node([&](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && id == n.attribute("id").value();
    });
}
}  // namespace

UIDiary::UIDiary() {
    setName("UIDiary");
    setVisible(false);
}

void UIDiary::initWithDiary(std::shared_ptr<Diary> diary) {
    diary_ = std::move(diary);
    // Without an asset store, a structure set earlier stays in use.
    if (auto* assets = Root::assets()) {
        auto document = assets->getXml(STRUCTURE_DOCUMENT);
        if (!document) Tracer::show("UIDiary: no", STRUCTURE_SOURCE, "among the start-up assets");
        useStructure(std::move(document));
    }
}

void UIDiary::useStructure(std::shared_ptr<pugi::xml_document> document) {
    // A null document is stored too: pageCount then returns 0, which the page methods report
    // instead of failing.
    xmlRoot_ = std::move(document);
    if (!xmlRoot_) return;
    // A bare number as record id takes over the page of that number (pages are found by id).
    for (const auto& found : xmlRoot_->select_nodes("//item")) {
        std::string id = found.node().attribute("id").value();
        if (isBareNumber(id))
            Tracer::show("UIDiary: the record id", id, "of", STRUCTURE_SOURCE,
                         "is a bare number and is read as the page of that number");
    }
}

// ---------------------------------------------------------------------------
// The structure file

int UIDiary::pageCount() const {
    if (!xmlRoot_) return 0;
    int n = 0;
    for (const auto& found : xmlRoot_->select_nodes("//page")) {
        (void)found;
        ++n;
    }
    return n;
}

// Takes the first element with that id, whatever its kind, and returns a null node when there is
// no structure.
pugi::xml_node UIDiary::pageElement(int page) const {
    return xmlRoot_ ? findById(*xmlRoot_, std::to_string(page)) : pugi::xml_node();
}

int UIDiary::getPageNumberByItemId(const std::string& recordId) const {
    const int count = pageCount();
    if (count == 0) {
        Tracer::show("[ASSERT FAIL]", "NO DIARY UI CONFIG");
        return -1;
    }
    // Pages are looked up by the numbers 0 to count - 1, so the ids have to run from 0 without
    // gaps. With three pages numbered 0, 1 and 5, page 5 is not searched and its records give -1.
    for (int n = 0; n < count; ++n) {
        pugi::xml_node page = pageElement(n);
        if (!page) continue;
        if (findById(page, recordId)) return n;
    }
    return -1;
}

void UIDiary::showDiaryPage(int page) {
    if (pageSprite_) pageSprite_->removeFromParent(true);
    pageSprite_ = std::make_shared<platform::DisplayObjectContainer>();
    pageSprite_->setName("page");
    pageSprite_->setTouchable(false);
    // Index 1 puts the page just above the first child; an empty diary takes index 0. The
    // thumbnails go to the same index but are inserted earlier, so a new page lands below them.
    addChildAt(pageSprite_, std::min(1, numChildren()));
    if (libJuggler_) {
        pageSprite_->setAlpha(0.1f);
        libJuggler_->tween(pageSprite_, 0.1, platform::Transitions::easeIn)->fadeTo(1);
    }
    // A faulty file leaves the page empty; the diary stays usable and closable.
    if (pageCount() == 0) {
        Tracer::show("[ASSERT FAIL]", "WRONG DIARY UI CONFIG");
        return;
    }
    pugi::xml_node element = pageElement(page);
    if (!element) {
        Tracer::show("[ASSERT FAIL]", "DIARY PAGE NOT FOUND, NUMBER " + std::to_string(page));
        return;
    }
    for (pugi::xml_node item : element.children("item")) {
        auto record = std::make_shared<platform::DisplayObjectContainer>();
        const std::string id = item.attribute("id").value();
        record->setName(id);
        record->setPosition(float(TextFieldQB::number(item, "x", 0)), float(TextFieldQB::number(item, "y", 0)));
        auto entry = diary_ ? diary_->getItemById(id) : nullptr;
        // A record without a diary entry is built as well, but stays hidden.
        record->setVisible(entry && entry->visible);
        pageSprite_->addChild(record);
        std::vector<pugi::xml_node> objects;
        for (pugi::xml_node o : item.children("displayObject")) objects.push_back(o);
        // The first one listed ends up on top.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (auto object = makeDisplayObject(*it)) record->addChild(object);
    }
}

std::shared_ptr<platform::DisplayObject> UIDiary::makeDisplayObject(const pugi::xml_node& element) {
    const std::string type = element.attribute("type").value();
    const std::string name = element.attribute("name").value();
    const float x = float(TextFieldQB::number(element, "x", 0)), y = float(TextFieldQB::number(element, "y", 0));
    // Handled before the library check, so texts appear even when the diary library did not load.
    if (type == "TextFieldQB") return std::make_shared<TextFieldQB>(nullptr, element, STRUCTURE_SOURCE);
    // An unknown type gives null, which the caller leaves out without a message.
    if (type != "Movie" && type != "Sprite") return nullptr;
    if (!lib_) {
        Tracer::show("UIDiary: no diary library for", type, name);
        return nullptr;
    }
    try {
        std::shared_ptr<platform::DisplayObject> object;
        if (type == "Movie")
            object = LibraryParser::parseGraphicsMovie(lib_, std::make_shared<platform::DisplayObjectContainer>(),
                                                       libJuggler_, name, true);
        else
            object = lib_->createImage(name);
        object->setPosition(x, y);
        return object;
    } catch (const std::exception& e) {
        Tracer::show("UIDiary: the diary library has no", type, name, ":", e.what());
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Records

void UIDiary::showHideDiaryRecord(const std::string& recordId, bool show) {
    // Hiding a record moves no page.
    if (!show) return;
    const int page = getPageNumberByItemId(recordId);
    if (page == -1) return;
    Diary::currentPage = page;
    // lastPage only grows here. With lastPage at 4, a record on page 2 moves currentPage to 2 and
    // leaves the pages up to 4 within reach.
    Diary::lastPage = std::max(Diary::lastPage, page);
}

// ---------------------------------------------------------------------------
// Opening and closing

void UIDiary::tweenRotation(const std::shared_ptr<platform::DisplayObject>& target, double from, double to,
                            double seconds, std::function<void()> onComplete) {
    // From one number to the other, not the short way round: a turn and a half stays one.
    auto angle = std::make_shared<double>(from);
    // Set at once, so the old angle is not seen before the clock's first step. libJuggler_ has to
    // exist by now: show creates it before calling this, and hide checks for it.
    target->setRotation(from);
    std::weak_ptr<platform::DisplayObject> weak = target;
    auto tween = libJuggler_->tween(target, seconds, platform::Transitions::easeInOut);
    // The tween reads its start from the shared number and not from the target. From 0 to -2 * PI
    // is therefore a full turn, although both ends look the same.
    tween->animate([angle] { return *angle; },
                   [angle, weak](double v) {
                       *angle = v;
                       if (auto t = weak.lock()) t->setRotation(v);
                   },
                   to);
    tween->onComplete = std::move(onComplete);
}

void UIDiary::show() {
    // While open (or opening) a second opening would load the library twice; while
    // closing, the pending close would kill it.
    if (open_) return;
    open_ = true;
    closing_ = false;
    isAppearing_ = true;
    // Reset here, because a close in the middle of a picture's flight drops the callback that
    // would have set it back to true.
    isClickable_ = true;
    inputOn_ = false;
    // The load callbacks compare this number, so a library requested by an earlier opening is not
    // taken for the current one.
    const unsigned opening = ++opening_;
    libJuggler_ = std::make_shared<platform::AnimationClock>();
    if (EngineVars::interfaceJuggler) EngineVars::interfaceJuggler->add(libJuggler_);
    // Has to run before the start position and scale are set: it measures the diary at full size
    // and fills pointDefault_, where the flight in ends.
    if (!built_) firstBuild();

    auto self = shared_from_this();
    setVisible(true);
    setPosition(POINT_START_X, POINT_START_Y);
    setScale(0.01f);
    setAlpha(0);
    auto tween = libJuggler_->tween(self, 1, platform::Transitions::easeInOut);
    tween->moveTo(pointDefault_.x, pointDefault_.y).scaleTo(1).fadeTo(1);
    // Half a turn that ends upright at 2 * PI.
    tweenRotation(self, PI, 2 * PI, 1, [this] { isAppearing_ = false; });

    const std::string file = Constants::EXTERNAL_STORAGE_URL + LIBRARY_FILE;
    std::weak_ptr<platform::DisplayObject> weak = self;
    platform::anim::Library::load(
        file, 1.0f,
        [weak, opening](std::shared_ptr<platform::anim::Library> library) {
            auto me = std::static_pointer_cast<UIDiary>(weak.lock());
            // Late: the diary closed (or opened anew) meanwhile; nothing is built onto it.
            if (!me || opening != me->opening_ || !me->open_ || me->closing_) {
                // The diary does not take this library over, so closed would not release it; that
                // has to happen here.
                library->dispose();
                return;
            }
            me->onLibraryLoaded(std::move(library));
        },
        [weak, opening, file](const std::string& reason) {
            Tracer::show("UIDiary: the diary library", file, "did not load:", reason);
            auto me = std::static_pointer_cast<UIDiary>(weak.lock());
            if (!me || opening != me->opening_ || !me->open_ || me->closing_) return;
            // Without pictures the diary still shows its task and closes.
            me->onLibraryLoaded(nullptr);
        });
}

void UIDiary::firstBuild() {
    built_ = true;
    // A diary taken off the stage closes at once, without the flight out.
    addEventListener(platform::Event::REMOVED_FROM_STAGE, [this](platform::Event&) {
        if (open_) hide(true);
    });
    auto self = std::static_pointer_cast<platform::DisplayObjectContainer>(shared_from_this());
    try {
        LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, self, EngineVars::interfaceJuggler,
                                          "mc_diary_interface");
    } catch (const std::exception& e) {
        Tracer::show("UIDiary: no mc_diary_interface:", e.what());
    }
    setName("UIDiary");
    // These three are null when the interface clip could not be built, so their users test them
    // first.
    btnBack_ = getChildByName("i_btn_back");
    btnNext_ = getChildByName("i_btn_next");
    btnClose_ = getChildByName("i_btn_close_diary");
    if (auto font = platform::FontRegistry::get(FONT_NAME)) font->setLineHeight(font->size() + 1);
    // Rotations and zooms turn about the middle; at rest the top-left corner is the stage's.
    setRotation(0);
    setScale(1);
    // Bounds and size are taken unrotated and at scale 1. With bounds of 1400 by 760 starting at
    // (0, 0), pivot and position both become (700, 380).
    platform::Rect bounds = getBounds(this);
    setPivotX(bounds.x + bounds.width / 2);
    setPivotY(bounds.y + bounds.height / 2);
    setPosition(width() / 2, height() / 2);
    pointDefault_ = {x(), y()};
    // Registered in the one-time build: registering again at each opening would make one tap turn
    // several pages.
    addEventListener(platform::Event::TRIGGERED, [this](platform::Event& e) { onTriggered(e); });
    addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
}

void UIDiary::onLibraryLoaded(std::shared_ptr<platform::anim::Library> library) {
    lib_ = std::move(library);
    // Thumbnails come before the page: both are inserted at index 1, so the page ends up
    // underneath. A null library is accepted and leaves the thumbnails out.
    buildThumbnails();
    if (auto task = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName("i_current_task")))
        if (auto tf = LibraryParser::getTextField(task.get(), "i_txt_diary_task_text"))
            tf->setText(Locale::instance().getTranslation(EngineVars::diaryTask));
    showDiaryPage(Diary::currentPage);
    updateButtons();
    // Input starts only now, when page and arrows match the current state.
    inputOn_ = true;
}

void UIDiary::buildThumbnails() {
    if (narrativeSprite_) narrativeSprite_->removeFromParent(true);
    narrativeSprite_.reset();
    if (!lib_) return;
    try {
        narrativeSprite_ = LibraryParser::parseGraphicsMovie(lib_, nullptr, libJuggler_, "mc_narrative_clip");
    } catch (const std::exception& e) {
        Tracer::show("UIDiary: the diary library has no mc_narrative_clip:", e.what());
        return;
    }
    addChildAt(narrativeSprite_, std::min(1, numChildren()));
    // Each picture is swapped for a button at the same index, so the child count and drawing order
    // hold while the loop runs.
    for (int i = 0; i < narrativeSprite_->numChildren(); ++i) {
        auto child = narrativeSprite_->getChildAt(i);
        std::shared_ptr<platform::Texture> texture;
        if (auto* image = dynamic_cast<platform::Image*>(child.get())) texture = image->texture();
        // The texture is taken from the child itself or from the first child inside it; a child
        // with neither stays as it is.
        if (auto* holder = child->asContainer(); holder && holder->numChildren() > 0)
            if (auto* image = dynamic_cast<platform::Image*>(holder->getChildAt(0).get())) texture = image->texture();
        if (!texture) continue;
        auto button = std::make_shared<ButtonQB>(texture);
        // The name has to be kept: it is the record id and, with "_big" added, the name of the
        // enlarged picture.
        button->setName(child->name());
        button->setPivotX(child->pivotX());
        button->setPivotY(child->pivotY());
        button->setPosition(child->x(), child->y());
        auto record = diary_ ? diary_->getItemById(child->name()) : nullptr;
        const bool shown = record && record->visible;
        button->setVisible(shown);
        button->setTouchable(shown);
        narrativeSprite_->removeChildAt(i, true);
        narrativeSprite_->addChildAt(button, i);
    }
}

void UIDiary::updateButtons() {
    // With currentPage 0 and lastPage 2 only the next arrow shows, and on page 2 only the back
    // arrow. The limit is lastPage, not the number of pages in the structure.
    if (btnBack_) btnBack_->setVisible(Diary::currentPage != 0);
    if (btnNext_) btnNext_->setVisible(Diary::currentPage != Diary::lastPage);
}

void UIDiary::turnPage(int by) {
    // There is no range check here. A swipe tests that the matching arrow is visible first, and
    // updateButtons hides the arrows at the two ends.
    Diary::currentPage += by;
    showDiaryPage();
    updateButtons();
}

void UIDiary::hide(bool immediately) {
    // An immediate call cuts short a flight out that is under way; an ordinary one is ignored
    // during it.
    if (!open_ || (closing_ && !immediately)) return;
    inputOn_ = false;
    closing_ = true;
    if (immediately || !libJuggler_) {
        closed();
        return;
    }
    auto self = shared_from_this();
    // The flight in may still be running and would pull against the flight out. Its completion is
    // lost with it, so closed resets isAppearing_ itself.
    libJuggler_->removeTweens(self.get());
    auto tween = libJuggler_->tween(self, 0.4, platform::Transitions::easeInOut);
    tween->moveTo(POINT_START_X, POINT_START_Y).scaleTo(0.01).fadeTo(0);
    tweenRotation(self, rotation(), -2 * PI, 0.4, [this] { closed(); });
}

void UIDiary::closed() {
    if (!open_) return;
    // A listener of ON_CLOSE may drop the last outside reference; this one keeps the object alive
    // to the end of the method.
    auto keep = shared_from_this();
    // Sent while open_ is still true, so a show called from a listener returns at once.
    platform::Event e(ON_CLOSE);
    dispatchEvent(e);
    setVisible(false);
    isAppearing_ = false;
    if (libJuggler_) {
        // Purged before the parts are removed, so that no tween or delayed call still works on
        // them.
        libJuggler_->purge();
        if (EngineVars::interfaceJuggler) EngineVars::interfaceJuggler->remove(libJuggler_.get());
        libJuggler_.reset();
    }
    inputOn_ = false;
    // The display parts go before the library is disposed, since they draw with its pictures.
    for (auto* part : {&pageSprite_, &narrativeSprite_, &bigNarrativeSprite_})
        if (*part) {
            (*part)->removeFromParent(true);
            part->reset();
        }
    // A picture still flying out when the clock went.
    if (auto big = closingBig_.lock()) big->removeFromParent(true);
    closingBig_.reset();
    if (lib_) lib_->dispose();
    lib_.reset();
    Utils::clear_memory();
    open_ = false;
    closing_ = false;
}

// ---------------------------------------------------------------------------
// Input

void UIDiary::onTriggered(platform::Event& e) {
    // isClickable_ is false while an enlarged picture flies in or out.
    if (!inputOn_ || !isClickable_) return;
    auto* target = dynamic_cast<platform::DisplayObject*>(e.target());
    if (!target) return;
    if (btnClose_ && target == btnClose_.get()) {
        hide();
    } else if (btnBack_ && target == btnBack_.get()) {
        turnPage(-1);
    } else if (btnNext_ && target == btnNext_.get()) {
        turnPage(1);
    } else if (narrativeSprite_ && target->parent() == narrativeSprite_.get()) {
        const std::string name = target->name();
        // Its own picture is up: the tap only closes it.
        if (bigNarrativeSprite_ && bigNarrativeSprite_->name() == name + "_big") return;
        // Closing a picture takes 0.2 s, so 0.25 s lets the old one go before the next comes. With
        // none open, the short wait still moves the opening out of this event.
        const double delay = bigNarrativeSprite_ ? 0.25 : 0.02;
        std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
        libJuggler_->delayedCall(
            [weak, name] {
                // The diary may have begun to close during the delay.
                if (auto me = std::static_pointer_cast<UIDiary>(weak.lock()); me && me->inputOn_)
                    me->openBigPicture(name);
            },
            delay);
    }
}

void UIDiary::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te || !inputOn_ || !isClickable_) return;
    if (const auto* t = te->getTouch(this, platform::TouchPhase::MOVED)) moved_ = t->getLocation(this);
    if (const auto* t = te->getTouch(this, platform::TouchPhase::BEGAN)) began_ = t->getLocation(this);
    const auto* t = te->getTouch(this, platform::TouchPhase::ENDED);
    if (!t) return;
    ended_ = t->getLocation(this);
    // A touch that ends on the diary closes the picture, and the method goes on from there: a
    // swipe turns the page as well.
    if (bigNarrativeSprite_) {
        closeBigPicture();
        e.stopPropagation();
    }
    // Start and end within the threshold count as a tap, which turns no page.
    if (qx::QXGeom::ptIsFuzzyEqual(began_, ended_, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    // A swipe towards the right turns forward.
    if (ended_.x > began_.x) {
        // A move from x 200 to x 500 lands here. The arrow's visibility stands for the page limit.
        if (btnNext_ && btnNext_->visible()) turnPage(1);
    } else if (btnBack_ && btnBack_->visible()) {
        turnPage(-1);
    }
}

void UIDiary::openBigPicture(const std::string& thumbnail) {
    if (!lib_) return;
    // Only one enlarged picture is held at a time.
    if (bigNarrativeSprite_) bigNarrativeSprite_->removeFromParent(true);
    bigNarrativeSprite_.reset();
    std::shared_ptr<platform::DisplayObjectContainer> big;
    try {
        big = LibraryParser::parseGraphicsMovie(lib_, std::make_shared<platform::DisplayObjectContainer>(),
                                                libJuggler_, thumbnail + "_big", true);
    } catch (const std::exception& e) {
        Tracer::show("UIDiary: the diary library has no", thumbnail + "_big", ":", e.what());
        return;
    }
    bigNarrativeSprite_ = big;
    addChild(big);
    // Measured before the picture is shrunk below, because width and height follow the scale. An
    // 800 by 600 picture flies to (400, 300), which puts its top-left corner at the origin.
    big->setRotation(0);
    big->setScale(1);
    platform::Rect bounds = big->getBounds(big.get());
    big->setPivotX(bounds.x + bounds.width / 2);
    big->setPivotY(bounds.y + bounds.height / 2);
    const float w = big->width(), h = big->height();
    // The flight starts at the point where the touch ended.
    big->setPosition(ended_.x, ended_.y);
    big->setAlpha(0);
    big->setScale(0.01f);
    auto background = big->getChildByName("i_background");
    // Stays unseen during the flight; the completion below fades it in over 0.1 s.
    if (background) background->setAlpha(0);
    // Blocks taps and swipes for the 0.3 s of the flight; the completion of the rotation lifts the
    // block.
    isClickable_ = false;
    libJuggler_->tween(big, 0.3, platform::Transitions::easeInOut)->moveTo(w / 2, h / 2).scaleTo(1).fadeTo(1);
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    tweenRotation(big, PI, 0, 0.3, [weak, background] {
        auto me = std::static_pointer_cast<UIDiary>(weak.lock());
        if (!me) return;
        me->isClickable_ = true;
        if (background && me->libJuggler_) me->libJuggler_->tween(background, 0.1)->fadeTo(1);
    });
}

void UIDiary::closeBigPicture() {
    // Emptied first, so the diary counts as having no open picture while this one is still flying
    // out.
    auto big = std::move(bigNarrativeSprite_);
    bigNarrativeSprite_.reset();
    if (!big || !libJuggler_) return;
    // Lets closed find the picture if the clock is dropped before the flight ends, since the
    // callback that removes it would then not run.
    closingBig_ = big;
    if (auto background = big->getChildByName("i_background")) {
        // Its fade-in may still be running and would bring the background back.
        libJuggler_->removeTweens(background.get());
        background->setAlpha(0);
    }
    isClickable_ = false;
    libJuggler_->removeTweens(big.get());
    libJuggler_->tween(big, 0.2, platform::Transitions::easeInOut)->scaleTo(0.1).fadeTo(0);
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    // The callback holds the picture strongly, as bigNarrativeSprite_ no longer does, and removes
    // it before clicks are allowed again.
    tweenRotation(big, big->rotation(), PI, 0.2, [weak, big] {
        big->removeFromParent(true);
        if (auto me = std::static_pointer_cast<UIDiary>(weak.lock())) me->isClickable_ = true;
    });
}
