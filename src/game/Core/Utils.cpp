#include "Core/Utils.h"

#include <cmath>

#include "Core/Consts.h"
#include "qx/QXMath.h"

Utils::Token Utils::getToken(const std::string& source, char delimiter) {
    auto pos = source.find(delimiter);
    if (pos == std::string::npos) return {source, ""};
    return {source.substr(0, pos), source.substr(pos + 1)};
}

std::string Utils::fullTrim(const std::string& text) {
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool Utils::strToBool(const std::string& text, bool defaultValue) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return defaultValue;
}

int Utils::randRange(int min, int max) {
    double span = double(max) - double(min) + 1.0;
    return int(std::floor(qx::QXMath::random() * span) + double(min));
}

std::string Utils::generateRandomString(int length, const std::string& alphabet) {
    std::string out;
    if (alphabet.empty()) return out;
    for (int i = 0; i < length; ++i) {
        auto index = std::size_t(std::floor(qx::QXMath::random() * double(alphabet.size())));
        out += alphabet[index];
    }
    return out;
}

void Utils::clear_memory(double) {}

qx::Value Utils::getObjectProperty(const Consts& object, const std::string& name) {
    auto value = object.getProperty(name);
    return value ? *value : qx::Value(-1);
}
