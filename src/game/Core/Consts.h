/*
 * Keeps the names and tuning values in one macro list that is expanded twice: here into the const
 * fields of a class, and in the lookup by name into table entries. The list itself does nothing;
 * each expansion passes four macros that say what a text, a whole number, a number and a flag turn
 * into. A new entry therefore reaches both places by adding one line. That line must end in a
 * backslash unless it is the last, and notes inside the list must be block comments, because a
 * line comment would swallow every entry after it.
 */
#pragma once
// The game's vocabulary: the texts by which the code, the game script and the save
// files name item types, events, actions, scene types, cursors and save elements, with
// a few timing values and a copy of the edition tuning. One object, never written.
#include <optional>
#include <string>

#include "VersionDifs.h"
#include "qx/Value.h"

// Every field once, so that the lookup by name cannot miss one.
#define QF_CONSTS_FIELDS(X_STR, X_INT, X_NUM, X_BOOL) \
    /* Scene-item types */ \
    X_STR(ITEM_TYPE_GO_BACK, "active_to_scene_back") \
    X_STR(ITEM_TYPE_INVENTORY, "inventory_item") \
    X_STR(ITEM_TYPE_INTERACTIVE, "interactive") \
    X_STR(ITEM_TYPE_ACTIVE_AREA, "active_area") \
    X_STR(ITEM_TYPE_ACTIVE_TO_SUBSCENE, "active_to_subscene") \
    X_STR(ITEM_TYPE_ACTIVE_TO_SCENE, "active_to_scene") \
    X_STR(ITEM_TYPE_HIDDENOBJECT, "hiddenobject") \
    X_STR(ITEM_TYPE_CLICKABLE_ITEM, "clickable_item") \
    X_STR(ITEM_TYPE_BACKGROUND, "BACKGROUND") \
    X_STR(ITEM_TYPE_BACKGROUND_ANIMATION, "background_animation") \
    X_STR(ITEM_TYPE_STANDARD_INVENTORY, "standart_inventory") \
    X_STR(ITEM_TYPE_INFO_AREA, "info_area") \
    X_STR(ITEM_TYPE_ANIMATION, "animation") \
    X_STR(ITEM_TYPE_INTERACTIVE_OBJECT, "interactive_object") \
    X_STR(ITEM_TYPE_CHARACTER, "character") \
    X_STR(ITEM_TYPE_DRAGGABLE, "draggable") \
    /* Event ids */ \
    X_STR(EVENT_ON_OPEN, "on_open") \
    X_STR(EVENT_ON_CLOSE, "on_close") \
    X_STR(EVENT_ON_CLICK, "on_click") \
    X_STR(EVENT_ON_INTERACT, "on_interact") \
    X_STR(EVENT_ON_INTERACT_WRONG, "on_interact_wrong") \
    X_STR(EVENT_ON_HO_DONE, "on_ho_done") \
    X_STR(EVENT_ON_COMPLETE, "on_complete") \
    X_STR(EVENT_ON_SET_HINT_TEXT, "on_set_hint_text") \
    X_STR(EVENT_ON_USE_HINT, "on_use_hint") \
    /* Action types: one per row of the dispatcher, and a few without a row */ \
    X_STR(ACTION_LOAD_CUTSCENE_MOVIE, "load_cutscene_movie") \
    X_STR(ACTION_PLAY_ANIMATION, "play_animation") \
    X_STR(ACTION_SHOW_OBJECT, "show_object") \
    X_STR(ACTION_HIDE_OBJECT, "hide_object") \
    X_STR(ACTION_SHOW_MESSAGE, "show_message") \
    X_STR(ACTION_PUT_ITEM_TO_INVENTORY, "put_item_to_inventory") \
    X_STR(ACTION_LOAD_SUBSCENE, "load_subscene") \
    X_STR(ACTION_LOAD_SCENE, "load_scene") \
    X_STR(ACTION_ACTIVATE_OBJECT, "activate_object") \
    X_STR(ACTION_DEACTIVATE_OBJECT, "deactivate_object") \
    X_STR(ACTION_LOAD_CHAPTER, "load_chapter") \
    X_STR(ACTION_CLOSE_SUBSCENE, "close_subscene") \
    X_STR(ACTION_SHOW_TUTORIAL, "show_tutorial") \
    X_STR(ACTION_OPEN_MINIGAME, "open_minigame") \
    X_STR(ACTION_PLAY_SOUND, "play_sound") \
    X_STR(ACTION_REMOVE_FROM_INVENTORY, "remove_from_inventory") \
    X_STR(ACTION_SHOW_DIARY_ITEM, "show_diary_item") \
    X_STR(ACTION_HIDE_DIARY_ITEM, "hide_diary_item") \
    X_STR(ACTION_SET_HINT_TEXT, "set_hint_text") \
    X_STR(ACTION_SET_HINT_TIMEOUT, "set_hint_timeout") \
    X_STR(ACTION_RESET_CASUAL_HINT, "reset_casual_hint") \
    X_STR(ACTION_COMPOUND, "compound") \
    X_STR(ACTION_TURNOFF, "turnOff") \
    X_STR(ACTION_TURNON, "turnOn") \
    X_STR(ACTION_SHOW_NEW_TASK, "show_new_task") \
    X_STR(ACTION_HIDE_INTERFACE, "hide_interface") \
    X_STR(ACTION_SHOW_INTERFACE, "show_interface") \
    X_STR(ACTION_DIALOGUE_SHOW_NPC_TEXT, "dialogue_show_npc_text") \
    X_STR(ACTION_ENABLE_CITATE, "enable_citate") \
    X_STR(ACTION_DISABLE_CITATE, "disable_citate") \
    X_STR(ACTION_START_DIALOG, "start_dialog") \
    X_STR(ACTION_END_DIALOG, "end_dialog") \
    X_STR(ACTION_FADE_IN, "fade_in") \
    X_STR(ACTION_FADE_OUT, "fade_out") \
    X_STR(ACTION_SET_SOUND, "set_sound") \
    X_STR(ACTION_GOTO_AND_STOP, "goto_and_stop") \
    X_STR(ACTION_GOTO_AND_PLAY, "goto_and_play") \
    X_STR(ACTION_SET_VARIABLE, "set_variable") \
    X_STR(ACTION_RUN_GAME_EVENT, "run_game_event") \
    X_STR(ACTION_HIDE_MESSAGES, "hide_messages") \
    X_STR(ACTION_TWEEN, "tween") \
    X_STR(ACTION_SHOW_HINT_BUTTON, "show_hint_button") \
    X_STR(ACTION_HIDE_HINT_BUTTON, "hide_hint_button") \
    X_STR(ACTION_GOT_COLLECTIBLE, "got_collectible") \
    X_STR(ACTION_OPEN_RATE_WINDOW, "open_rate_window") \
    X_STR(ACTION_COMPLETE_HO, "complete_HO") \
    X_STR(ACTION_LOCK_BACK, "lock_back") \
    X_STR(ACTION_UNLOCK_BACK, "unlock_back") \
    X_STR(ACTION_HIDE_BACK, "hide_back") \
    X_STR(ACTION_UPDATE_SKIN, "update_skin") \
    X_STR(ACTION_SET_EMOTION, "set_emotion") \
    X_STR(ACTION_GAME_OVER, "game_over") \
    X_STR(ACTION_FREEZE_SAVE, "freeze_save") \
    X_STR(ACTION_UNFREEZE_SAVE, "unfreeze_save") \
    X_STR(ACTION_RESET_ZOOM, "reset_zoom") \
    X_STR(ACTION_SAVE_PLAYERS, "save_players") \
    X_STR(ACTION_PROCESS_PLAYER_CREATED, "process_player_created") \
    X_STR(ACTION_OPEN_SHOP, "open_shop") \
    X_STR(ACTION_CREATE_NEW_PLAYER, "create_new_player") \
    X_STR(ACTION_ENABLE_TAP, "enable_tap") \
    X_STR(ACTION_DISABLE_TAP, "disable_tap") \
    X_STR(ACTION_START_GAME_PRESSED, "action_start_game_pressed") \
    X_STR(ACTION_START_GAME, "action_start_game") \
    X_STR(ACTION_SHOW_OPTIONS, "show_options") \
    X_STR(ACTION_PROCESS_OPTIONS_HIDE, "process_options_hide") \
    X_STR(ACTION_SHOW_ACHIEVEMENTS, "show_achievements") \
    X_STR(ACTION_SHOW_MAIN_MENU, "show_main_menu") \
    X_STR(ACTION_SHOW_ALERT, "show_alert") \
    X_STR(ACTION_SHOW_MESSAGEBOX, "show_messagebox") \
    X_STR(ACTION_SHOW_ALL, "show_all") \
    X_STR(ACTION_ITEM_FOUND, "item_found") \
    X_STR(ACTION_GIVE_ACHIEVEMENT, "give_achievement") \
    X_STR(ACTION_USE_HINT, "use_hint") \
    X_STR(ACTION_GO_BACK, "go_back") \
    X_STR(ACTION_PUT_ITEM_BACK, "put_item_back") \
    X_STR(ACTION_SHOW_DIARY, "show_diary") \
    X_STR(ACTION_HIDE_DIARY, "hide_diary") \
    X_STR(ACTION_ZOOM, "zoom") \
    X_STR(ACTION_SET_DEFAULT_CHARACTER, "set_default_character") \
    X_STR(ACTION_PLAY_SOUND_EXTERNAL, "play_sound_external") \
    /* Scene types */ \
    X_STR(SCENE_TYPE_QUEST, "quest") \
    X_STR(SCENE_TYPE_HIDDENOBJECT, "hiddenobject") \
    X_STR(SCENE_TYPE_SUBSCENE, "subscene") \
    /* Cursor symbols */ \
    X_STR(CURSOR_STANDARD, "i_cursor_standard") \
    X_STR(CURSOR_LOOK, "i_cursor_look") \
    X_STR(CURSOR_QUESTION, "i_cursor_question") \
    /* Save-file names */ \
    X_STR(SAVE_CHAPTER, "chapter") \
    X_STR(SAVE_SCENE, "scene") \
    X_STR(SAVE_EVENT, "event") \
    X_STR(SAVE_ACTION, "action") \
    X_STR(SAVE_CONDITION, "condition") \
    X_STR(SAVE_GAMEEVENTS, "gameEvents") \
    X_STR(VAR_GLOBAL_BUILD_STATUS, "VAR_GLOBAL_BUILD_STATUS") \
    /* Message locale ids */ \
    X_STR(MESSAGE_ALERT_WANTTUTORIAL, "IALERT_WANTTUTORIAL") \
    X_STR(MESSAGE_ALERT_WRONGNAME, "IALERT_WRONGNAME") \
    X_STR(MESSAGE_CLICKFLOOD, "CLICKFLOOD_MESSAGE") \
    X_STR(HINT_NOTHING_TO_SHOW, "HINT_NOTHING_TO_SHOW") \
    /* Names, prefixes and difficulty marks */ \
    X_STR(MUSIC_MAIN, "musix_main_menu.mp3") \
    X_STR(ITEM_SHADOW_POSTFIX, "_shadow") \
    X_STR(INTERACTIVE_CLASS_PREFIX, "Interactive.") \
    X_STR(ITEM_DIFICULTY_EASY, "easy") \
    X_STR(ITEM_DIFICULTY_HARD, "hard") \
    /* Timing, layout and defaults */ \
    X_INT(FLOOD_INTERVAL, 1000) \
    X_NUM(HINT_CONTEXT_DELAY_MULTIPLIER, 0.8) \
    X_NUM(INVENTORY_SLOT_SIZE, 70) \
    X_NUM(INVENTORY_SLOT_DISTANCE, 10) \
    X_BOOL(DEFAULT_SHOW_DIARY_PREVIEW_VALUE, false) \
    /* Copies of the edition tuning, taken when the vocabulary is created */ \
    X_INT(HINT_TIME_CASUAL, VersionDifs::HINT_TIME_CASUAL) \
    X_INT(HINT_TIME_NORMAL, VersionDifs::HINT_TIME_NORMAL) \
    X_INT(SKIP_TIME_CASUAL, VersionDifs::SKIP_TIME_CASUAL) \
    X_INT(SKIP_TIME_NORMAL, VersionDifs::SKIP_TIME_NORMAL) \
    X_INT(FLOOD_MAXIMAL_CLICKS_CASUAL, VersionDifs::FLOOD_MAXIMAL_CLICKS_CASUAL) \
    X_INT(FLOOD_MAXIMAL_CLICKS_NORMAL, VersionDifs::FLOOD_MAXIMAL_CLICKS_NORMAL) \
    X_NUM(GLINT_TIMEOUT, VersionDifs::GLINT_TIMEOUT) \
    X_NUM(HIDDEN_ITEM_COLOR, VersionDifs::HIDDEN_ITEM_COLOR) \
    X_BOOL(HINT_GLOW_ENABLED, VersionDifs::HINT_GLOW_ENABLED) \
    X_BOOL(HINTS_ACTIVATE_NEXT, VersionDifs::HINTS_ACTIVATE_NEXT) \
    X_NUM(HO_X_ROWS, VersionDifs::HO_X_ROWS) \
    X_NUM(HO_Y_ROWS, VersionDifs::HO_Y_ROWS) \
    X_NUM(HO_DONE_DELAY, VersionDifs::HO_DONE_DELAY) \
    X_NUM(PLAYER_ITEM_HEIGHT, VersionDifs::PLAYER_ITEM_HEIGHT)

// Holds one const member per list entry. The members belong to the object rather than to the
// class, so code reads them through instance(), as in Consts::instance().ACTION_COMPOUND. Renaming
// an entry breaks the code that uses the member at compile time, but a lookup that passes the old
// name as text still compiles and then finds nothing.
class Consts {
public:
    // The object is created at the first call and lives until the program ends, so a reference to
    // it or to one of its texts may be kept. Later calls return the same object.
    static const Consts& instance();

// The four helpers below each turn one entry into a member with an initial value;
// X_STR(ACTION_ZOOM, "zoom") becomes a const std::string ACTION_ZOOM that holds "zoom". The
// semicolon belongs to the helper because the list puts nothing between its entries.
#define QF_CONSTS_DECLARE_STR(name, value) const std::string name = value;
// For whole numbers such as FLOOD_INTERVAL, which becomes a const int of 1000. A fractional value
// listed under X_INT would lose its fraction here, so such values belong under X_NUM.
#define QF_CONSTS_DECLARE_INT(name, value) const int name = value;
// For values that take part in fractional arithmetic. An entry written without a fraction still
// becomes a double: INVENTORY_SLOT_SIZE, written as 70, is held as 70.0, so dividing it by a whole
// number keeps the fraction.
#define QF_CONSTS_DECLARE_NUM(name, value) const double name = value;
// Flags have a kind of their own so that code can test them directly as bool, as the hint chain
// does with HINTS_ACTIVATE_NEXT. The lookup by name has no such kind and gives them as numbers, so
// a false flag reads as 0 there.
#define QF_CONSTS_DECLARE_BOOL(name, value) const bool name = value;
    // The order of the arguments must follow the parameters of the list: text, whole number,
    // number, flag. Exchanging the two number helpers would still compile and quietly cut
    // HINT_CONTEXT_DELAY_MULTIPLIER from 0.8 to 0. Two entries with the same name would declare
    // the same member twice, which the compiler rejects. The helpers are undefined right after use
    // so that they do not reach the files that include this header, while the list stays defined
    // for the lookup.
    QF_CONSTS_FIELDS(QF_CONSTS_DECLARE_STR, QF_CONSTS_DECLARE_INT, QF_CONSTS_DECLARE_NUM, QF_CONSTS_DECLARE_BOOL)
#undef QF_CONSTS_DECLARE_STR
#undef QF_CONSTS_DECLARE_INT
#undef QF_CONSTS_DECLARE_NUM
#undef QF_CONSTS_DECLARE_BOOL

    // "active_to_scene", "active_to_subscene", "info_area" and "active_area".
    static bool isTypeAnyActiveArea(const std::string& type);

    // The field of that name (texts as texts, numbers and flags as numbers), or
    // nothing when there is no such field.
    std::optional<qx::Value> getProperty(const std::string& name) const;

    // Without this, `auto c = Consts::instance();` would copy every text; callers must bind a
    // reference instead.
    Consts(const Consts&) = delete;
    // The const members already rule out assignment; deleting it states the rule openly.
    Consts& operator=(const Consts&) = delete;

private:
    // Private, so that instance() is the place where the object gets made. The member initializers
    // from the list do all the work, in the order of the entries.
    Consts() = default;
};
