/*
 * Creates mini-games from their names through one table of factories. Lookups by id put PREFIX in
 * front and search the same table, and ids() strips it off again, so each key has to begin with
 * exactly that prefix.
 */
#include "mg/MinigameRegistry.h"

#include "mg/MG_mg_books.h"
#include "mg/MG_mg_chemistry.h"
#include "mg/MG_mg_dagger.h"
#include "mg/MG_mg_doctor.h"
#include "mg/MG_mg_frog.h"
#include "mg/MG_mg_garbage.h"
#include "mg/MG_mg_gepa.h"
#include "mg/MG_mg_labyrinth.h"
#include "mg/MG_mg_magefrog.h"
#include "mg/MG_mg_othello.h"
#include "mg/MG_mg_othello_final.h"
#include "mg/MG_mg_rings.h"
#include "mg/MG_mg_well.h"

namespace {
// Turns a class into a plain function that returns the base pointer, so that classes of different
// types fit in one map. Each needs a constructor without arguments.
template <typename T>
std::shared_ptr<MinigameAbstract> make() {
    return std::make_shared<T>();
}
}  // namespace

// The table is built on the first call, so it is ready even for a caller that runs during static
// initialisation. A new game needs its header above and an entry here.
const std::map<std::string, MinigameRegistry::Factory>& MinigameRegistry::registry() {
    static const std::map<std::string, Factory> classes{
        {"mg.MG_mg_labyrinth", make<MG_mg_labyrinth>},
        {"mg.MG_mg_garbage", make<MG_mg_garbage>},
        {"mg.MG_mg_rings", make<MG_mg_rings>},
        {"mg.MG_mg_doctor", make<MG_mg_doctor>},
        {"mg.MG_mg_frog", make<MG_mg_frog>},
        {"mg.MG_mg_magefrog", make<MG_mg_magefrog>},
        {"mg.MG_mg_dagger", make<MG_mg_dagger>},
        {"mg.MG_mg_well", make<MG_mg_well>},
        {"mg.MG_mg_books", make<MG_mg_books>},
        {"mg.MG_mg_chemistry", make<MG_mg_chemistry>},
        {"mg.MG_mg_gepa", make<MG_mg_gepa>},
        {"mg.MG_mg_othello", make<MG_mg_othello>},
        {"mg.MG_mg_othello_final", make<MG_mg_othello_final>},
    };
    return classes;
}

// Each successful call makes a new game; nothing is cached or shared between callers.
std::shared_ptr<MinigameAbstract> MinigameRegistry::create(const std::string& qualifiedName) {
    auto it = registry().find(qualifiedName);
    return it == registry().end() ? nullptr : it->second();
}

// The id "mg_well" becomes "mg.MG_mg_well".
std::shared_ptr<MinigameAbstract> MinigameRegistry::createById(const std::string& minigameId) {
    return create(PREFIX + minigameId);
}

bool MinigameRegistry::has(const std::string& minigameId) { return registry().count(PREFIX + minigameId) > 0; }

std::vector<std::string> MinigameRegistry::ids() {
    std::vector<std::string> out;
    // Cuts the six characters of the prefix, so "mg.MG_mg_books" yields "mg_books". The map is
    // sorted by key, so the ids come out in alphabetical order.
    for (const auto& [name, factory] : registry()) out.push_back(name.substr(PREFIX.size()));
    return out;
}
