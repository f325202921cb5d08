#pragma once
// The asset store: queue folders and files, load them on a worker thread, then serve
// them by file name without folder and extension. Results and progress reach the
// main thread between frames (MainThread), never from inside loadQueue itself.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

namespace platform {

class Sound;
class Texture;

class AssetStore {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Progress = std::function<void(double ratio)>;
    // A file of the queue that could not be loaded, with the reason.
    using Failure = std::function<void(const std::string& path, const std::string& reason)>;
    // Makes a playable sound of a sound file's bytes. It runs on the loading thread, so it
    // must not touch what the main thread owns; null with a reason when it cannot.
    using SoundDecoder =
        std::function<std::shared_ptr<Sound>(const std::string& name, const Bytes& bytes, std::string& error)>;
    // What a decoding load made of a sound file.
    struct DecodedSound {
        std::shared_ptr<Sound> sound;  // null when the bytes could not be decoded
        std::string error;
    };

    AssetStore();
    ~AssetStore();
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    // A folder (every file of it and its subfolders), a file path or a "file://" URL.
    void enqueue(const std::string& pathOrUrl);
    // Loads what is queued now. Progress ratios rise to 1; 1 comes even when files
    // failed (each failure is logged with its path and handed to `onFailure` before the
    // progress report of that file). Later calls wait their turn. With `decodeSounds`, each
    // sound file is also decoded where it is read, and arrives with its sound: the frame that
    // plays it pays for no decoding.
    void loadQueue(Progress onProgress, Failure onFailure = nullptr, SoundDecoder decodeSounds = nullptr);
    bool isLoading() const;
    // Pictures of later loads go to the GPU on the loading thread, for the drawing context
    // current at loadQueue (see TextureUploader), and keep no pixels; off, they keep their
    // pixels until their first draw.
    void setGpuUpload(bool on) { gpuUpload_ = on; }
    std::size_t queuedCount() const { return queue_.size(); }

    std::shared_ptr<pugi::xml_document> getXml(const std::string& name) const;
    std::shared_ptr<Texture> getTexture(const std::string& name) const;
    std::shared_ptr<const Bytes> getSound(const std::string& name) const;
    // Nothing for a sound file loaded without decoding, or not loaded.
    std::optional<DecodedSound> getDecodedSound(const std::string& name) const;
    // Any other file, as its bytes.
    std::shared_ptr<const Bytes> getBytes(const std::string& name) const;

    // Drops the asset (a sound with its decoded sound); what was handed out stays valid
    // while it is held.
    bool removeTexture(const std::string& name);
    bool removeSound(const std::string& name);
    bool removeXml(const std::string& name);

    std::vector<std::string> textureNames() const;
    std::vector<std::string> xmlNames() const;
    std::vector<std::string> soundNames() const;

    // For tests and tools: delivers on this thread until every started load has completed.
    bool pumpUntilIdle(double timeoutSeconds = 30);

    // "dir/sub/Config.xml" -> "Config".
    static std::string assetName(const std::string& path);
    // "file:///a%20b/c" -> "/a b/c"; other texts unchanged.
    static std::string pathOfUrl(const std::string& pathOrUrl);
    // The whole of a regular file (any thread); false with a reason.
    static bool readFile(const std::string& path, Bytes& out, std::string& error);

private:
    struct Loaded;
    struct Shared;
    static void readAsset(Loaded& item, const SoundDecoder& decodeSounds);  // worker thread
    void deliver(Loaded& item, const Failure& onFailure);

    std::vector<std::string> queue_;
    std::map<std::string, std::shared_ptr<pugi::xml_document>> xml_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, std::shared_ptr<const Bytes>> sounds_;
    std::map<std::string, DecodedSound> decodedSounds_;
    std::map<std::string, std::shared_ptr<const Bytes>> other_;
    int loadsRunning_ = 0;
    bool gpuUpload_ = false;
    std::shared_ptr<Shared> shared_;  // outlived by jobs; cut off when the store goes
};

}  // namespace platform
