/*
 * Turns a class name from the script into a new interactive object, through a fixed table of names
 * and factory functions. A class becomes available to the script by an entry in that table.
 */
#include "Interactive/ClassesList.h"

#include "Interactive/EyeMovingControllerInt.h"
#include "Interactive/InteractiveGlassSafe.h"
#include "Interactive/InteractiveObjectFloat.h"
#include "Interactive/InteractiveTowerPuzzle.h"

namespace {
// Returns the base pointer, so that each instantiation fits the Factory type.
template <typename T>
std::shared_ptr<InteractiveAbstractClass> make() {
    return std::make_shared<T>();
}
}  // namespace

const std::map<std::string, ClassesList::Factory>& ClassesList::registry() {
    // Built on the first call, so it does not depend on the order in which static objects start.
    static const std::map<std::string, Factory> classes{
        {"Interactive.InteractiveGlassSafe", make<InteractiveGlassSafe>},
        {"Interactive.InteractiveTowerPuzzle", make<InteractiveTowerPuzzle>},
        {"Interactive.EyeMovingControllerInt", make<EyeMovingControllerInt>},
        {"Interactive.InteractiveObjectFloat", make<InteractiveObjectFloat>},
    };
    return classes;
}

// Each call makes a fresh object, which is not yet initialized.
std::shared_ptr<InteractiveAbstractClass> ClassesList::create(const std::string& qualifiedName) {
    auto it = registry().find(qualifiedName);
    return it == registry().end() ? nullptr : it->second();
}

bool ClassesList::isRegistered(const std::string& qualifiedName) { return registry().count(qualifiedName) > 0; }
