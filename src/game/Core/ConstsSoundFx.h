#pragma once
// File names of the general sound effects, in the sound folder "fx".
#include <string>

class ConstsSoundFx {
public:
    ConstsSoundFx() = delete;

    static inline const std::string SOUNDFX_GEN_HO_FOUND_OBJECT_0 = "gen_ho_found_0.mp3";
    static inline const std::string SOUNDFX_GEN_HO_FOUND_OBJECT_1 = "gen_ho_found_1.mp3";
    static inline const std::string SOUNDFX_GEN_HO_FOUND_OBJECT_2 = "gen_ho_found_2.mp3";
    static inline const std::string SOUNDFX_GEN_HO_FOUND_OBJECT_3 = "gen_ho_found_3.mp3";
    static inline const std::string SOUNDFX_GEN_HO_FOUND_OBJECT_4 = "gen_ho_found_4.mp3";
    static inline const std::string SOUNDFX_GEN_HINT_USED_TEXTUAL = "gen_hint_textual.mp3";
    // Deliberately the same file as the third found-object sound.
    static inline const std::string SOUNDFX_GEN_VOLUME_MONITOR = "gen_ho_found_2.mp3";
};
