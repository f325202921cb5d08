// The symbols the screens and mini-games look up, checked in the built libraries of the
// external asset folder through the library reader: a renamed symbol or layer fails here,
// not in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/Library.h"
#include "platform/anim/LibraryContent.h"

namespace {

// Hand-written tables pair a library name with the symbols expected in it, and checkTable()
// compares one table with the built zip of that name. A symbol is first looked up through the
// Library object for presence and kind, then a movie's layers are read from a copy of the parsed
// content. The tables are constants and a library is loaded afresh for each call, so the two tests
// share no changing state and can run in any order. Expectations go one way: symbols or layers
// that a table doesn't list pass unnoticed.
enum class Kind { Image, Movie };

// One expected symbol. The tables fill it by position, so the order of the fields is part of their
// format: a new field belongs at the end, or every entry has to change.
struct Symbol {
    const char* name;
    // Compared in both directions: an Image entry fails if the library holds a movie under that
    // name, and a Movie entry fails if it holds anything else.
    Kind kind;
    // Direct layers of this movie, not those of movies nested in it; a nested movie's own layers
    // need a separate entry under its symbol name. Empty means that just presence and kind are
    // checked. On an Image entry the list is never read, because checkTable() moves on before it
    // gets to layers.
    std::vector<std::string> children;  // layer names of a movie
};

struct LibraryTable {
    // Serves three purposes in checkTable(): the stem of the zip's file name, the name handed to
    // the Library, and the label in failure messages. "mg_books" therefore leads to
    // "assets_external/mg_books.zip" under the build folder.
    const char* library;
    std::vector<Symbol> symbols;
};

// Ends in a slash because checkTable() appends the library name directly.
std::string externalFolder() { return std::string(QF_BUILD_DIR) + "/assets_external/"; }

// The screens of the main menu.
const LibraryTable MAIN_MENU{
    "ui_mainmenu",
    {{"mc_main_menu", Kind::Movie,
      {"i_txt_mmenu_playername", "i_btn_main_play", "i_btn_main_achievements", "i_btn_main_options",
       "i_btn_main_changeplayer", "i_btn_main_shop", "i_btn_main_credits"}},
     {"mc_select_difficulty", Kind::Movie,
      {"mc_diff_easy_anim_clip", "mc_diff_hard_anim_clip", "i_btn_diff_easy", "i_btn_diff_hard", "i_btn_cancel"}},
     {"mc_diff_easy_anim_clip", Kind::Movie, {}},
     {"mc_diff_hard_anim_clip", Kind::Movie, {}},
     {"mc_credits", Kind::Movie, {"i_btn_credits_ok"}}}};

// The screens of play: HUD, windows, alerts, cutscene frame, subscene frame.
const LibraryTable INGAME{
    "ui_ingame",
    {{"mc_splash_screen_quobos", Kind::Movie, {}},
     {"mc_loading_scr", Kind::Movie, {}},
     {"mc_cat_face_and_cloth", Kind::Movie, {"i_faces", "i_over_cat"}},
     {"mc_ingame_ui", Kind::Movie, {"ifc_ui_left_container", "ifc_ui_right_container"}},
     {"mc_minigame_instruction", Kind::Movie, {"i_txt_instruction"}},
     {"mc_inventory_received_name", Kind::Movie, {"i_txt_inventory_received_name"}},
     {"i_mc_skinnable_top_message", Kind::Movie, {}},
     {"i_hint_msg_mc", Kind::Movie, {"i_txt_hint_popup_message"}},
     {"mc_dialogue_ui", Kind::Movie, {"i_dialogue_ui_buttons_container"}},
     {"ui_dialogue_bubble_container_ul", Kind::Movie, {"i_txt_bubble"}},
     {"ui_dialogue_bubble_container_ur", Kind::Movie, {"i_txt_bubble"}},
     {"ui_dialogue_bubble_container_dl", Kind::Movie, {"i_txt_bubble"}},
     {"ui_dialogue_bubble_container_dr", Kind::Movie, {"i_txt_bubble"}},
     {"ui_message", Kind::Movie, {"i_txt_unversal_alert_msg", "i_btn_ok"}},
     {"mc_universal_alert", Kind::Movie, {"i_txt_unversal_alert_msg", "i_btn_ok", "i_btn_cancel"}},
     {"mc_universal_alert_text", Kind::Movie, {"i_txt_unversal_alert_msg", "i_btn_ok", "i_btn_cancel"}},
     {"mc_options_window", Kind::Movie,
      {"i_mc_opts_sound_vol_ctrl", "i_mc_opts_music_vol_ctrl", "i_mc_opts_speech_vol_ctrl", "i_btn_options_close",
       "i_btn_mainmenu", "i_btn_options_shop", "i_btn_options_achievements"}},
     {"mc_achievements_ui", Kind::Movie, {"i_mc_achi_container", "i_btn_achi_scroll", "i_btn_achieve_ok"}},
     {"mc_achi_item", Kind::Movie, {"i_mc_achi_item_container", "i_txt_achiitem_name", "i_txt_achiitem_desc"}},
     {"mc_collectibles_shop", Kind::Movie, {"i_exit_btn", "i_txt_shop_coins", "i_tutor_buy", "i_tutor_use", "i_window_over"}},
     {"mc_shop_chip", Kind::Image, {}},
     {"mc_diary_interface", Kind::Movie, {"i_current_task", "i_btn_back", "i_btn_next", "i_btn_close_diary"}},
     {"mc_video_frame_default", Kind::Movie, {"i_mc_flv_container", "i_txt_subtitle", "i_btn_skip"}},
     {"mc_player_select", Kind::Movie, {"i_btn_newplayer", "i_btn_delete", "i_btn_ok"}},
     {"mc_player_select_item", Kind::Movie, {"i_btn_player_norm", "i_btn_player_selected"}},
     {"mc_new_player_creation", Kind::Movie, {"i_txt_input", "i_btn_ok", "i_btn_cancel"}},
     {"mc_hint_animation", Kind::Movie, {}},
     {"mc_subscene_bg_universal", Kind::Movie, {"i_black_bg", "i_container", "i_border", "i_tf_name", "btn_close_ss"}},
     {"mc_ho_item_name", Kind::Movie, {"i_txt_ho_list_item_name", "i_item_strike_mc"}},
     {"mc_inventory_infopopup", Kind::Movie,
      {"i_top", "i_center", "i_bottom", "i_txt_inventory_pop_name", "i_txt_inventory_pop_desc"}},
     {"mc_inventory_combine_popup", Kind::Movie, {"i_item1", "i_bgplus", "i_item2"}},
     // The subscene frame that is never zoomed.
     {"mc_subscene_bg_borderless", Kind::Movie, {"i_black_bg", "i_container", "i_tf_name", "btn_close_ss"}},
     // The cheat panel's textures: its buttons, its close button, its backdrop (also the
     // tutorial's backdrop, "i_anticlick").
     {"select_bt_player_select", Kind::Image, {}},
     {"sm_bt_x_down", Kind::Image, {}},
     {"zBackBlackStretch", Kind::Image, {}},
     // The tutorial: the demo's pages, each with its focus (the
     // first hole or the border).
     {"mc_tutor_demo_hole", Kind::Movie, {"i_txt_tutor", "i_btn_close", "i_btn_dontshow", "i_hole_0", "i_hole_1"}},
     {"mc_tutor_demo_border", Kind::Movie, {"i_txt_tutor", "i_btn_close", "i_btn_dontshow", "tutor_border"}},
     // The default cursors of the item types, pictured by the show-all hint.
     {"i_cursor_standard", Kind::Image, {}},
     {"i_cursor_look", Kind::Image, {}},
     {"i_cursor_question", Kind::Image, {}}}};

// The diary's own library: the chapter's narrative page.
const LibraryTable DIARY{"diary", {{"mc_narrative_clip", Kind::Movie, {}}}};

// Each mini-game's stage, "mc_graphics", with the parts its game takes by name.
const std::vector<LibraryTable> MINIGAMES{
    {"mg_books", {{"mc_graphics", Kind::Movie,
                   {"i_books", "i_books_hard", "i_anim_0", "i_anim_1", "i_complete_animation", "i_book_hand",
                    "i_book_hand_hard"}}}},
    {"mg_chemistry", {{"mc_graphics", Kind::Movie, {"i_chem_fon_front", "i_txt_mg_chem_start", "i_tx_container_progress"}}}},
    {"mg_dagger", {{"mc_graphics", Kind::Movie,
                    {"i_easy_grid", "i_hard_grid", "i_knife", "i_pearl_selected", "i_hand_01", "i_hand_02", "i_hand_03",
                     "i_hand_04", "i_easy", "i_hard"}}}},
    {"mg_doctor", {{"mc_graphics", Kind::Movie,
                    {"mc_man_1", "mc_man_2", "mc_man_3", "i_doctor_bag", "i_question", "i_win", "i_mover", "cursorPlace",
                     "i_anim_transplant"}}}},
    {"mg_frog", {{"mc_graphics", Kind::Movie,
                  {"i_net_1", "mci_spider_1", "i_net_10", "mci_spider_10", "i_rings_container", "i_tongue", "i_frog"}}}},
    {"mg_magefrog", {{"mc_graphics", Kind::Movie,
                      {"mci_spider_1", "mci_spider_10", "i_ringsContainer_easy", "i_ringsContainer_hard", "i_tongue",
                       "i_frog"}}}},
    {"mg_garbage", {{"mc_graphics", Kind::Movie, {"i_board", "i_rotors_easy", "i_rotors_hard", "i_mc_ball", "i_arrow"}}}},
    {"mg_gepa", {{"mc_graphics", Kind::Movie,
                  {"i_happy", "i_sad", "mc_nap0", "mc_nap3", "i_tablecoin_01", "i_tablecoin_03", "i_btn_start"}}}},
    {"mg_labyrinth", {{"mc_graphics", Kind::Movie,
                       {"i_floor", "mg_maze_easy", "solution_easy", "mg_maze_hard", "solution_hard", "i_chalk_0",
                        "i_chalk_0_destination", "i_chalk_3", "i_chalk_3_butt"}}}},
    {"mg_othello", {{"mc_graphics", Kind::Movie,
                     {"i_board", "coin00", "coin77", "girl_sad", "girl_normal", "girl_happy", "i_docface", "dlg_doc_hi",
                      "dlg_girl_hi", "dlg_doc_you_win", "dlg_girl_you_win", "dlg_doc_youloose", "dlg_girl_youloose",
                      "dlg_girl_restart", "i_counter", "i_btn_mgrev_restart", "i_tutor", "i_tutor_continue"}}}},
    {"mg_othello_final", {{"mc_graphics", Kind::Movie, {"i_board", "coin00", "coin77", "i_counter"}}}},
    {"mg_rings", {{"mc_graphics", Kind::Movie, {"i_done_animation", "i_easy", "i_hard", "mc_arrow_animated"}}}},
    {"mg_well", {{"mc_graphics", Kind::Movie, {"i_bar_01", "i_bar_08", "i_symbol_empty"}}}},
};

// Has to return void, since the ASSERT macros leave the function with a plain return. They end
// this table's check and not the calling test, so later tables still run after one library fails
// to load.
void checkTable(const LibraryTable& table) {
    // Adds the library name to every failure below, which matters for the mini-games: their tables
    // all name the same symbol, "mc_graphics".
    SCOPED_TRACE(table.library);
    const std::string path = externalFolder() + table.library + ".zip";
    platform::anim::LibraryContent content;
    std::string error;
    ASSERT_TRUE(platform::anim::loadLibraryContentFromFile(path, 1, content, error)) << error;
    // A copy, taken before the content is moved into the Library on the next line. The layer
    // lookup below still needs the movies, and a reference here would look into a moved-from
    // object.
    const auto data = content.data;
    auto library = platform::anim::Library::fromContent(std::move(content), table.library);
    for (const Symbol& s : table.symbols) {
        SCOPED_TRACE(s.name);
        // Fatal, so the first missing symbol hides the results for the rest of its table. A wrong
        // kind or a missing layer is not fatal, and those are all reported in one run.
        ASSERT_TRUE(library->hasSymbol(s.name)) << "missing symbol";
        EXPECT_EQ(library->isMovieSymbol(s.name), s.kind == Kind::Movie) << "of the wrong kind";
        // For "mc_shop_chip", an Image, the check ends here; "mc_credits", a Movie, goes on to
        // have its layer "i_btn_credits_ok" looked up.
        if (s.kind != Kind::Movie) continue;
        auto movie = std::find_if(data.movies.begin(), data.movies.end(), [&](const auto& m) { return m.id == s.name; });
        // Guards the dereference of the iterator below. It also stops here when an entry marked
        // Movie has no movie of that id in the content.
        ASSERT_NE(movie, data.movies.end());
        // A set, so layers sharing a name count once and neither their order nor their number is
        // checked.
        std::set<std::string> layers;
        for (const auto& l : movie->layers) layers.insert(l.name);
        for (const std::string& child : s.children) EXPECT_TRUE(layers.count(child)) << "no child \"" << child << "\"";
    }
}

}  // namespace

TEST(LibrarySymbols, TheInterfaceLibrariesHoldWhatTheScreensLookUp) {
    checkTable(MAIN_MENU);
    checkTable(INGAME);
    checkTable(DIARY);
}

// A mini-game missing from MINIGAMES is not noticed here; a new one is covered once it has a table
// there.
TEST(LibrarySymbols, EveryMiniGameLibraryHoldsItsStageAndItsNamedParts) {
    for (const LibraryTable& table : MINIGAMES) checkTable(table);
}
