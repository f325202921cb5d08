#pragma once
// The player profiles in order, the active one, and the players file.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "Core/ObjectList.h"
#include "Core/Player.h"

class PlayerManager {
public:
    static inline const std::string PLAYERS_FILE = "players.xml";
    // The root attribute of the players file that names the active profile's
    // *file name*; not to be confused with the manager's lastPlayer, a name.
    static inline const std::string LAST_PLAYER_FILENAME_ATTR = "lastPlayer";

    static PlayerManager& instance();

    // The active profile's name at the last building of the players document.
    std::string lastPlayer;

    // Reads "players.xml" of the save folder when it exists. A file that does not
    // parse is moved aside and gives no profiles; a file whose profiles needed new
    // save-file names is written again.
    void loadPlayers();
    // Appends the profiles of a players document. True when a profile's file name
    // was replaced (bad or shared), so that the caller writes the file again.
    bool doLoadFromString(const std::string& text);
    bool doLoad(const pugi::xml_node& root);
    // Builds the players document into an empty document; the caller writes it.
    void save(pugi::xml_node document);
    // Builds and writes "players.xml"; false when the write failed (logged).
    bool writePlayersFile();

    void addPlayer(std::shared_ptr<Player> player) { players_.add(std::move(player)); }
    std::shared_ptr<Player> getPlayer(int index) const { return players_.getItem(index); }
    int playersCount() const { return players_.count(); }
    // The first profile whose name equals the text ignoring case.
    std::shared_ptr<Player> getPlayerByName(const std::string& name) const;
    std::shared_ptr<Player> activePlayer() const;
    // Removes the profile and deletes its save-game file.
    void removePlayer(const std::shared_ptr<Player>& player);
    // Deletes the profile's save-game file when it exists; the profile stays.
    void deleteProgress(const Player& player);

    // Drops every profile (tests).
    void resetForTests();

private:
    ObjectList<std::shared_ptr<Player>> players_;
};
