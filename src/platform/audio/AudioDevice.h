#pragma once
// The program's one mixer (SDL_mixer), opened on first use. Every sound is mixed as
// interleaved signed 16-bit stereo at 44100 Hz. Without a sound device it opens on the
// silent dummy driver (one log line), so positions and end notices behave the same;
// when not even that opens, instances end at once.
//
// End notices are only queued on the audio thread; they are delivered through
// MainThread, on the game's frame.
#include <cstdint>
#include <memory>

namespace platform {

class MixerChannel;

class AudioDevice {
public:
    static constexpr int SAMPLE_RATE = 44100;
    static constexpr int CHANNELS = 2;
    static constexpr int BYTES_PER_FRAME = 4;
    static constexpr int MAX_CHANNELS = 64;

    // Idempotent; false when no mixer could be opened at all.
    static bool open();
    static bool isOpen();
    // Open on the dummy driver: nothing is heard.
    static bool isSilent();
    // Halts everything and closes the mixer; before SDL_Quit.
    static void shutdown();

    // For MixerChannel: plays `chunk` (a Mix_Chunk) `loops` extra times on a free channel
    // owned by `owner` until it ends or is halted. Returns the channel, or -1.
    static int start(const std::shared_ptr<MixerChannel>& owner, void* chunk, int loops, double volume, double pan);
    // Halts the channel on purpose: its owner hears no end notice.
    static void halt(int channel);
    // Bytes of the current play mixed so far.
    static std::int64_t mixedBytes(int channel);
    static void setVolume(int channel, double volume);
    static void setPan(int channel, double pan);

    // One streamed source (a video's sound) fills `len` bytes per call on the audio
    // thread. Only one at a time; false when another holds it or there is no mixer.
    using Pull = void (*)(void* user, std::uint8_t* out, int len);
    static bool hookStream(Pull pull, void* user);
    static void unhookStream(void* user);

private:
    AudioDevice() = delete;
};

}  // namespace platform
