#include "platform/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/audio/MixerChannel.h"
#include "platform/util/Log.h"
#include "platform/util/MainThread.h"

namespace platform {
namespace {

enum class State { Closed, Real, Dummy, Failed };

struct Slot {
    std::shared_ptr<MixerChannel> owner;  // main thread only
    unsigned generation = 0;
};

struct Mixer;
void closeMixer(Mixer& m);

struct Mixer {
    // At exit the audio thread may still be mixing: it is stopped before the slots let go
    // of the sounds it reads.
    ~Mixer() { closeMixer(*this); }

    State state = State::Closed;
    std::array<Slot, AudioDevice::MAX_CHANNELS> slots;
    // Read on the audio thread.
    std::array<std::atomic<unsigned>, AudioDevice::MAX_CHANNELS> generations{};
    std::array<std::atomic<std::int64_t>, AudioDevice::MAX_CHANNELS> mixed{};
    std::atomic<AudioDevice::Pull> pull{nullptr};
    std::atomic<void*> pullUser{nullptr};
};

Mixer& mixer() {
    static Mixer m;
    return m;
}

void deliverEnd(int channel, unsigned generation) {
    Mixer& m = mixer();
    Slot& slot = m.slots[std::size_t(channel)];
    if (slot.generation != generation || !slot.owner) return;  // halted on purpose, or reused since
    std::shared_ptr<MixerChannel> owner = std::move(slot.owner);
    owner->ended();
}

// Audio thread (or inside Mix_HaltChannel): only queue.
void onChannelFinished(int channel) {
    if (channel < 0 || channel >= AudioDevice::MAX_CHANNELS) return;
    unsigned generation = mixer().generations[std::size_t(channel)].load();
    MainThread::post([channel, generation] { deliverEnd(channel, generation); });
}

void countMixed(int channel, void*, int len, void* user) {
    if (channel >= 0 && channel < AudioDevice::MAX_CHANNELS) static_cast<Mixer*>(user)->mixed[std::size_t(channel)] += len;
}

void pullStream(void*, Uint8* stream, int len) {
    Mixer& m = mixer();
    AudioDevice::Pull pull = m.pull.load();
    if (pull)
        pull(m.pullUser.load(), stream, len);
    else
        std::fill(stream, stream + len, Uint8(0));
}

bool openMixer(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // No format changes allowed: SDL converts to the device, so our buffers play as they are.
    if (Mix_OpenAudioDevice(AudioDevice::SAMPLE_RATE, AUDIO_S16SYS, AudioDevice::CHANNELS, 1024, nullptr, 0) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

bool AudioDevice::open() {
    Mixer& m = mixer();
    if (m.state != State::Closed) return m.state != State::Failed;
    std::string error;
    if (openMixer(error)) {
        const char* driver = SDL_GetCurrentAudioDriver();
        m.state = driver && std::string(driver) == "dummy" ? State::Dummy : State::Real;
    } else {
        // SDL does not fall back by itself: the game goes on without being heard.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string second;
        const bool silentMixer = openMixer(second);
        // The override serves this opening only: a later one tries the configured driver again.
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (silentMixer) {
            m.state = State::Dummy;
            Log::write("Audio: no sound device (" + error + "); the game runs silent");
        } else {
            m.state = State::Failed;
            Log::write("Audio: no sound device (" + error + ") and no silent mixer (" + second +
                       "); the game runs silent and sounds end at once");
            return false;
        }
    }
    Mix_AllocateChannels(MAX_CHANNELS);
    Mix_ChannelFinished(&onChannelFinished);
    Mix_HookMusic(&pullStream, nullptr);
    return true;
}

bool AudioDevice::isOpen() { return mixer().state == State::Real || mixer().state == State::Dummy; }
bool AudioDevice::isSilent() { return mixer().state != State::Real; }

namespace {

void closeMixer(Mixer& m) {
    if (m.state != State::Real && m.state != State::Dummy) {
        m.state = State::Closed;
        return;
    }
    Mix_HookMusic(nullptr, nullptr);
    // No notices for these halts; owners go only once nothing plays their buffers.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    for (Slot& s : m.slots) {
        ++s.generation;
        s.owner.reset();
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m.state = State::Closed;
}

}  // namespace

void AudioDevice::shutdown() { closeMixer(mixer()); }

int AudioDevice::start(const std::shared_ptr<MixerChannel>& owner, void* chunk, int loops, double volume,
                       double pan) {
    if (!open() || !chunk) return -1;
    Mixer& m = mixer();
    for (int i = 0; i < MAX_CHANNELS; ++i) {
        Slot& slot = m.slots[std::size_t(i)];
        if (slot.owner || Mix_Playing(i)) continue;
        m.generations[std::size_t(i)] = ++slot.generation;
        m.mixed[std::size_t(i)] = 0;
        Mix_Volume(i, int(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
        if (Mix_PlayChannel(i, static_cast<Mix_Chunk*>(chunk), std::max(loops, 0)) < 0) {
            Log::write(std::string("Audio: cannot play a sound: ") + Mix_GetError());
            return -1;
        }
        slot.owner = owner;
        // Effects go when a channel halts: both are set again for every play.
        Mix_RegisterEffect(i, &countMixed, nullptr, &m);
        setPan(i, pan);
        return i;
    }
    Log::write("Audio: all " + std::to_string(MAX_CHANNELS) + " channels are busy; a sound is dropped");
    return -1;
}

void AudioDevice::halt(int channel) {
    if (channel < 0 || channel >= MAX_CHANNELS || !isOpen()) return;
    Mixer& m = mixer();
    Slot& slot = m.slots[std::size_t(channel)];
    ++slot.generation;  // the notice of this halt finds a newer generation and is dropped
    // The owner goes only once the halt has returned: the audio thread is done with its sound then.
    std::shared_ptr<MixerChannel> owner = std::move(slot.owner);
    Mix_HaltChannel(channel);
}

std::int64_t AudioDevice::mixedBytes(int channel) {
    if (channel < 0 || channel >= MAX_CHANNELS) return 0;
    return mixer().mixed[std::size_t(channel)].load();
}

void AudioDevice::setVolume(int channel, double volume) {
    if (channel < 0 || channel >= MAX_CHANNELS || !isOpen()) return;
    Mix_Volume(channel, int(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME)));
}

void AudioDevice::setPan(int channel, double pan) {
    if (channel < 0 || channel >= MAX_CHANNELS || !isOpen()) return;
    pan = std::clamp(pan, -1.0, 1.0);
    auto left = Uint8(std::lround(255 * std::min(1.0, 1.0 - pan)));
    auto right = Uint8(std::lround(255 * std::min(1.0, 1.0 + pan)));
    // Centred is no effect at all.
    Mix_SetPanning(channel, left, right);
}

bool AudioDevice::hookStream(Pull pull, void* user) {
    if (!open()) return false;
    Mixer& m = mixer();
    if (m.pull.load()) return false;
    m.pullUser = user;
    m.pull = pull;
    return true;
}

void AudioDevice::unhookStream(void* user) {
    Mixer& m = mixer();
    if (m.pullUser.load() != user) return;
    m.pull = nullptr;
    // Hooking again takes the mixer's lock: a fill that was running has ended when it
    // returns, so the caller may free what the fill read.
    if (isOpen()) Mix_HookMusic(&pullStream, nullptr);
    m.pullUser = nullptr;
}

}  // namespace platform
