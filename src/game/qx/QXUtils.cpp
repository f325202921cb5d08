#include "qx/QXUtils.h"

#include <chrono>
#include <limits>

#include "qx/NumberText.h"

namespace qx {
namespace {

// The moment the program's static data was set up: as near to its start as we get.
const auto applicationStart = std::chrono::steady_clock::now();

std::vector<std::string> splitFields(const std::string& settings) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        auto comma = settings.find(',', from);
        fields.push_back(settings.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return fields;
}

double real(const std::vector<std::string>& f, std::size_t i) {
    return i < f.size() ? NumberText::parse(f[i]) : std::numeric_limits<double>::quiet_NaN();
}

double integer(const std::vector<std::string>& f, std::size_t i) {
    return i < f.size() ? NumberText::parseLeadingInteger(f[i]) : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

QXUtils::BlurSettings QXUtils::readBlurSettings(const std::string& settings) {
    auto f = splitFields(settings);
    return {real(f, 0), real(f, 1), real(f, 2)};
}

QXUtils::GlowSettings QXUtils::readGlowSettings(const std::string& settings) {
    auto f = splitFields(settings);
    return {integer(f, 0), real(f, 1), integer(f, 2), real(f, 3)};
}

QXUtils::ShadowSettings QXUtils::readShadowSettings(const std::string& settings) {
    auto f = splitFields(settings);
    return {real(f, 0), real(f, 1), integer(f, 2), real(f, 3), real(f, 4), real(f, 5)};
}

std::string QXUtils::timeStampStr() {
    auto elapsed = std::chrono::steady_clock::now() - applicationStart;
    return timeStampStr(double(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
}

std::string QXUtils::timeStampStr(double milliseconds) {
    return "TIMESTAMP: " + NumberText::format(milliseconds / 1000);
}

}  // namespace qx
