#pragma once
// Every sound of the game plays on a named channel: "chapter" (menu and chapter music),
// "scene" (the scene's sound), "vo" (voice lines), "snd" (the options' test sound) and
// one channel per effect, named after its file. Files are loaded into the start-up
// asset store when a channel first needs them; voice files and the previous chapter
// music are dropped from it again.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"

namespace platform {
class AnimationClock;
}

class SoundManager {
public:
    struct Transform {
        double volume = 0;
        double pan = 0;
    };
    // Makes a playable sound of a loaded file; null when it cannot be decoded. It runs on
    // the loading thread, as the file is loaded.
    using SoundMaker =
        std::function<std::shared_ptr<platform::Sound>(const std::string& assetName, const platform::AssetStore::Bytes&)>;

    static SoundManager& instance();

    // Start-up wiring: the asset store that file-named sounds are loaded into and looked
    // up in, and the display framework's own clock for volume tweens and cross-fades.
    void useAssetStore(platform::AssetStore* store) { assets_ = store; }
    void useFrameworkClock(std::shared_ptr<platform::AnimationClock> clock) { frameworkClock_ = std::move(clock); }
    // By default files are decoded for the mixer.
    void setSoundMaker(SoundMaker maker);
    // Loads what `store` has queued; its sound files are made playable on the loading thread,
    // the way the manager makes its own.
    void loadSounds(platform::AssetStore& store, platform::AssetStore::Progress onProgress) const;
    // The playable sound of a file loaded into `store`; null, with a log line, when it cannot
    // be decoded.
    std::shared_ptr<platform::Sound> loadedSound(const platform::AssetStore& store, const std::string& assetName) const;

    // Forgets the remembered scene, chapter and voice files.
    static void reset();

    void addSound(const std::string& id, std::shared_ptr<platform::Sound> sound);
    void removeSound(const std::string& id);
    bool soundIsAdded(const std::string& id) const;
    bool soundIsPlaying(const std::string& id) const;

    void playSoundWithFileName(const std::string& id, const std::string& fileName, const std::string& folder,
                               double volume = 1, int repetitions = 100);
    void playSound(const std::string& id, double volume = 1, int repetitions = -1, double panning = 0);
    // The position in whole milliseconds; 0 for a channel not listed.
    int pauseSound(const std::string& id);
    void resumeSound(const std::string& id, double positionMs, double volume);
    void stopSound(const std::string& id);
    void stopAllSounds();
    void setVolume(const std::string& id, double volume);
    void setGlobalVolume(double volume);
    void muteAll(bool mute = true);
    bool isMuted() const { return isMuted_; }
    void tweenVolume(const std::string& id, double volume = 0, double duration = 2);
    void crossFade(const std::string& fadeOutId, const std::string& fadeInId, double duration = 2,
                   double fadeInVolume = 1, int fadeInRepetitions = 1);

    // For a channel not listed these log and answer null, {0, 0} and 0.
    std::shared_ptr<platform::SoundChannel> getSoundChannel(const std::string& id) const;
    Transform getSoundTransform(const std::string& id) const;
    double getSoundVolume(const std::string& id) const;

    // Asset names (file names without ".mp3") last started on "scene", "chapter" and "vo".
    static inline std::string sceneSoundAssetId = "";
    static inline std::string chapterSoundAssetId = "";
    static inline std::string voSoundAssetId = "";
    // A load started by the manager is running.
    static inline bool queueIsProcessing = false;

    // Back to the state of a fresh run (tests).
    void resetForTests();

private:
    SoundManager();
    struct Entry {
        std::shared_ptr<platform::SoundChannel> channel;
        std::shared_ptr<platform::Sound> sound;
        double volume = 1;
    };
    enum class EndRule { Drop, RestartOnce, None };

    std::shared_ptr<Entry> listed(const std::string& id) const;
    void watchEnd(const std::shared_ptr<platform::SoundChannel>& channel, EndRule rule);
    void instanceEnded(const platform::SoundChannel* channel, EndRule rule);
    void removeAsset(const std::string& assetName);
    std::shared_ptr<platform::Sound> soundOf(const std::string& assetName) const;
    void loadCompleted(const std::string& id, const std::string& assetName, double volume, int repetitions);
    void runWhenLoaded(std::function<void()> request);
    static std::string notPlayingMessage(const std::string& id);

    std::map<std::string, std::shared_ptr<platform::Sound>> sounds_;
    std::map<std::string, std::shared_ptr<Entry>> currPlayingSounds_;
    bool isMuted_ = false;
    platform::AssetStore* assets_ = nullptr;
    std::shared_ptr<platform::AnimationClock> frameworkClock_;
    platform::AssetStore::SoundDecoder decoder_;
    // Requests made during a load when there is no interface clock to retry on.
    std::vector<std::function<void()>> waiting_;
};
