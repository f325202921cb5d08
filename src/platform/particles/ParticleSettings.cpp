/*
 * Reads a particle emitter document into a settings struct that starts out with its defaults. Both
 * entry points hand the root element to readRoot(), which matches the child elements by exact name
 * and lets a Reader convert their attributes. Errors have two levels: a missing document, bad XML
 * or a wrong root ends the reading through fail(), while a bad attribute is logged and leaves its
 * field as it was. No state is kept between calls.
 */
#include "platform/particles/ParticleSettings.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/util/Log.h"

namespace platform {
namespace {

constexpr const char* kRoot = "particleEmitterConfig";
// Far beyond any effect, small enough that a stray digit cannot exhaust memory.
constexpr int kMaxPool = 100000;

// Converts attributes straight into fields that already hold a usable value, so a method that
// fails simply does not write. The source name is a view and must stay valid while the reader is
// used.
struct Reader {
    std::string_view source;

    void bad(const pugi::xml_node& e, const char* attr, const char* why) const {
        std::string line = "Particles: ";
        line += source.empty() ? std::string_view("settings") : source;
        line += ": <";
        line += e.name();
        line += "> ";
        line += attr;
        line += ' ';
        line += why;
        line += ", default kept";
        Log::write(line);
    }

    // Trimmed decimal or "0x" hexadecimal; empty or anything else is not a number.
    static bool parse(const char* text, double& out) {
        while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
        if (!*text) return false;
        // strtod sets errno on a range error but does not clear it on success, so an old ERANGE
        // would otherwise reject a good number.
        errno = 0;
        char* end = nullptr;
        double v = std::strtod(text, &end);
        if (end == text || errno == ERANGE) return false;
        while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
        // strtod stops at the first character it cannot use and also accepts "inf" and "nan". So
        // "12px" fails here on the remaining "px", and "nan" fails the finite test.
        if (*end || !std::isfinite(v)) return false;
        out = v;
        return true;
    }

    // Logs the reason itself, so callers need no message of their own. When it returns false, out
    // has not been written and must not be read.
    bool number(const pugi::xml_node& e, const char* attr, double& out) const {
        pugi::xml_attribute a = e.attribute(attr);
        if (!a) {
            bad(e, attr, "missing");
            return false;
        }
        if (!parse(a.value(), out)) {
            bad(e, attr, (std::string("\"") + a.value() + "\" is not a number").c_str());
            return false;
        }
        return true;
    }

    void real(const pugi::xml_node& e, const char* attr, float& field) const {
        double v;
        if (number(e, attr, v)) field = float(v);
    }

    // Whole numbers truncate toward zero; the range check keeps out nonsense.
    void whole(const pugi::xml_node& e, int& field, int low, int high) const {
        double v;
        if (!number(e, "value", v)) return;
        // The range is tested on the double, because converting a value too large for an int is
        // undefined. With low 0, "2.9" becomes 2, "-0.5" becomes 0 and is accepted, and "-1" is
        // rejected.
        double t = std::trunc(v);
        if (t < low || t > high) {
            bad(e, "value", (std::string("\"") + e.attribute("value").value() + "\" is out of range").c_str());
            return;
        }
        field = int(t);
    }

    // Each channel stands alone: if only alpha is missing, the other three are still taken and
    // alpha keeps its value.
    void color(const pugi::xml_node& e, ParticleSettings::Color& c) const {
        real(e, "red", c.red);
        real(e, "green", c.green);
        real(e, "blue", c.blue);
        real(e, "alpha", c.alpha);
    }

    void point(const pugi::xml_node& e, float& x, float& y) const {
        real(e, "x", x);
        real(e, "y", y);
    }
};

// Writes "source: reason" when the caller asked for the text. The result is false in every case;
// readRoot() and the entry points return nullopt themselves.
bool fail(std::string* error, std::string_view source, const std::string& why) {
    if (error) {
        *error = source.empty() ? std::string("particle settings") : std::string(source);
        *error += ": ";
        *error += why;
    }
    return false;
}

std::optional<ParticleSettings> readRoot(const pugi::xml_node& root, std::string_view source, std::string* error) {
    // An empty document gives a null root, which is refused here together with a wrong name.
    if (!root || std::strcmp(root.name(), kRoot) != 0) {
        fail(error, source, std::string("the root element is not <") + kRoot + ">");
        return std::nullopt;
    }
    ParticleSettings s;
    Reader r{source};
    for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
        // Comments and text between the elements are nodes too and are passed over. Elements may
        // come in any order, and a repeated one overwrites what an earlier one set.
        if (e.type() != pugi::node_element) continue;
        std::string_view n = e.name();
        if (n == "emitterType") {
            // The enum goes through an int that starts with the current type, so a rejected value
            // leaves the type unchanged. The limits 0 and 1 are the two enumerators, which keeps
            // the cast within the named values.
            int type = int(s.emitterType);
            r.whole(e, type, 0, 1);
            s.emitterType = ParticleSettings::EmitterType(type);
        } else if (n == "sourcePosition") r.point(e, s.sourceX, s.sourceY);
        else if (n == "sourcePositionVariance") r.point(e, s.sourceVarianceX, s.sourceVarianceY);
        else if (n == "speed") r.real(e, "value", s.speed);
        else if (n == "speedVariance") r.real(e, "value", s.speedVariance);
        else if (n == "particleLifeSpan") r.real(e, "value", s.lifespan);
        else if (n == "particleLifespanVariance") r.real(e, "value", s.lifespanVariance);
        else if (n == "angle") r.real(e, "value", s.angle);
        else if (n == "angleVariance") r.real(e, "value", s.angleVariance);
        else if (n == "gravity") r.point(e, s.gravityX, s.gravityY);
        else if (n == "radialAcceleration") r.real(e, "value", s.radialAcceleration);
        else if (n == "radialAccelVariance") r.real(e, "value", s.radialAccelVariance);
        else if (n == "tangentialAcceleration") r.real(e, "value", s.tangentialAcceleration);
        else if (n == "tangentialAccelVariance") r.real(e, "value", s.tangentialAccelVariance);
        else if (n == "startColor") r.color(e, s.startColor);
        else if (n == "startColorVariance") r.color(e, s.startColorVariance);
        else if (n == "finishColor") r.color(e, s.finishColor);
        else if (n == "finishColorVariance") r.color(e, s.finishColorVariance);
        else if (n == "maxParticles") r.whole(e, s.maxParticles, 0, kMaxPool);
        else if (n == "startParticleSize") r.real(e, "value", s.startSize);
        else if (n == "startParticleSizeVariance") r.real(e, "value", s.startSizeVariance);
        else if (n == "finishParticleSize") r.real(e, "value", s.finishSize);
        else if (n == "finishParticleSizeVariance") r.real(e, "value", s.finishSizeVariance);
        else if (n == "duration") r.real(e, "value", s.duration);
        else if (n == "blendFuncSource") r.whole(e, s.blendFuncSource, 0, 0xffff);
        else if (n == "blendFuncDestination") r.whole(e, s.blendFuncDestination, 0, 0xffff);
        else if (n == "maxRadius") r.real(e, "value", s.maxRadius);
        else if (n == "maxRadiusVariance") r.real(e, "value", s.maxRadiusVariance);
        else if (n == "minRadius") r.real(e, "value", s.minRadius);
        else if (n == "rotatePerSecond") r.real(e, "value", s.rotatePerSecond);
        else if (n == "rotatePerSecondVariance") r.real(e, "value", s.rotatePerSecondVariance);
        else if (n == "rotationStart") r.real(e, "value", s.rotationStart);
        else if (n == "rotationStartVariance") r.real(e, "value", s.rotationStartVariance);
        else if (n == "rotationEnd") r.real(e, "value", s.rotationEnd);
        else if (n == "rotationEndVariance") r.real(e, "value", s.rotationEndVariance);
    }
    return s;
}

}  // namespace

std::optional<ParticleSettings> ParticleSettings::fromXml(const pugi::xml_document* document,
                                                          std::string_view sourceName, std::string* error) {
    // Only the pointer is tested here; a document without a root element is refused by readRoot().
    // The document is read and not kept.
    if (!document) {
        fail(error, sourceName, "no settings document");
        return std::nullopt;
    }
    return readRoot(document->document_element(), sourceName, error);
}

std::optional<ParticleSettings> ParticleSettings::fromText(std::string_view xml, std::string_view sourceName,
                                                           std::string* error) {
    pugi::xml_document doc;
    // The length is passed along, so the view needs no terminating zero. The settings hold plain
    // values and no pointers into the tree, so doc can be destroyed on return.
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        fail(error, sourceName,
             std::string("not an XML document (") + parsed.description() + " at offset " +
                 std::to_string(parsed.offset) + ")");
        return std::nullopt;
    }
    return readRoot(doc.document_element(), sourceName, error);
}

}  // namespace platform
