#pragma once
// Text, random and hit-test helpers that every part of the game calls.
#include <memory>
#include <string>

#include "platform/geom/Rect.h"
#include "qx/Value.h"

class Consts;
namespace platform {
class DisplayObject;
class Image;
}  // namespace platform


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

    // A bare asset file name from data: letters, digits, "_", "-" and "." only, no
    // "..", so that it cannot leave the folder it is looked up in.
    static bool isPlainAssetName(const std::string& name);

    // Nothing is trimmed; without the delimiter the whole source is the token.
    static Token getToken(const std::string& source, char delimiter);
    // Spaces only: tabs and line breaks stay.
    static std::string fullTrim(const std::string& text);
    // "true"/"1" and "false"/"0"; every other text gives the default.
    static bool strToBool(const std::string& text, bool defaultValue = false);

    // Each integer from min to max inclusive equally likely.
    static int randRange(int min, int max);
    static std::string generateRandomString(int length = 1, const std::string& alphabet = DEFAULT_ALPHABET);

    // Tolerant bounds test of a tap: the square of `treshHold` each way around the
    // point overlaps the object's bounds in its parent (a container: the bounds of one
    // of its direct children in the container). Visibility is never tested, and only
    // the object itself for touchability; a parentless object is never hit.
    // The first display object of that name below the object, depth first; null when none.
    static std::shared_ptr<platform::DisplayObject> findByName(const platform::DisplayObject* object,
                                                               const std::string& name);
    // Whether a shown object's stage bounds hold the stage point.
    static bool shownAndHit(const std::shared_ptr<platform::DisplayObject>& object, const platform::Point& stagePoint);
    static bool hitTest(const platform::Point& globalPoint, const platform::DisplayObject* object,
                        bool checkTouchable = false, double treshHold = 1);

    // A new image of a new render texture of the object's width and height, into
    // which the object was drawn once with its own transformation.
    static std::shared_ptr<platform::Image> getCopy(const platform::DisplayObject& object);

    // Nothing to collect: every object of the game is freed when its last owner lets go.
    static void clear_memory(double imminence = 0);

    // The vocabulary's field of that name, or -1 when it has none (the caller then
    // keeps its own default).
    static qx::Value getObjectProperty(const Consts& object, const std::string& name);

    // A sound-effect request over the bus: one shared "play_sound" action whose
    // first parameter every call rewrites.
    static void firePlaySoundAction(const std::string& fileName);
};
