#pragma once
// Text, random and hit-test helpers that every part of the game calls.
#include <string>

#include "qx/Value.h"

class Consts;


class Utils {
public:
    Utils() = delete;

    // `token` is the text before the first delimiter, `string` the text after it.
    struct Token {
        std::string token;
        std::string string;
    };

    static inline const std::string DEFAULT_ALPHABET =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

    // Nothing is trimmed; without the delimiter the whole source is the token.
    static Token getToken(const std::string& source, char delimiter);
    // Spaces only: tabs and line breaks stay.
    static std::string fullTrim(const std::string& text);
    // "true"/"1" and "false"/"0"; every other text gives the default.
    static bool strToBool(const std::string& text, bool defaultValue = false);

    // Each integer from min to max inclusive equally likely.
    static int randRange(int min, int max);
    static std::string generateRandomString(int length = 1, const std::string& alphabet = DEFAULT_ALPHABET);

    // Nothing to collect: every object of the game is freed when its last owner lets go.
    static void clear_memory(double imminence = 0);

    // The vocabulary's field of that name, or -1 when it has none (the caller then
    // keeps its own default).
    static qx::Value getObjectProperty(const Consts& object, const std::string& name);
};
