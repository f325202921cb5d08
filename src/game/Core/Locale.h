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

namespace platform {
class AssetStore;
}

class Locale : public LocaleAbstract {
public:
    // Where the document comes from: start-up installs it (the asset "Locale"); without
    // one the table behaves as if there were no asset. The player's name comes from
    // PlayerManager's active profile and the variables from GlobalVariables.
    using DocumentSource = std::function<std::optional<std::string>()>;

    static Locale& instance();

    void load();
    void loadConfigMobile();
    std::string getTranslation(const std::string& id, bool replace = true) override;

    ObjectList<std::shared_ptr<Translation>> items;

    static void setDocumentSource(DocumentSource source);
    // The usual source: the document "Locale" of the start-up asset store.
    static DocumentSource documentSourceFor(const platform::AssetStore& store);

    // Test support: an empty table, no sources, the built-in document back.
    static void resetForTests();

private:
    Locale() = default;
    std::unordered_map<std::string, std::size_t> firstIndex_;
    std::unordered_set<std::string> reportedMissing_;
};
