#pragma once
// The interactive objects that the script can name: "Interactive." + class name.
#include <functional>
#include <map>
#include <memory>
#include <string>

class InteractiveAbstractClass;

class ClassesList {
public:
    using Factory = std::function<std::shared_ptr<InteractiveAbstractClass>()>;

    // Null for a name that no class bears.
    static std::shared_ptr<InteractiveAbstractClass> create(const std::string& qualifiedName);
    static bool isRegistered(const std::string& qualifiedName);

    ClassesList() = delete;

private:
    static const std::map<std::string, Factory>& registry();
};
