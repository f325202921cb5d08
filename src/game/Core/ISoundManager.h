#pragma once
// What the controller asks of the sound channels.
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetStore.h"

class ISoundManager {
public:
    virtual ~ISoundManager() = default;

    virtual void playSoundWithFileName(const std::string& channel, const std::string& fileName,
                                       const std::string& folder, double volume = 1, int repetitions = 100) = 0;
    virtual void addSound(const std::string& id, std::shared_ptr<const platform::AssetStore::Bytes> sound) = 0;
    virtual void playSound(const std::string& id, double volume = 1, int repetitions = -1) = 0;
    virtual void stopSound(const std::string& id) = 0;
    virtual void removeSound(const std::string& id) = 0;
    virtual void stopAllSounds() = 0;
    // Only a channel that plays.
    virtual void setVolume(const std::string& id, double volume) = 0;
    // The position in ms; 0 for a channel that does not play.
    virtual int pauseSound(const std::string& id) = 0;
    virtual void resumeSound(const std::string& id, double positionMs, double volume) = 0;
};
