#pragma once
// The games the host can make, by the name "mg.MG_" + mini-game id, each made with
// no arguments.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MinigameAbstract;

class MinigameRegistry {
public:
    using Factory = std::function<std::shared_ptr<MinigameAbstract>()>;
    static inline const std::string PREFIX = "mg.MG_";

    MinigameRegistry() = delete;

    // Null for a name that no class bears.
    static std::shared_ptr<MinigameAbstract> create(const std::string& qualifiedName);
    // The same by mini-game id.
    static std::shared_ptr<MinigameAbstract> createById(const std::string& minigameId);
    static bool has(const std::string& minigameId);
    static std::vector<std::string> ids();

private:
    static const std::map<std::string, Factory>& registry();
};
