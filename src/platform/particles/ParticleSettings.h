#pragma once
// The look and motion of a particle emitter: what an emitter-configuration document
// (root "particleEmitterConfig", see docs/particles.md) holds, or what code sets.
// Angles and rotations are in degrees, times in seconds, sizes and speeds in points
// of the particle system's own space; colours are straight (not premultiplied) 0..1.
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace platform {

struct ParticleSettings {
    // Gravity: particles fly off at a speed and are pulled by gravity and the radial
    // and tangential accelerations. Radial: particles circle the emitter between
    // maxRadius and minRadius at rotatePerSecond.
    enum class EmitterType { Gravity = 0, Radial = 1 };

    struct Color {
        float red = 0, green = 0, blue = 0, alpha = 0;
    };

    EmitterType emitterType = EmitterType::Gravity;
    // The emission point (the system's initial emitterX/Y) and its random spread.
    float sourceX = 0, sourceY = 0;
    float sourceVarianceX = 0, sourceVarianceY = 0;
    float speed = 0, speedVariance = 0;
    float lifespan = 1, lifespanVariance = 0;
    float angle = 0, angleVariance = 0;
    float gravityX = 0, gravityY = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    Color startColor{1, 1, 1, 1};
    Color startColorVariance{};
    Color finishColor{1, 1, 1, 0};
    Color finishColorVariance{};
    int maxParticles = 100;
    float startSize = 16, startSizeVariance = 0;
    float finishSize = 16, finishSizeVariance = 0;
    // Kept from the document; start() emits without end whatever it says.
    float duration = -1;
    // GL blend factor numbers (1 = ONE, 770 = SRC_ALPHA, 771 = ONE_MINUS_SRC_ALPHA, ...).
    int blendFuncSource = 1, blendFuncDestination = 771;
    float maxRadius = 100, maxRadiusVariance = 0, minRadius = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;

    // Reads a settings document. Unknown elements are ignored; an element whose value
    // is missing or not a number is logged (with `sourceName`) and keeps its default.
    // Fails (nullopt, the reason in `error`) only when there is no document, it is not
    // XML, or its root is not "particleEmitterConfig".
    static std::optional<ParticleSettings> fromXml(const pugi::xml_document* document, std::string_view sourceName = {},
                                                   std::string* error = nullptr);
    static std::optional<ParticleSettings> fromText(std::string_view xml, std::string_view sourceName = {},
                                                    std::string* error = nullptr);
};

}  // namespace platform
