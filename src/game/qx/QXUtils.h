#pragma once
// List helpers, filters from comma-separated settings, pivot alignment and the
// time stamp of log lines.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "qx/QXMath.h"

namespace qx {

class QXUtils {
public:
    QXUtils() = delete;

    // Puts the elements into a uniformly random order in place (Fisher-Yates).
    template <typename T>
    static std::vector<T>& shuffleVector(std::vector<T>& v) {
        for (std::size_t i = v.size(); i > 1; --i) {
            auto j = std::size_t(std::floor(QXMath::random() * double(i)));
            if (j >= i) j = i - 1;
            using std::swap;
            swap(v[i - 1], v[j]);
        }
        return v;
    }

    // Removes the first element equal to the given one; unchanged when there is none.
    template <typename T, typename U>
    static std::vector<T>& removeElementV(std::vector<T>& v, const U& element) {
        auto it = std::find(v.begin(), v.end(), element);
        if (it != v.end()) v.erase(it);
        return v;
    }

    // The fields of the filter settings of config/ui.xml, split at every ",". Reals
    // are read as data numbers; integers (colours, glow blur) up to the first
    // character that is not a digit. A field that is missing reads as NaN.
    struct BlurSettings {
        double blurX, blurY, resolution;
    };
    struct GlowSettings {
        double color, alpha, blur, resolution;
    };
    struct ShadowSettings {
        double distance, angle, color, alpha, blur, resolution;
    };
    static BlurSettings readBlurSettings(const std::string& settings);
    static GlowSettings readGlowSettings(const std::string& settings);
    static ShadowSettings readShadowSettings(const std::string& settings);

    // "TIMESTAMP: " and the seconds since the application started, shortest form.
    static std::string timeStampStr();
    static std::string timeStampStr(double milliseconds);
};

}  // namespace qx
