/*
 * Builds the translation table and answers lookups from it. load first lets loadConfigMobile
 * settle which document LocaleConfig holds, then copies its entries into items and records the
 * position of each id in firstIndex_. getTranslation goes through that index and fills in
 * placeholders at each call, so changed variables show up without a reload.
 */
#include "Core/Locale.h"

#include <sstream>

#include "CONFIG/LocaleConfig.h"
#include "Tracer.h"
#include "platform/assets/AssetStore.h"
#include "Core/GlobalVariables.h"
#include "Core/PlayerManager.h"
#include "qx/QXUtils.h"
#include "qx/debug/Trace.h"

namespace {

// Empty until setDocumentSource is called, which therefore has to happen before load.
Locale::DocumentSource g_documentSource;

std::string trimWhite(const std::string& s) {
    const char* ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// The text of an element: its character data and CDATA sections joined, comments left out.
std::string elementText(const pugi::xml_node& n) {
    std::string out;
    for (pugi::xml_node c : n.children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

// Replaces one occurrence and does not search again, so a value that contains its own placeholder
// cannot cause an endless loop.
bool replaceFirst(std::string& s, const std::string& what, const std::string& with) {
    auto at = s.find(what);
    if (at == std::string::npos) return false;
    s.replace(at, what.size(), with);
    return true;
}

std::shared_ptr<pugi::xml_document> emptyDocument() {
    auto doc = std::make_shared<pugi::xml_document>();
    // The root gives load an element to walk that has no entries.
    doc->append_child("data");
    return doc;
}

}  // namespace

Locale& Locale::instance() {
    static Locale* locale = new Locale();  // lives for the whole run
    return *locale;
}

void Locale::loadConfigMobile() {
    std::optional<std::string> text = g_documentSource ? g_documentSource() : std::nullopt;
    if (!text) {
        Tracer::show("LOCALE: no document \"Locale\" among the assets; every text shows its id");
        LocaleConfig::xml() = emptyDocument();
        return;
    }
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_parse_result res = doc->load_buffer(text->data(), text->size());
    // Text that parses but has no root element is refused as well, and LocaleConfig keeps what it
    // held.
    if (!res || !doc->document_element()) {
        // A broken document would hide every text; the built-in one is better than ids.
        Tracer::show("LOCALE: document \"Locale\" is not well-formed XML (" + std::string(res.description()) +
                          " at byte " + std::to_string(res.offset) + "); keeping the built-in document");
        return;
    }
    LocaleConfig::xml() = std::move(doc);
}

void Locale::load() {
    qx::debug::_trace("LOCALE LOAD", qx::QXUtils::timeStampStr());
    loadConfigMobile();
    qx::debug::_trace("LOCALE LOAD", qx::QXUtils::timeStampStr());
    pugi::xml_node root = LocaleConfig::xml()->document_element();
    for (pugi::xml_node e : root.children("localeitem")) {
        auto t = std::make_shared<Translation>();
        t->id = e.attribute("id").as_string();
        t->text = trimWhite(elementText(e));
        // The count before the add is the new entry's index. emplace leaves an existing key alone,
        // so the first entry of a repeated id wins, also over entries from a later load.
        firstIndex_.emplace(t->id, std::size_t(items.count()));
        items.add(std::move(t));
    }
    qx::debug::_trace("LOCALE LOAD", qx::QXUtils::timeStampStr());
}

std::string Locale::getTranslation(const std::string& id, bool replace) {
    auto it = firstIndex_.find(id);
    std::shared_ptr<Translation> entry = it == firstIndex_.end() ? nullptr : items.getItem(int(it->second));
    if (!entry) {
        // insert succeeds only the first time, so a missing id is logged once however often it is
        // drawn.
        if (!id.empty() && reportedMissing_.insert(id).second)
            Tracer::show("LOCALE: no translation for \"" + id + "\"");
        return id;
    }
    std::string s = entry->text;
    if (s.find('%') != std::string::npos) {
        // The flag governs the player's name only; variables are filled in either way.
        if (replace) {
            if (auto player = PlayerManager::instance().activePlayer()) replaceFirst(s, "%username%", player->name);
        }
        // Runs in list order over the text as changed so far, so an inserted value may itself hold
        // the placeholder of a later variable.
        for (const auto& variable : GlobalVariables::instance())
            if (variable) replaceFirst(s, "%" + variable->id() + "%", variable->value());
    }
    std::string out;
    out.reserve(s.size() + 8);
    // Comes last, so bars inside inserted values become line breaks too: "Hi %username%|Go" with
    // the name Ann gives "Hi Ann", a space, a line break and "Go".
    for (char c : s) {
        if (c == '|') out += " \n";
        else out += c;
    }
    return out;
}

void Locale::setDocumentSource(DocumentSource source) { g_documentSource = std::move(source); }

Locale::DocumentSource Locale::documentSourceFor(const platform::AssetStore& store) {
    // Holds the store by reference, so the store must outlive the source. The document is written
    // out as text because loadConfigMobile parses its own copy.
    return [&store]() -> std::optional<std::string> {
        auto doc = store.getXml("Locale");
        if (!doc) return std::nullopt;
        std::ostringstream text;
        doc->save(text, "", pugi::format_raw);
        return text.str();
    };
}

void Locale::resetForTests() {
    Locale& l = instance();
    l.items.clear();
    // Must be emptied together with items, since it holds positions in that list.
    l.firstIndex_.clear();
    l.reportedMissing_.clear();
    g_documentSource = nullptr;
    LocaleConfig::resetToBuiltIn();
}
