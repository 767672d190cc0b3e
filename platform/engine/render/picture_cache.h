#pragma once
// Pictures kept by a key that says all about how they were made (a shape's
// corners and colours, an emoji and its size), so that levels asking for the
// same picture share one. Holds at most a number of bytes of pixels, letting
// the least recently used pictures go first; a picture still in use elsewhere
// lives on with its users. Safe to use from any thread.
//
// Pictures handed out are shared: nobody writes into them (the erasers and the
// other writers of pixels work on copies).

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/engine/render/texture.h"

namespace engine {

class PictureCache {
public:
    explicit PictureCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The picture kept for `key`, or null.
    std::shared_ptr<Texture> find(const std::string& key);
    // Keeps `picture` for `key` (a picture larger than the whole bound is not kept).
    void put(const std::string& key, std::shared_ptr<Texture> picture);
    void clear();

    std::size_t bytes() const;
    std::size_t size() const;
    std::size_t maxBytes() const { return maxBytes_; }

private:
    struct Entry {
        std::string key;
        std::shared_ptr<Texture> picture;
        std::size_t bytes;
    };
    void trim();

    const std::size_t maxBytes_;
    mutable std::mutex mutex_;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> byKey_;
    std::size_t bytes_ = 0;
};

}  // namespace engine
