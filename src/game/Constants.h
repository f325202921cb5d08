#pragma once
// The compiled-in settings of the build. Only the start-up fields (the external asset
// root, the language and its font folder) are ever written, once, while the game starts.
#include <array>
#include <string>

namespace pugi {
class xml_node;
}

class Constants {
public:
    Constants();  // throws: the settings are static

    // Start-up and language.
    static inline std::string EXTERNAL_STORAGE_URL = "";
    static inline const std::string OBB_VERSION = "1012000";
    static inline const std::string OBB_SIZE = "517496887";
    static constexpr double CUSTOMER_SPLASH_DELAY = 5;
    // The rate window's review page: this address followed by the application id.
    static inline std::string RATE_STORE_ADDRESS = "https://play.google.com/store/apps/details?id=";
    static constexpr bool CHEATS = false;
    static inline std::string LANGUAGE = "en";
    static inline const std::array<std::string, 4> LANGUAGES_SUPPORTED = {"en", "ru", "de", "ko"};
    static inline const std::array<std::string, 1> FONT_SEPARATE_LOCALES = {"ko"};
    static inline std::string FONT_DIR = "";
    static inline const std::array<std::string, 11> FONT_NAMES = {
        "Candara",   "Candara16", "Candara20", "Candara22", "Candara24",    "Candara26",
        "Candara30", "Candara36", "Diary",     "FixNumbers20", "FixNumbers48"};
    // For Korean, the font asset registered under the key at the same position.
    static inline const std::array<std::string, 11> FONT_NAMES_SUBSTITUTES = {
        "Candara30", "Candara16", "Candara20", "Candara22", "Candara24",    "Candara24",
        "Candara30", "Candara30", "Diary",     "FixNumbers20", "FixNumbers48"};
    static inline const std::string FONT_ANTICRIZ = "minifont";
    static inline const std::string FONT_DEFAULT_FACE = "Candara";
    static constexpr double FONT_DEFAULT_SIZE = 36;
    // <textField id="i_tf" text="NO TXT" autoSize="bothDirections"/>, for text fields
    // that config/ui.xml does not describe.
    static pugi::xml_node TEXT_DEFAULT_XML();

    // Stage and input.
    static constexpr int STAGE_WIDTH = 1366;
    static constexpr int STAGE_HEIGHT = 768;
    static constexpr double TAP_POINT_EQUALITY_THRESHOLD = 20;
    static constexpr double TAP_ZONE_MINIMAL_SIZE = 40;
    static constexpr double ZOOM_MAX_SCALE = 2;
    static constexpr double ZOOM_SUBSCENE_MAX = 1.4;
    static constexpr double ZOOM_AUTO_TIME_SEC = 0.15;
    static constexpr double PAN_THRESHOLD = 20;
    static constexpr double PAN_KINETIC_SPEED_MIN = 0.2;

    // Layer-name markers of the display-tree builder.
    static inline const std::string SCENE_DEFAULT_CONTAINER = "mc_graphics";
    static inline const std::string SCENE_ITEM_SUFF_TEXT = "txt_";
    static inline const std::string SCENE_ITEM_SUFF_BTN = "btn_";
    static inline const std::string SCENE_ITEM_SUFF_MASK = "mask_";
    static inline const std::string SCENE_ITEM_SUFF_MASKPIXEL = "mask_pixel_";
    static inline const std::string SCENE_ITEM_SUFF_PARTICLE = "par_";
    static inline const std::string SCENE_ITEM_SUFF_LOCALIZEDIMG = "i_localized_img_";
    static inline const std::string SCENE_ITEM_TEXTFIELD_NAME = "i_tf";
};
