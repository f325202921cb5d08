// The emitter-settings reader: what a document gives, what a bad value keeps, and
// which documents cannot be read at all.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <functional>
#include <string>

#include "platform/particles/ParticleSettings.h"
#include "support/LogCapture.h"

using platform::ParticleSettings;

namespace {

// Wraps a body in the root element the reader accepts. The body goes in unescaped, so a case can
// hold elements, loose text or comments; an empty body gives a root without children.
std::string doc(const std::string& body) { return "<particleEmitterConfig>" + body + "</particleEmitterConfig>"; }

}  // namespace

// Paired values differ (3 and 4 for the source variance, 5 and 6 for the radial pair), so a reader
// that swaps two neighbours fails here. The blend values 770 and 1 also differ from the defaults 1
// and 771.
TEST(ParticleSettings, ReadsEveryParameterOfADocument) {
    // Element names must keep this exact spelling: the life span has a capital S, its variance a
    // small one. XML names are case-sensitive, and an unknown element is skipped without a log
    // line, so a slip would show only as a default value.
    const std::string text = doc(R"(
        <emitterType value="1"/>
        <sourcePosition x="10" y="20"/><sourcePositionVariance x="3" y="4"/>
        <speed value="110"/><speedVariance value="40"/>
        <particleLifeSpan value="0.6"/><particleLifespanVariance value="0.4"/>
        <angle value="270"/><angleVariance value="360"/>
        <gravity x="1" y="-150"/>
        <radialAcceleration value="5"/><radialAccelVariance value="6"/>
        <tangentialAcceleration value="7"/><tangentialAccelVariance value="8"/>
        <startColor red="0.59" green="0.31" blue="0.93" alpha="0.6"/>
        <startColorVariance red="0.1" green="0.2" blue="0.3" alpha="0.4"/>
        <finishColor red="1" green="0.31" blue="0.96" alpha="0"/>
        <finishColorVariance red="0.5" green="0.6" blue="0.7" alpha="0.8"/>
        <maxParticles value="400"/>
        <startParticleSize value="43"/><startParticleSizeVariance value="11.4"/>
        <finishParticleSize value="3"/><finishParticleSizeVariance value="2"/>
        <duration value="-1"/>
        <blendFuncSource value="770"/><blendFuncDestination value="1"/>
        <maxRadius value="100"/><maxRadiusVariance value="9"/><minRadius value="2"/>
        <rotatePerSecond value="45"/><rotatePerSecondVariance value="15"/>
        <rotationStart value="10"/><rotationStartVariance value="11"/>
        <rotationEnd value="12"/><rotationEndVariance value="13"/>)");
    // Must exist before the parse, so that a complaint about any element lands in it and fails the
    // check for no lines.
    qftest::LogCapture log;
    auto s = ParticleSettings::fromText(text, "full");
    // Stops the test when nothing was read, because the checks below dereference the result.
    ASSERT_TRUE(s);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(s->emitterType, ParticleSettings::EmitterType::Radial);
    EXPECT_FLOAT_EQ(s->sourceX, 10);
    EXPECT_FLOAT_EQ(s->sourceY, 20);
    EXPECT_FLOAT_EQ(s->sourceVarianceX, 3);
    EXPECT_FLOAT_EQ(s->sourceVarianceY, 4);
    EXPECT_FLOAT_EQ(s->speed, 110);
    EXPECT_FLOAT_EQ(s->speedVariance, 40);
    EXPECT_FLOAT_EQ(s->lifespan, 0.6f);
    EXPECT_FLOAT_EQ(s->lifespanVariance, 0.4f);
    EXPECT_FLOAT_EQ(s->angle, 270);
    EXPECT_FLOAT_EQ(s->angleVariance, 360);
    EXPECT_FLOAT_EQ(s->gravityX, 1);
    EXPECT_FLOAT_EQ(s->gravityY, -150);
    EXPECT_FLOAT_EQ(s->radialAcceleration, 5);
    EXPECT_FLOAT_EQ(s->radialAccelVariance, 6);
    EXPECT_FLOAT_EQ(s->tangentialAcceleration, 7);
    EXPECT_FLOAT_EQ(s->tangentialAccelVariance, 8);
    // The colour checks sample components across the four colour elements rather than repeat all
    // sixteen; red, blue and alpha are each looked at in at least one of them.
    EXPECT_FLOAT_EQ(s->startColor.red, 0.59f);
    EXPECT_FLOAT_EQ(s->startColor.alpha, 0.6f);
    EXPECT_FLOAT_EQ(s->startColorVariance.blue, 0.3f);
    EXPECT_FLOAT_EQ(s->finishColor.blue, 0.96f);
    EXPECT_FLOAT_EQ(s->finishColor.alpha, 0);
    EXPECT_FLOAT_EQ(s->finishColorVariance.alpha, 0.8f);
    EXPECT_EQ(s->maxParticles, 400);
    EXPECT_FLOAT_EQ(s->startSize, 43);
    EXPECT_FLOAT_EQ(s->startSizeVariance, 11.4f);
    EXPECT_FLOAT_EQ(s->finishSize, 3);
    EXPECT_FLOAT_EQ(s->finishSizeVariance, 2);
    EXPECT_FLOAT_EQ(s->duration, -1);
    EXPECT_EQ(s->blendFuncSource, 770);
    EXPECT_EQ(s->blendFuncDestination, 1);
    EXPECT_FLOAT_EQ(s->maxRadius, 100);
    EXPECT_FLOAT_EQ(s->maxRadiusVariance, 9);
    EXPECT_FLOAT_EQ(s->minRadius, 2);
    EXPECT_FLOAT_EQ(s->rotatePerSecond, 45);
    EXPECT_FLOAT_EQ(s->rotatePerSecondVariance, 15);
    EXPECT_FLOAT_EQ(s->rotationStart, 10);
    EXPECT_FLOAT_EQ(s->rotationStartVariance, 11);
    EXPECT_FLOAT_EQ(s->rotationEnd, 12);
    EXPECT_FLOAT_EQ(s->rotationEndVariance, 13);
}

// Each row gives a body, the number of complaints it must cause and a check on the result. A bad
// value costs only itself: the document is still read and the good values beside it are taken.
TEST(ParticleSettings, BadValuesAreLoggedAndKeepTheirDefaults) {
    // A default-constructed object is the yardstick for kept values, so most rows need no change
    // when a default does. The checks hold it by reference, so it must outlive the table.
    const ParticleSettings d;
    struct Case {
        const char* name;
        std::string body;
        // Counts bad values, not bad elements: one colour element with an unreadable green and a
        // missing alpha makes two.
        int logLines;
        std::function<bool(const ParticleSettings&)> check;
    };
    const Case cases[] = {
        {"empty document: all defaults", "", 0,
         [&](const ParticleSettings& s) {
             // Duration, blend factors, alpha and emitter type are pinned to literal values here,
             // so changing one of those defaults fails this row; pool size and life span merely
             // follow the default object.
             return s.maxParticles == d.maxParticles && s.lifespan == d.lifespan && s.duration == -1 &&
                    s.blendFuncSource == 1 && s.blendFuncDestination == 771 && s.startColor.alpha == 1 &&
                    s.emitterType == ParticleSettings::EmitterType::Gravity;
         }},
        {"unknown elements and text are ignored", "<sparkle value=\"x\"/>hello<!-- c --><speed value=\"5\"/>", 0,
         [](const ParticleSettings& s) { return s.speed == 5; }},
        {"word for a number", "<speed value=\"fast\"/><angle value=\"30\"/>", 1,
         [&](const ParticleSettings& s) { return s.speed == d.speed && s.angle == 30; }},
        {"missing value attribute", "<particleLifeSpan/>", 1,
         [&](const ParticleSettings& s) { return s.lifespan == d.lifespan; }},
        {"empty number", "<speed value=\"\"/>", 1, [&](const ParticleSettings& s) { return s.speed == d.speed; }},
        {"trailing garbage", "<speed value=\"12px\"/>", 1,
         [&](const ParticleSettings& s) { return s.speed == d.speed; }},
        {"not finite", "<speed value=\"inf\"/><angle value=\"nan\"/>", 2,
         [&](const ParticleSettings& s) { return s.speed == d.speed && s.angle == d.angle; }},
        {"spaces, exponent and hexadecimal", "<speed value=\" 1.5e2 \"/><maxParticles value=\"0x20\"/>", 0,
         [](const ParticleSettings& s) { return s.speed == 150 && s.maxParticles == 32; }},
        {"one bad colour component keeps only its own default", "<startColor red=\"0.5\" green=\"?\" blue=\"0.25\"/>", 2,
         [](const ParticleSettings& s) {
             // Green cannot be read and alpha is absent, so both fall back to 1 and are logged.
             // Red and blue stay as given; 0.5 and 0.25 are exact in binary, which makes plain
             // equality fit.
             return s.startColor.red == 0.5f && s.startColor.green == 1 && s.startColor.blue == 0.25f &&
                    s.startColor.alpha == 1;
         }},
        {"point without y", "<gravity x=\"3\"/>", 1,
         [](const ParticleSettings& s) { return s.gravityX == 3 && s.gravityY == 0; }},
        {"whole numbers truncate toward zero", "<maxParticles value=\"12.9\"/><emitterType value=\"1.7\"/>", 0,
         [](const ParticleSettings& s) {
             // 12.9 becomes 12 and 1.7 becomes 1, the radial type. Rounding would give 13 and 2,
             // and 2 is an unknown type that would be logged and replaced.
             return s.maxParticles == 12 && s.emitterType == ParticleSettings::EmitterType::Radial;
         }},
        {"unknown emitter type", "<emitterType value=\"2\"/>", 1,
         [](const ParticleSettings& s) { return s.emitterType == ParticleSettings::EmitterType::Gravity; }},
        {"negative or huge pool", "<maxParticles value=\"-5\"/><maxParticles value=\"1e9\"/>", 2,
         [&](const ParticleSettings& s) { return s.maxParticles == d.maxParticles; }},
        {"a later element of the same name wins", "<speed value=\"1\"/><speed value=\"2\"/>", 0,
         [](const ParticleSettings& s) { return s.speed == 2; }},
    };
    for (const Case& c : cases) {
        // A new capture per row, so that the lines of one case do not count toward the next.
        qftest::LogCapture log;
        auto s = ParticleSettings::fromText(doc(c.body), "case");
        // Ends the whole test, not just this row, since the check that follows needs a result.
        ASSERT_TRUE(s) << c.name;
        EXPECT_TRUE(c.check(*s)) << c.name;
        // The prefix holds the name handed to the reader and the start of an element, so a
        // complaint has to say which document and which element it concerns.
        EXPECT_EQ(log.count("Particles: case: <"), c.logLines) << c.name;
        // The total must equal the prefixed count, which rules out further lines in some other
        // form.
        EXPECT_EQ(int(log.lines.size()), c.logLines) << c.name;
    }
}

// A document that cannot be read gives no settings at all, unlike a bad value inside a good one,
// and the reason comes back through the error string.
TEST(ParticleSettings, UnreadableDocumentsFailWithAReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Unclosed tags and empty text both fail in the XML parser and share a reason; the third row
    // is well-formed and fails only on the name of its root.
    const Case cases[] = {
        {"not XML", "<particleEmitterConfig><speed value=\"1\">", "not an XML document"},
        {"empty text", "", "not an XML document"},
        {"another root", "<emitter><speed value=\"1\"/></emitter>", "root element"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a message left by an earlier row cannot satisfy this one.
        std::string error;
        EXPECT_FALSE(ParticleSettings::fromText(c.text, "par_x", &error)) << c.name;
        EXPECT_NE(error.find("par_x"), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    // A null node is an ordinary failure that names its source, not a crash.
    EXPECT_FALSE(ParticleSettings::fromXml(nullptr, "par_y", &error));
    EXPECT_NE(error.find("par_y"), std::string::npos);

    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_string("<particleEmitterConfig><speed value=\"7\"/></particleEmitterConfig>"));
    // Takes the parsed document itself, not its root element, and leaves out the name and the
    // error string, which are optional.
    auto s = ParticleSettings::fromXml(&parsed);
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->speed, 7);
}
