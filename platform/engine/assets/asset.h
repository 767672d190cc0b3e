#pragma once
// What the asset service loads: every kind derives from Asset. A loader turns a
// file's bytes into one on a worker thread; other modules register loaders for
// their kinds (sprites, audio clips, skeletons, text tables) with Assets.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Assets;
class ComponentRegistry;

class Asset {
public:
    virtual ~Asset() = default;
};

// A file's text as it stands (level-order caches, text tables).
class TextAsset final : public Asset {
public:
    static constexpr const char* kKind = "text";
    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// What a loader is given. Valid only during the call.
struct AssetSource {
    std::string file;   // as shown in messages, e.g. assets/levels/Level7.json
    std::string path;   // relative to the assets folder, '/'-separated
    std::string bytes;  // the whole file
    const ComponentRegistry& registry;
    Assets& assets;  // for loading what the file names (thread-safe loadFile)
};

// Runs on a worker thread (or on the main thread for a synchronous load); throws
// AssetError on bad data. Must not touch the engine or the scene.
using AssetLoader = std::function<std::shared_ptr<const Asset>(const AssetSource&)>;

}  // namespace engine
