/*
 * Supplies the locale document that stands until another one replaces it, parsed from text
 * compiled into the program. The holder is a shared pointer handed out by reference, so assigning
 * through it swaps the document for later callers.
 */
#include "CONFIG/LocaleConfig.h"

namespace {

// English texts of the ids that must read sensibly even when the language's own
// document cannot be used.
const char* const BUILT_IN = R"(<?xml version="1.0" encoding="utf-8"?>
<data>
  <!-- ================ INTERFACE ================ -->
  <localeitem id="I_OK">OK</localeitem>
  <localeitem id="I_CANCEL">Cancel</localeitem>
  <localeitem id="I_SKIP">Skip</localeitem>
  <localeitem id="I_CLICK_TO_CONTINUE">Click to continue</localeitem>
  <localeitem id="I_ENTER_NAME">Enter your name</localeitem>
  <localeitem id="IM_LOADING">Loading...</localeitem>
  <localeitem id="IALERT_EXIT">Do you really want to quit the game?</localeitem>
  <localeitem id="HINT_NOTHING_TO_SHOW">There is nothing to do here for now.</localeitem>
  <localeitem id="SYSTEM_NO_SOUND">Sound is not available.</localeitem>
  <localeitem id="DLG_EMPTY"></localeitem>
  <localeitem id="SUBTITLE_PAUSE">||</localeitem>
</data>
)";

// load_string parses a copy of the text, so BUILT_IN stays unchanged and can be parsed again for a
// reset.
std::shared_ptr<pugi::xml_document> parseBuiltIn() {
    auto doc = std::make_shared<pugi::xml_document>();
    doc->load_string(BUILT_IN);
    return doc;
}

}  // namespace

std::shared_ptr<pugi::xml_document>& LocaleConfig::xml() {
    static std::shared_ptr<pugi::xml_document> doc = parseBuiltIn();
    return doc;
}

const char* LocaleConfig::builtInText() { return BUILT_IN; }

// Swaps the pointer rather than editing the document: whoever copied the old shared pointer keeps
// a valid old document.
void LocaleConfig::resetToBuiltIn() { xml() = parseBuiltIn(); }
