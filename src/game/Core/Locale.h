#pragma once
// The translation table: every visible text is a locale id looked up here. A lookup
// fills in the active player's name and script-variable values and turns "|" into
// line breaks. Filled once at start-up from the asset "Locale".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Core/LocaleAbstract.h"
#include "Core/ObjectList.h"
#include "Core/Translation.h"

class Locale : public LocaleAbstract {
public:
    // Where the pieces come from that this table does not own. Start-up and the player
    // profiles install them; without one the lookup behaves as if there were no asset
    // or no active player. Script variables are read from GlobalVariables.
    using DocumentSource = std::function<std::optional<std::string>()>;  // text of the asset "Locale"
    using UserNameSource = std::function<std::optional<std::string>()>;  // the active player's name

    static Locale& instance();

    void load();
    void loadConfigMobile();
    std::string getTranslation(const std::string& id, bool replace = true) override;

    ObjectList<std::shared_ptr<Translation>> items;

    static void setDocumentSource(DocumentSource source);
    static void setUserNameSource(UserNameSource source);

    // Test support: an empty table, no sources, the built-in document back.
    static void resetForTests();

private:
    Locale() = default;
    std::unordered_map<std::string, std::size_t> firstIndex_;
    std::unordered_set<std::string> reportedMissing_;
};
