/*
 * Numbers developer lines and keeps them in a buffer until the console window is visible to take
 * them. show builds a line and applies the cap, emit stores it, and flushToWindow hands the buffer
 * over. setStage installs the window, its listeners, the shortcuts and the history. A typed line
 * enters through runInput, has its shortcuts replaced and leaves as a TracerEvent on _dispatcher.
 * All of this state is static, so there is one console at a time.
 */
#include "Tracer.h"

#include <pugixml.hpp>

#include <algorithm>

#include "Core/ExternalUtils.h"
#include "Core/Utils.h"
#include "TracerEvent.h"
#include "TracerWindow.h"
#include "platform/app/DeviceInfo.h"
#include "platform/display/Stage.h"
#include "platform/events/EventDispatcher.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/TextInputEvent.h"
#include "platform/util/Log.h"
#include "qx/debug/Error.h"

Tracer::Tracer() { throw qx::Error("USAGE: Tracer.setstage()"); }

// counter_ rises only here, so lines refused by the cap or by linesProduced take no number and
// leave no gap.
void Tracer::emit(const std::string& line) {
    buffer_ += line + "\n";
    flushToWindow();
    if (traceOutput) platform::Log::write(line);
    ++counter_;
}

// A cap inside another leaves the outer one in charge.
Tracer::Cap::Cap(std::uint32_t lines) : owner_(!capped_) {
    if (!owner_) return;
    capped_ = true;
    capLeft_ = lines;
    dropped_ = 0;
}

Tracer::Cap::~Cap() {
    if (!owner_) return;
    capped_ = false;
    // capped_ is already false, so this line passes show although the allowance is used up. With a
    // cap of 3 and 10 lines shown, 3 are written and this one reports 7.
    if (dropped_ > 0) show(dropped_, "more lines of the same work not shown");
}

// While the window is missing or hidden the text stays in buffer_, and the next flush with it
// visible delivers everything at once.
void Tracer::flushToWindow() {
    if (!window_ || !visible_ || buffer_.empty()) return;
    window_->appendOutput(buffer_);
    buffer_.clear();
    window_->scrollToEnd();
}

void Tracer::resetForTests() {
    uninstall();
    counter_ = 0;
    buffer_.clear();
    history_.clear();
    historyIndex_ = 0;
    shortcuts_.clear();
    _dispatcher.reset();
    linesProduced = true;
    traceOutput = true;
}

// Can run with nothing installed. The stage is held weakly, so one that is already gone is
// skipped. buffer_, history_ and _dispatcher are kept.
void Tracer::uninstall() {
    if (auto source = keySource_.lock()) {
        source->removeEventListener(platform::KeyboardEvent::KEY_DOWN, keyDownId_);
        source->removeEventListener(platform::KeyboardEvent::KEY_UP, keyUpId_);
        source->removeEventListener(platform::TextInputEvent::TEXT_INPUT, textId_);
    }
    keySource_.reset();
    if (window_) window_->removeFromParent();
    window_.reset();
    container_.reset();
    visible_ = false;
}

void Tracer::setStage(const std::shared_ptr<platform::DisplayObjectContainer>& container, float width, float height,
                      bool /*enableMouse*/) {
    // Removing the former console first keeps a second call from doubling the window and its
    // listeners; a null container therefore just uninstalls.
    uninstall();
    if (!container) return;
    window_ = std::make_shared<TracerWindow>(width, height);
    container_ = container;
    container->addChild(window_);
    if (platform::Stage* stage = container->stage()) {
        keySource_ = stage->shared_from_this();
        // Key-down is passed on even while hidden, because the key that opens the console arrives
        // here; key-up and text wait until it shows.
        keyDownId_ = stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [](platform::Event& e) {
            if (window_)
                if (auto* k = e.as<platform::KeyboardEvent>()) window_->handleKeyDown(*k);
        });
        keyUpId_ = stage->addEventListener(platform::KeyboardEvent::KEY_UP, [](platform::Event& e) {
            if (window_ && visible_)
                if (auto* k = e.as<platform::KeyboardEvent>()) window_->handleKeyUp(*k);
        });
        textId_ = stage->addEventListener(platform::TextInputEvent::TEXT_INPUT, [](platform::Event& e) {
            if (window_ && visible_)
                if (auto* t = e.as<platform::TextInputEvent>()) window_->handleText(t->text());
        });
    }
    setVisible(false);
    _dispatcher = std::make_shared<platform::EventDispatcher>();
    shortcuts_ = {{"lc", "load_chapter"}, {"ls", "load_scene"}, {"ht", "set_hint_timeout"},
                  {"inv", "put_item_to_inventory"}, {"omg", "open_minigame"}, {"c0", "chapter_farm"},
                  {"c1", "chapter_island"}};
    for (int i = 2; i <= 10; ++i) shortcuts_["c" + std::to_string(i)] = "chapter_" + std::to_string(i);
    // Drops lines gathered before the installation. It comes ahead of loadHistory, whose own line
    // then waits for the first showing.
    buffer_.clear();
    loadHistory();
    window_->setX(171);
}

void Tracer::setVisible(bool visible) {
    if (!window_) return;
    // Must be set before the show below, since flushToWindow moves nothing while visible_ is
    // false.
    visible_ = visible;
    window_->setVisible(visible);
    // Mouse input reaches the console only while it shows.
    window_->setTouchable(visible);
    if (!visible) return;
    if (auto container = container_.lock()) container->addChild(window_);  // on top
    show();  // an empty numbered line, which also flushes the buffer
    window_->setInput("");
}

void Tracer::toggleVisibility() { setVisible(!visible_); }

void Tracer::setPosition(float x, float y) {
    if (window_) window_->setPosition(x, y);
}

void Tracer::enableMouse(bool enabled) {
    // A hidden window stays untouchable whatever is asked, and the next setVisible overrides this
    // choice.
    if (window_) window_->setTouchable(enabled && visible_);
}

// historyIndex_ equal to the history's size stands for the blank line after the newest entry. With
// three entries, calls starting from 3 show entries 2, 1 and 0, then stay at 0.
void Tracer::historyPrevious() {
    if (!window_ || history_.empty()) return;
    if (historyIndex_ > 0) --historyIndex_;
    window_->setInput(history_[historyIndex_]);
}

void Tracer::historyNext() {
    if (!window_) return;
    if (historyIndex_ + 1 < history_.size()) {
        ++historyIndex_;
        window_->setInput(history_[historyIndex_]);
    } else {
        historyIndex_ = history_.size();
        window_->setInput("");
    }
}

void Tracer::runInput() {
    if (!window_) return;
    const bool wasProduced = linesProduced;
    // The console's answers must appear even when linesProduced is off; the former value is put
    // back after the dispatch.
    linesProduced = true;
    const std::string raw = window_->input();
    const std::string trimmed = Utils::fullTrim(raw);
    if (trimmed.empty() || trimmed == "?" || trimmed == "help") {
        writeHelp();
        window_->setInput(" ");
    } else if (trimmed == "clr") {
        history_.clear();
        historyIndex_ = 0;
        storeHistory();
        window_->setInput("");
    } else {
        std::string command;
        std::string word;
        // Each word is looked up, not just the first: "ls 12" becomes "load_scene 12", and
        // "load_scene c1" becomes "load_scene chapter_island".
        auto flush = [&] {
            auto it = shortcuts_.find(word);
            command += (it != shortcuts_.end() ? it->second : word) + " ";
            word.clear();
        };
        for (char c : trimmed) {
            if (c == ' ') flush();
            else word += c;
        }
        flush();
        command = Utils::fullTrim(command);
        show("Console CMD:", command);
        // The history keeps the line as typed, with shortcuts unexpanded. Erasing equal entries
        // first moves a repeated command to the end.
        history_.erase(std::remove(history_.begin(), history_.end(), raw), history_.end());
        history_.push_back(raw);
        historyIndex_ = history_.size();
        storeHistory();
        window_->setInput("");
        TracerEvent e(TracerEvent::ON_CONSOLE_COMMAND, command);
        if (_dispatcher) _dispatcher->dispatchEvent(e);
    }
    linesProduced = wasProduced;
}

void Tracer::writeHelp() {
    const std::string rule(80, '=');
    show(platform::DeviceInfo::runtimeVersion());
    show(rule);
    show("A command is an action type followed by its parameters, separated by blanks: load_scene 12");
    show("Shortcuts: lc load_chapter, ls load_scene, ht set_hint_timeout, inv put_item_to_inventory,");
    show("  omg open_minigame, c0 chapter_farm, c1 chapter_island, c2 ... c10 chapter_2 ... chapter_10");
    show("In-game developer keys: H hint, TAB cheat panel, SPACE finishes the hidden-object scene");
    show("Export commands: none in this game");
    show("Console: ` or Esc shows and hides it, Up and Down walk the history, clr empties the history");
    show(rule);
}

// The store is a small key-value file: <store name="..."><inputs><value>...</value></inputs></store>.
void Tracer::loadHistory() {
    pugi::xml_document doc;
    if (ExternalUtils::readXml(STORE_NAME, doc) != ExternalUtils::ReadResult::Ok) return;
    pugi::xml_node store = doc.document_element();
    if (!store.first_child()) return;
    if (pugi::xml_node inputs = store.child(STORE_KEY.c_str())) {
        history_.clear();
        for (pugi::xml_node v : inputs.children("value")) history_.push_back(v.text().as_string());
    }
    show("inputs loaded:" + std::to_string(history_.size()));
    historyIndex_ = history_.size();
}

// Rewrites the whole store from history_; a failed save costs one traced line and leaves the
// history in memory intact.
void Tracer::storeHistory() {
    pugi::xml_document doc;
    pugi::xml_node store = doc.append_child("store");
    store.append_attribute("name") = STORE_NAME.c_str();
    pugi::xml_node inputs = store.append_child(STORE_KEY.c_str());
    for (const auto& h : history_) inputs.append_child("value").text() = h.c_str();
    if (!ExternalUtils::save(doc, STORE_NAME)) show("The console history could not be stored in", STORE_NAME);
}
