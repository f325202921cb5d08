/*
 * Loads files on a background worker and keeps the results in maps by name, one map for each kind
 * of asset. enqueue() collects paths and loadQueue() takes them as one batch; the worker expands
 * folders, reads and decodes each file, and posts each result through MainThread to deliver(),
 * which files it. The worker itself does not touch the maps or the count of running loads, so
 * these have no lock and belong to the main thread. Results therefore show up only once the posted
 * steps are run.
 */
#include "platform/assets/AssetStore.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/assets/ImageDecode.h"
#include "platform/audio/Sound.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureUploader.h"
#include "platform/util/Log.h"
#include "platform/util/MainThread.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

enum class Kind { Xml, Texture, Sound, Other };

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The extension alone decides, whatever its case, and the content is not looked at. An unknown
// extension is no error: the file is kept as raw bytes.
Kind kindOf(const std::string& path) {
    std::string ext = lower(fs::path(path).extension().string());
    if (ext == ".xml") return Kind::Xml;
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return Kind::Texture;
    if (ext == ".mp3" || ext == ".ogg" || ext == ".wav") return Kind::Sound;
    return Kind::Other;
}

// A result of -1 marks a character that is no hex digit, which lets pathOfUrl leave a stray
// percent sign alone.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// One file's result on its way from the worker to deliver(). When ok is false, error says why;
// otherwise the pointer for its kind is set, with bytes serving both Sound and Other. Only sounds
// loaded with a decoder get decoded.
struct AssetStore::Loaded {
    std::string path;
    Kind kind = Kind::Other;
    bool ok = false;
    std::string error;
    std::shared_ptr<pugi::xml_document> xml;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<const Bytes> bytes;
    std::optional<DecodedSound> decoded;
};

// Lives as long as any job; `store` is cleared when the store is destroyed.
struct AssetStore::Shared {
    std::mutex mutex;
    AssetStore* store = nullptr;
};

AssetStore::AssetStore() : shared_(std::make_shared<Shared>()) { shared_->store = this; }

AssetStore::~AssetStore() {
    std::lock_guard lock(shared_->mutex);
    // Steps posted by a load that is still running find no store afterwards and do nothing, so
    // their callbacks are not called either.
    shared_->store = nullptr;
}

std::string AssetStore::pathOfUrl(const std::string& pathOrUrl) {
    const std::string scheme = "file://";
    if (pathOrUrl.compare(0, scheme.size(), scheme) != 0) return pathOrUrl;
    std::string rest = pathOrUrl.substr(scheme.size());
    // "file://localhost/x" names the same file as "file:///x".
    if (rest.compare(0, 9, "localhost") == 0) rest = rest.substr(9);
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // The bound still admits an escape at the very end: in "a%20", i is 1 and i + 2 is 3,
        // below the size of 4. A malformed one such as "%zz" is copied unchanged.
        if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 && hexValue(rest[i + 2]) >= 0) {
            out += char(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2]));
            i += 2;
        } else {
            out += rest[i];
        }
    }
    return out;
}

// "img/hero.big.png" becomes "hero.big", as only the last extension goes, and ".hidden" stays
// whole because its dot comes first. The folder is dropped, so files of one kind with equal names
// in different folders share a name and the later one replaces the earlier.
std::string AssetStore::assetName(const std::string& path) {
    std::string file = path;
    if (auto slash = file.find_last_of("/\\"); slash != std::string::npos) file = file.substr(slash + 1);
    if (auto dot = file.rfind('.'); dot != std::string::npos && dot > 0) file = file.substr(0, dot);
    return file;
}

bool AssetStore::readFile(const std::string& path, Bytes& out, std::string& error) {
    std::error_code ec;
    // A folder or a device would open as a stream but has no size to read.
    if (!fs::is_regular_file(path, ec)) {
        error = fs::exists(path, ec) ? "not a regular file" : "no such file";
        return false;
    }
    // Opening at the end makes the position equal to the size; -1 covers both a failed open and a
    // failed position query.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size < 0) {
        error = "cannot open the file";
        return false;
    }
    // readAsset calls this outside its own try block, so a failed allocation has to be caught
    // here.
    try {
        out.resize(std::size_t(size));
    } catch (const std::exception&) {
        error = "the file is too large to read";
        return false;
    }
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size()));
    // The stream fails when fewer bytes arrive than were asked for, so a file that shrank
    // meanwhile is an error and not a buffer with a tail of zeros. An empty file reads nothing and
    // succeeds.
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    return true;
}

void AssetStore::enqueue(const std::string& pathOrUrl) { queue_.push_back(pathOfUrl(pathOrUrl)); }

bool AssetStore::isLoading() const { return loadsRunning_ > 0; }

// Runs on the worker and writes only to the item, so it needs no lock. Failures are recorded there
// for deliver() to report.
void AssetStore::readAsset(Loaded& item, const SoundDecoder& decodeSounds) {
    Bytes bytes;
    if (!readFile(item.path, bytes, item.error)) return;
    // On the worker thread an escaping exception would end the program.
    try {
        switch (item.kind) {
        case Kind::Xml: {
            auto doc = std::make_shared<pugi::xml_document>();
            // Default parsing: no DOCTYPE, only the predefined and numeric entities.
            pugi::xml_parse_result r = doc->load_buffer(bytes.data(), bytes.size(), pugi::parse_default);
            if (r) {
                item.xml = std::move(doc);
                item.ok = true;
            } else {
                item.error = std::string("XML error at offset ") + std::to_string(r.offset) + ": " + r.description();
            }
            break;
        }
        case Kind::Texture: {
            DecodedImage image;
            if (decodeImage(bytes.data(), bytes.size(), image, item.error)) {
                item.texture = textureFromImage(std::move(image));
                item.ok = true;
            }
            break;
        }
        default:
            // Sounds and other files both keep their raw bytes. The local buffer is moved from, so
            // the decoding below must read item.bytes.
            item.bytes = std::make_shared<const Bytes>(std::move(bytes));
            item.ok = true;
        }
    } catch (const std::exception& e) {
        item.ok = false;
        item.error = e.what();
    }
    if (!item.ok || item.kind != Kind::Sound || !decodeSounds) return;
    // A file that does not decode is still loaded; whoever plays it says why it cannot.
    DecodedSound decoded;
    try {
        decoded.sound = decodeSounds(assetName(item.path), *item.bytes, decoded.error);
    } catch (const std::exception& e) {
        decoded.sound = nullptr;
        decoded.error = e.what();
    }
    // From here on a missing sound comes with a reason, even if the decoder gave none.
    if (!decoded.sound && decoded.error.empty()) decoded.error = "not a playable sound";
    item.decoded = std::move(decoded);
}

// Takes the whole queue as one batch; paths added while it runs wait for the next call. The count
// rises here and falls in the batch's last posted step, so loads may overlap and isLoading()
// covers them all.
void AssetStore::loadQueue(Progress onProgress, Failure onFailure, SoundDecoder decodeSounds) {
    std::vector<std::string> batch;
    batch.swap(queue_);
    ++loadsRunning_;
    // Capturing a weak reference instead of the store lets the job go on after the store is gone.
    std::weak_ptr<Shared> weak = shared_;
    auto progress = std::make_shared<Progress>(std::move(onProgress));
    auto failure = std::make_shared<Failure>(std::move(onFailure));
    // Read on the calling thread and carried into the job; null when uploads are turned off.
    void* drawing = gpuUpload_ ? TextureUploader::currentDrawingContext() : nullptr;

    BackgroundWorker::shared().run([batch = std::move(batch), weak, progress, failure, drawing,
                                    decodeSounds = std::move(decodeSounds)] {
        // Folders expand here, off the main thread; sorted so the order is stable.
        std::vector<std::string> files;
        std::vector<std::string> missing;
        for (const std::string& entry : batch) {
            std::error_code ec;
            if (fs::is_directory(entry, ec)) {
                std::vector<std::string> found;
                // The error_code forms report trouble in ec instead of throwing. A folder that
                // cannot be read further ends the walk and keeps the files found so far.
                for (auto it = fs::recursive_directory_iterator(entry, ec); !ec && it != fs::recursive_directory_iterator();
                     it.increment(ec))
                    if (it->is_regular_file(ec)) found.push_back(it->path().string());
                std::sort(found.begin(), found.end());
                files.insert(files.end(), found.begin(), found.end());
            } else {
                // A path that does not exist also lands here and fails later in readFile, so it
                // reaches the failure callback with a reason.
                files.push_back(entry);
            }
        }
        // Wraps a step so that it runs with a live store or not at all.
        auto post = [weak](std::function<void(AssetStore&)> fn) {
            MainThread::post([weak, fn = std::move(fn)] {
                auto shared = weak.lock();
                if (!shared || !shared->store) return;
                fn(*shared->store);
            });
        };
        const std::size_t total = files.size();
        TextureUploader::Batch gpu(drawing);
        for (std::size_t i = 0; i < total; ++i) {
            // Shared because std::function needs a copyable closure and the step may run after
            // this iteration is over.
            auto item = std::make_shared<Loaded>();
            item->path = files[i];
            item->kind = kindOf(files[i]);
            readAsset(*item, decodeSounds);
            // A picture goes to the GPU here, not in the frame that first shows it.
            if (item->texture && gpu.add({item->texture})) gpu.finish();
            // With four files the callback gets 0.25, 0.5, 0.75 and 1.0. Failed files count too,
            // and each call comes after deliver(), so the file's asset can already be looked up.
            double ratio = double(i + 1) / double(total);
            post([item, progress, failure, ratio](AssetStore& store) {
                store.deliver(*item, *failure);
                if (*progress) (*progress)(ratio);
            });
        }
        // Posted after all the files, so isLoading() is still true inside the callback for the
        // last of them. An empty batch has no file steps, and its single 1.0 comes from here.
        post([progress, total](AssetStore& store) {
            --store.loadsRunning_;
            if (total == 0 && *progress) (*progress)(1.0);
        });
    });
}

// A failed file leaves an earlier asset of the same name in place. Each kind has its own map, so
// "hero.png" and "hero.xml" can both be "hero".
void AssetStore::deliver(Loaded& item, const Failure& onFailure) {
    if (!item.ok) {
        Log::write("AssetStore: cannot load \"" + item.path + "\": " + item.error);
        if (onFailure) onFailure(item.path, item.error);
        return;
    }
    std::string name = assetName(item.path);
    auto put = [&](auto& map, auto value, const char* kind) {
        if (map.count(name))
            Log::write(std::string("AssetStore: ") + kind + " \"" + name + "\" replaced by \"" + item.path + "\"");
        // Holders of the replaced pointer keep the old asset alive; only later lookups see the new
        // one.
        map[name] = std::move(value);
    };
    switch (item.kind) {
    case Kind::Xml: put(xml_, std::move(item.xml), "XML document"); break;
    case Kind::Texture: put(textures_, std::move(item.texture), "texture"); break;
    case Kind::Sound:
        put(sounds_, std::move(item.bytes), "sound");
        // A file loaded again without decoding must not keep the sound of the one it replaced.
        if (item.decoded) decodedSounds_[name] = std::move(*item.decoded);
        else decodedSounds_.erase(name);
        break;
    case Kind::Other: put(other_, std::move(item.bytes), "file"); break;
    }
}

// An unknown name gives null. The pointer is returned by value, so the caller shares ownership and
// the asset survives its removal from the store.
template <typename Map>
static typename Map::mapped_type findIn(const Map& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

std::shared_ptr<pugi::xml_document> AssetStore::getXml(const std::string& name) const { return findIn(xml_, name); }
std::shared_ptr<Texture> AssetStore::getTexture(const std::string& name) const { return findIn(textures_, name); }
std::shared_ptr<const AssetStore::Bytes> AssetStore::getSound(const std::string& name) const {
    return findIn(sounds_, name);
}
// No value means no decoder ran for this name; a value with a null sound means decoding failed,
// and its error says why.
std::optional<AssetStore::DecodedSound> AssetStore::getDecodedSound(const std::string& name) const {
    auto it = decodedSounds_.find(name);
    if (it == decodedSounds_.end()) return std::nullopt;
    return it->second;
}
std::shared_ptr<const AssetStore::Bytes> AssetStore::getBytes(const std::string& name) const {
    return findIn(other_, name);
}

bool AssetStore::removeTexture(const std::string& name) { return textures_.erase(name) > 0; }
bool AssetStore::removeSound(const std::string& name) {
    // Both forms go together, so no decoded sound outlives its entry; the result speaks for the
    // raw bytes.
    decodedSounds_.erase(name);
    return sounds_.erase(name) > 0;
}
bool AssetStore::removeXml(const std::string& name) { return xml_.erase(name) > 0; }

// The names are copied, so a caller may remove assets while walking the list.
template <typename Map>
static std::vector<std::string> namesOf(const Map& map) {
    std::vector<std::string> out;
    for (const auto& [k, v] : map) out.push_back(k);
    return out;
}

std::vector<std::string> AssetStore::textureNames() const { return namesOf(textures_); }
std::vector<std::string> AssetStore::xmlNames() const { return namesOf(xml_); }
std::vector<std::string> AssetStore::soundNames() const { return namesOf(sounds_); }

// The count falls only in a posted step, so waiting has to pump those steps; sleeping here would
// not end. A timeout of 2.5 seconds becomes 2500 milliseconds, with fractions of a millisecond cut
// off.
bool AssetStore::pumpUntilIdle(double timeoutSeconds) {
    return MainThread::pumpUntil([this] { return loadsRunning_ == 0; },
                                 std::chrono::milliseconds(long(timeoutSeconds * 1000)));
}

}  // namespace platform
