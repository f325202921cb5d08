#pragma once
// Puts a dressed cat face into every container named "i_mc_skinnable_" + id, with the
// emotion the script chose for that place.
#include <memory>
#include <string>

#include "Core/GameVariable.h"
#include "Core/IdableObjectList.h"
#include "UI/ISkinFactory.h"

class SkinFactory : public ISkinFactory {
public:
    static inline const std::string PREFIX = "i_mc_skinnable_";
    static inline const std::string SKIN = "skin";
    static inline const std::string DEFAULT_FACE = "cat_default";

    static const std::shared_ptr<SkinFactory>& instance();

    void applySkin(const std::shared_ptr<platform::DisplayObject>& root) override;
    void setEmotion(const std::string& id, const std::string& emotion) override;
    // The face name for a full container name ("" for the default face).
    std::string emotionOf(const std::string& containerName) const;
    // The places met so far, in the order first met or named.
    const IdableObjectList<GameVariable>& emotions() const { return emotions_; }

private:
    void walk(const std::shared_ptr<platform::DisplayObject>& root);
    std::shared_ptr<GameVariable> entry(const std::string& containerName);

    IdableObjectList<GameVariable> emotions_;
};
