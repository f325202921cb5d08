#pragma once
// A code lock of three turning bars: a swipe up turns a bar back, anything else on,
// and the bars' frame numbers read one after another open it when they spell the
// code carried by the name of the art's first child ("i_code_" + the code).
#include <array>
#include <memory>
#include <string>

#include "Interactive/InteractiveAbstractClass.h"
#include "platform/anim/Movie.h"

class InteractiveGlassSafe : public InteractiveAbstractClass {
public:
    static inline const std::string EVENT_CORRECT = "ON_PASSWORD_CORRECT";

    // Throws "SAFE CODE NOT SET!" when the art carries no code; the safe then stays inert.
    // Dropped without an end, it still lets go of its art, its clock and its listeners.
    ~InteractiveGlassSafe() override;

    void initialize(const qx::Value& obj, bool difficultyNorm) override;
    void destructor() override;

    const std::string& code() const { return code_; }
    // The bars' frames written one after another, bar 0 first.
    std::string currentCode() const;
    bool isListening() const { return listener_ != 0; }

private:
    void onTouch(platform::Event& e);
    void stopListening();

    std::shared_ptr<platform::anim::Movie> movie_;
    std::array<std::shared_ptr<platform::anim::Movie>, 3> bars_;
    std::string code_ = "123";
    int maxStartFrame_ = 0;
    platform::ListenerId listener_ = 0;
};
