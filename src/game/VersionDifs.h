#pragma once
// Tuning that may differ from one edition of the game to another. The game reads the
// copies that Consts takes of these values.

class VersionDifs {
public:
    VersionDifs() = delete;

    static constexpr int HINT_TIME_CASUAL = 30 * 1000;
    static constexpr int HINT_TIME_NORMAL = 60 * 1000;
    static constexpr int SKIP_TIME_CASUAL = 30 * 1000;
    static constexpr int SKIP_TIME_NORMAL = 60 * 1000;
    static constexpr int FLOOD_MAXIMAL_CLICKS_CASUAL = 8;
    static constexpr int FLOOD_MAXIMAL_CLICKS_NORMAL = 4;
    static constexpr double GLINT_TIMEOUT = 10 * 1000;
    static constexpr bool HINT_GLOW_ENABLED = false;
    static constexpr bool HINTS_ACTIVATE_NEXT = true;
    static constexpr double HIDDEN_ITEM_COLOR = 0xCC9900;
    static constexpr double HO_X_ROWS = 3;
    static constexpr double HO_Y_ROWS = 2;
    static constexpr double HO_DONE_DELAY = 2;
    static constexpr double PLAYER_ITEM_HEIGHT = 60;
};
