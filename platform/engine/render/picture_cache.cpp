/*
 * Keeps pictures in a list ordered by last use, with a map from key to list node for lookup.
 * find() moves a hit to the front, put() adds at the front, and trim() drops from the back until
 * the byte total fits. The list, map and total change together under one mutex.
 */
#include "platform/engine/render/picture_cache.h"

namespace engine {

namespace {
std::size_t bytesOf(const Texture& t) { return static_cast<std::size_t>(t.width()) * t.height() * sizeof(Rgba8); }
}  // namespace

std::shared_ptr<Texture> PictureCache::find(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = byKey_.find(key);
    if (it == byKey_.end()) return nullptr;
    // Splicing relinks the node without copying it, so the iterator in the map stays valid.
    order_.splice(order_.begin(), order_, it->second);
    return it->second->picture;
}

void PictureCache::put(const std::string& key, std::shared_ptr<Texture> picture) {
    if (!picture) return;
    const std::size_t size = bytesOf(*picture);
    // Kept, such a picture would push out all the others and then itself.
    if (size > maxBytes_) return;
    std::lock_guard lock(mutex_);
    if (auto it = byKey_.find(key); it != byKey_.end()) {
        // The old picture's bytes come off first, or a replaced key would be counted twice.
        bytes_ -= it->second->bytes;
        order_.erase(it->second);
        byKey_.erase(it);
    }
    order_.push_front({key, std::move(picture), size});
    byKey_[key] = order_.begin();
    bytes_ += size;
    trim();
}

// The caller must hold the mutex; locking it again here would deadlock.
void PictureCache::trim() {
    while (bytes_ > maxBytes_ && !order_.empty()) {
        bytes_ -= order_.back().bytes;
        // The map goes first, since the key is read from the node that is then removed.
        byKey_.erase(order_.back().key);
        order_.pop_back();
    }
}

void PictureCache::clear() {
    std::lock_guard lock(mutex_);
    order_.clear();
    byKey_.clear();
    bytes_ = 0;
}

std::size_t PictureCache::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

std::size_t PictureCache::size() const {
    std::lock_guard lock(mutex_);
    return order_.size();
}

}  // namespace engine
