/*
 * Plays sounds on named channels and loads their files through the asset store when needed. A file
 * request stops the voice channel, then plays a sound already in the store or starts a load whose
 * completion registers and plays it. sounds_ holds the sound registered for a channel,
 * currPlayingSounds_ its listed instance, and end handlers lead from a finished instance back to
 * its listing. While such a load runs, queueIsProcessing turns further file requests into retries.
 * Each listing keeps its own volume beside the channel's, which lets muting be undone.
 */
#include "Core/SoundManager.h"

#include <cmath>

#include "Constants.h"
#include "Core/EngineVars.h"
#include "Tracer.h"
#include "platform/anim/AnimationClock.h"
#include "platform/audio/PcmSound.h"

namespace {
const std::string CHANNEL_CHAPTER = "chapter";
const std::string CHANNEL_SCENE = "scene";
const std::string CHANNEL_VO = "vo";

std::shared_ptr<platform::Sound> decodeForMixer(const std::string&, const platform::AssetStore::Bytes& bytes,
                                                std::string& error) {
    return platform::PcmSound::decode(bytes.data(), bytes.size(), error);
}
}  // namespace

SoundManager& SoundManager::instance() {
    static SoundManager manager;
    return manager;
}

SoundManager::SoundManager() : decoder_(&decodeForMixer) {}

// An empty maker restores the mixer decoder. A custom maker has no way to report an error text, so
// a failure is logged with an empty reason.
void SoundManager::setSoundMaker(SoundMaker maker) {
    if (!maker) {
        decoder_ = &decodeForMixer;
        return;
    }
    decoder_ = [maker = std::move(maker)](const std::string& name, const platform::AssetStore::Bytes& bytes,
                                          std::string&) { return maker(name, bytes); };
}

void SoundManager::loadSounds(platform::AssetStore& store, platform::AssetStore::Progress onProgress) const {
    store.loadQueue(std::move(onProgress), nullptr, decoder_);
}

// Null has two meanings here: the file is not in the store, which stays silent, or it cannot be
// decoded, which is logged.
std::shared_ptr<platform::Sound> SoundManager::loadedSound(const platform::AssetStore& store,
                                                           const std::string& assetName) const {
    auto bytes = store.getSound(assetName);
    if (!bytes) return nullptr;
    std::shared_ptr<platform::Sound> sound;
    std::string error;
    if (auto decoded = store.getDecodedSound(assetName)) {
        sound = decoded->sound;
        error = decoded->error;
    } else {
        // Loaded without decoding, not by a load of ours: decoded now, on this thread.
        sound = decoder_(assetName, *bytes, error);
    }
    if (!sound) Tracer::show("SoundManager: cannot decode the sound", assetName + ":", error);
    return sound;
}

// Clears the names only; channels go on playing. Afterwards the same music file can be started
// again, because the check in playSoundWithFileName no longer matches it.
void SoundManager::reset() {
    sceneSoundAssetId = "";
    chapterSoundAssetId = "";
    voSoundAssetId = "";
}

void SoundManager::resetForTests() {
    for (auto& [id, entry] : currPlayingSounds_)
        if (entry->channel) entry->channel->stop();
    currPlayingSounds_.clear();
    sounds_.clear();
    waiting_.clear();
    isMuted_ = false;
    queueIsProcessing = false;
    reset();
    assets_ = nullptr;
    frameworkClock_.reset();
    decoder_ = &decodeForMixer;
}

std::string SoundManager::notPlayingMessage(const std::string& id) {
    return "This sound (id = " + id + " ) is not currently playing";
}

std::shared_ptr<SoundManager::Entry> SoundManager::listed(const std::string& id) const {
    auto it = currPlayingSounds_.find(id);
    return it == currPlayingSounds_.end() ? nullptr : it->second;
}

void SoundManager::addSound(const std::string& id, std::shared_ptr<platform::Sound> sound) { sounds_[id] = std::move(sound); }

// The listing is erased only if a sound was registered under the id.
void SoundManager::removeSound(const std::string& id) {
    // A channel still sounding is not stopped: its instance holds the sound until it ends.
    if (sounds_.erase(id) > 0) currPlayingSounds_.erase(id);
}

bool SoundManager::soundIsAdded(const std::string& id) const { return sounds_.count(id) > 0; }
bool SoundManager::soundIsPlaying(const std::string& id) const { return currPlayingSounds_.count(id) > 0; }

void SoundManager::removeAsset(const std::string& assetName) {
    if (assets_ && !assetName.empty()) assets_->removeSound(assetName);
}

std::shared_ptr<platform::Sound> SoundManager::soundOf(const std::string& assetName) const {
    return assets_ ? loadedSound(*assets_, assetName) : nullptr;
}

// The request checks queueIsProcessing again when it runs, so with a clock it is retried every
// half second until no load is running.
void SoundManager::runWhenLoaded(std::function<void()> request) {
    if (auto clock = EngineVars::interfaceJuggler) {
        clock->delayedCall(std::move(request), 0.5);
    } else {
        // No interface clock yet: the request runs when the load has completed.
        waiting_.push_back(std::move(request));
    }
}

void SoundManager::playSoundWithFileName(const std::string& id, const std::string& fileName, const std::string& folder,
                                         double volume, int repetitions) {
    // Any sound started this way cuts a running voice line.
    stopSound(CHANNEL_VO);
    if (queueIsProcessing) {
        runWhenLoaded([this, id, fileName, folder, volume, repetitions] {
            playSoundWithFileName(id, fileName, folder, volume, repetitions);
        });
        return;
    }
    std::string assetName = fileName;
    // "rain.mp3" becomes "rain", the form in which names are remembered and looked up in the
    // store.
    if (auto at = assetName.find(".mp3"); at != std::string::npos) assetName.erase(at, 4);
    // The music started with this file goes on (or stays stopped) until reset().
    if (assetName == sceneSoundAssetId || assetName == chapterSoundAssetId) return;
    if (id.empty()) return;

    std::shared_ptr<platform::Sound> found = soundOf(assetName);
    // With 100 repetitions, the default, a channel in use is emptied and its file loaded afresh.
    // If "scene" holds "rain" and "wind" is requested, "rain" leaves the store first. This must
    // come before the remembered names are overwritten below, or the new file would be removed
    // instead of the old one.
    if (repetitions == 100 && soundIsAdded(id)) {
        if (id == CHANNEL_SCENE) removeAsset(sceneSoundAssetId);
        if (id == CHANNEL_CHAPTER) removeAsset(chapterSoundAssetId);
        stopSound(id);
        removeSound(id);
        found = nullptr;
    }
    if (id == CHANNEL_SCENE) sceneSoundAssetId = assetName;
    if (id == CHANNEL_CHAPTER) chapterSoundAssetId = assetName;
    // Only the store's copy is dropped here. A voice line found above is still held by `found` and
    // plays without a new load.
    if (id == CHANNEL_VO) {
        voSoundAssetId = assetName;
        removeAsset(assetName);
    }
    if (found) {
        addSound(id, found);
        playSound(id, volume, repetitions);
        return;
    }
    if (!assets_) {
        Tracer::show("SoundManager: no asset store to load", fileName, "into");
        return;
    }
    // The file names come from the game script: no way out of the sound folder, also not
    // through escapes, which a "file://" root decodes.
    if (fileName.find_first_of("/\\%") != std::string::npos || fileName == ".." ||
        folder.find("..") != std::string::npos) {
        Tracer::show("SoundManager: refused the sound file", folder + "/" + fileName);
        return;
    }
    assets_->enqueue(Constants::EXTERNAL_STORAGE_URL + "sound/" + folder + "/" + fileName);
    // Raised before the load starts, because the completion callback lowers it; in the other
    // order, a load finishing inside the call would leave it set for good.
    queueIsProcessing = true;
    loadSounds(*assets_, [this, id, assetName, volume, repetitions](double ratio) {
        if (ratio >= 1) loadCompleted(id, assetName, volume, repetitions);
    });
}

// The flag is lowered first, so that a waiting request can start the next load. Waiting requests
// run even if this file gave no sound.
void SoundManager::loadCompleted(const std::string& id, const std::string& assetName, double volume, int repetitions) {
    queueIsProcessing = false;
    if (auto sound = soundOf(assetName)) {
        addSound(id, sound);
        playSound(id, volume, repetitions);
    }
    std::vector<std::function<void()>> waiting;
    // Swapped into a local list because a request may start a load, which makes the following ones
    // append themselves to waiting_ again while this loop runs.
    waiting.swap(waiting_);
    for (auto& request : waiting) request();
}

// The handler captures a plain pointer, used only for comparison. A shared one would make the
// channel own itself through its handler. EndRule::None installs an empty handler.
void SoundManager::watchEnd(const std::shared_ptr<platform::SoundChannel>& channel, EndRule rule) {
    const platform::SoundChannel* key = channel.get();
    channel->setOnEnd(rule == EndRule::None ? std::function<void()>() : [this, key, rule] { instanceEnded(key, rule); });
}

// Searches by channel, not by id: when an instance has been replaced under its id, its end finds
// no match and the newer one stays listed.
void SoundManager::instanceEnded(const platform::SoundChannel* channel, EndRule rule) {
    for (auto it = currPlayingSounds_.begin(); it != currPlayingSounds_.end(); ++it) {
        // This copy keeps the entry, and with it the channel that has just ended, alive after the
        // erase below.
        std::shared_ptr<Entry> entry = it->second;
        if (entry->channel.get() != channel) continue;
        if (rule == EndRule::Drop) {
            // Read before the erase, which invalidates the iterator.
            bool voice = it->first == CHANNEL_VO;
            currPlayingSounds_.erase(it);
            if (voice) removeAsset(voSoundAssetId);
        } else {
            // Played once more from the start, and then never again: the channel stays
            // listed and silent afterwards.
            entry->channel = entry->sound->play(0, 1, entry->volume, 0);
            watchEnd(entry->channel, EndRule::None);
        }
        return;
    }
}

// Needs a sound registered under the id, otherwise nothing happens. One repetition drops the
// listing at the end; other counts restart the sound once. If no channel is obtained, the former
// listing stays.
void SoundManager::playSound(const std::string& id, double volume, int repetitions, double panning) {
    auto it = sounds_.find(id);
    if (it == sounds_.end() || !it->second) return;
    auto entry = std::make_shared<Entry>();
    entry->sound = it->second;
    entry->volume = volume;
    // The listing keeps the requested volume even when muted: a sound started at 0.6 while muted
    // plays at 0, and muteAll(false) brings it to 0.6.
    entry->channel = entry->sound->play(0, repetitions, isMuted_ ? 0 : volume, panning);
    if (!entry->channel) return;
    watchEnd(entry->channel, repetitions == 1 ? EndRule::Drop : EndRule::RestartOnce);
    // An instance listed before goes on sounding out of reach.
    currPlayingSounds_[id] = entry;
}

int SoundManager::pauseSound(const std::string& id) {
    auto entry = listed(id);
    if (!entry) return 0;
    int position = int(std::floor(entry->channel->position()));
    entry->channel->stop();
    return position;
}

// Starts a new instance at the given position, as the stopped channel is not reused. Both the
// listing and the registered sound must still exist. Chapter and scene music restarts once from
// the beginning when this pass ends; other sounds are dropped.
void SoundManager::resumeSound(const std::string& id, double positionMs, double volume) {
    auto entry = listed(id);
    auto sound = sounds_.find(id);
    if (!entry || sound == sounds_.end() || !sound->second) return;
    auto resumed = std::make_shared<Entry>();
    resumed->sound = sound->second;
    resumed->volume = volume;
    resumed->channel = resumed->sound->play(positionMs, 1, volume, 0);
    if (!resumed->channel) return;
    bool music = id == CHANNEL_CHAPTER || id == CHANNEL_SCENE;
    watchEnd(resumed->channel, music ? EndRule::RestartOnce : EndRule::Drop);
    currPlayingSounds_[id] = resumed;
}

void SoundManager::stopSound(const std::string& id) {
    if (auto entry = listed(id)) {
        entry->channel->stop();
        currPlayingSounds_.erase(id);
    }
    // Done even if no voice line is listed, so the last voice file leaves the store in either
    // case.
    if (id == CHANNEL_VO) removeAsset(voSoundAssetId);
}

void SoundManager::stopAllSounds() {
    // The ids are copied first because stopSound erases from the map being walked.
    std::vector<std::string> ids;
    for (auto& [id, entry] : currPlayingSounds_) ids.push_back(id);
    for (auto& id : ids) stopSound(id);
}

// Also centres the panning. The volume is stored in the listing, where muteAll and tweenVolume
// read it.
void SoundManager::setVolume(const std::string& id, double volume) {
    auto entry = listed(id);
    if (!entry) return;
    entry->channel->setVolume(volume);
    entry->channel->setPan(0);
    entry->volume = volume;
}

void SoundManager::setGlobalVolume(double volume) {
    for (auto& [id, entry] : currPlayingSounds_) {
        entry->channel->setVolume(volume);
        entry->channel->setPan(0);
        entry->volume = volume;
    }
}

// Stored volumes are left alone, so unmuting restores each channel's own level. Repeating the
// current state does nothing.
void SoundManager::muteAll(bool mute) {
    if (mute == isMuted_) return;
    for (auto& [id, entry] : currPlayingSounds_) entry->channel->setVolume(mute ? 0 : entry->volume);
    isMuted_ = mute;
}

void SoundManager::tweenVolume(const std::string& id, double volume, double duration) {
    auto entry = listed(id);
    if (!entry) {
        // Normal once a one-shot line has ended: no reason to break the frame.
        Tracer::show(notPlayingMessage(id));
        return;
    }
    // The fade follows this instance, not the id. Once the entry is gone the setter does nothing,
    // and a new sound on the same channel is not affected.
    std::weak_ptr<Entry> weak = entry;
    auto set = [this, weak](double v) {
        if (auto e = weak.lock()) {
            e->volume = v;
            // While muted only the stored volume moves, so unmuting in mid-fade continues at the
            // level reached by then.
            if (!isMuted_) e->channel->setVolume(v);
        }
    };
    auto clock = frameworkClock_ ? frameworkClock_ : EngineVars::interfaceJuggler;
    if (!clock) {
        set(volume);
        return;
    }
    clock->tween(nullptr, duration)->animate([weak] { auto e = weak.lock(); return e ? e->volume : 0.0; }, set, volume);
}

// Starts the incoming sound at volume 0 unless it is already listed, in which case it fades from
// its present volume. Both must be listed before either fade begins. Without a clock the volumes
// jump and the outgoing sound stops at once.
void SoundManager::crossFade(const std::string& fadeOutId, const std::string& fadeInId, double duration,
                             double fadeInVolume, int fadeInRepetitions) {
    if (!soundIsPlaying(fadeInId)) playSound(fadeInId, 0, fadeInRepetitions);
    if (!soundIsPlaying(fadeOutId) || !soundIsPlaying(fadeInId)) {
        Tracer::show(notPlayingMessage(soundIsPlaying(fadeOutId) ? fadeInId : fadeOutId));
        return;
    }
    tweenVolume(fadeOutId, 0, duration);
    tweenVolume(fadeInId, fadeInVolume, duration);
    auto clock = frameworkClock_ ? frameworkClock_ : EngineVars::interfaceJuggler;
    if (clock)
        clock->delayedCall([this, fadeOutId] { stopSound(fadeOutId); }, duration);
    else
        stopSound(fadeOutId);
}

std::shared_ptr<platform::SoundChannel> SoundManager::getSoundChannel(const std::string& id) const {
    if (auto entry = listed(id)) return entry->channel;
    Tracer::show("You are trying to get a non-existent soundChannel. Play the sound first in order to assign a channel.");
    return nullptr;
}

SoundManager::Transform SoundManager::getSoundTransform(const std::string& id) const {
    if (auto entry = listed(id)) return {entry->channel->volume(), entry->channel->pan()};
    Tracer::show(
        "You are trying to get a non-existent soundTransform. Play the sound first in order to assign a transform.");
    return {};
}

double SoundManager::getSoundVolume(const std::string& id) const {
    if (auto entry = listed(id)) return entry->volume;
    Tracer::show("You are trying to get a non-existent volume. Play the sound first in order to assign a volume.");
    return 0;
}
