#pragma once
// Draws engine draw lists onto any SDL_Renderer (a window's or a software
// renderer on a surface) with SDL_RenderGeometry. A texture is uploaded once,
// then only its dirty region each time it changes. Masked groups are drawn to
// an offscreen target, read back, cut by the mask on the CPU and composited.
//
// Where the renderer takes a custom blend mode (every GPU renderer), textures
// are uploaded with premultiplied alpha, tinted by premultiplied vertex
// colours and blended as such, so filtering never darkens an edge with the
// colour of clear texels. SDL's software renderer takes only the built-in
// modes: there textures keep straight alpha, as the engine holds them.
//
// The list's coordinates are the renderer's logical pixels (the window owner
// sets SDL_RenderSetLogicalSize to the list's size). Main thread only; the
// SDL_Renderer must outlive the drawer. Only one drawer may upload a given
// texture, since uploading clears the texture's dirty region.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/render/draw_command.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace sdl {

class SdlRenderer final : public engine::RenderBackend {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears to the list's colour and draws its commands; does not present.
    void draw(const engine::DrawList& list) override;

    // The GPU copy of `texture`, uploaded (or brought up to date) now; null for
    // an empty texture or when SDL refuses.
    SDL_Texture* upload(const std::shared_ptr<engine::Texture>& texture);
    // Destroys GPU copies whose texture is gone.
    void collectGarbage();

    struct Stats {
        std::uint64_t fullUploads = 0;
        std::uint64_t partialUploads = 0;
        std::uint64_t uploadedPixels = 0;
        std::uint64_t maskGroups = 0;
    };
    const Stats& stats() const { return stats_; }
    std::size_t textureCount() const { return textures_.size(); }
    SDL_Renderer* renderer() const { return renderer_; }
    // Whether textures are premultiplied (the renderer takes the blend mode).
    bool premultiplied() const { return premultiplied_; }

private:
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        std::weak_ptr<engine::Texture> source;
        std::uint64_t revision = 0;
    };
    void drawBatch(const engine::TriangleBatch& batch);
    void drawMaskedGroup(const engine::DrawCommand& begin, const std::vector<const engine::DrawCommand*>& group,
                         int width, int height);
    SDL_Texture* target(SDL_Texture*& slot, int width, int height, bool streaming);

    // Pixels of `region` of `texture` as uploaded: premultiplied or not.
    const void* uploadPixels(const engine::Texture& texture, engine::IntRect region, int& pitch);

    SDL_Renderer* renderer_;
    bool premultiplied_ = false;
    std::vector<std::uint8_t> uploadScratch_;
    std::unordered_map<std::uint64_t, Uploaded> textures_;
    SDL_Texture* groupTarget_ = nullptr;
    SDL_Texture* maskTarget_ = nullptr;
    SDL_Texture* composite_ = nullptr;
    std::vector<std::uint8_t> groupPixels_, maskPixels_;
    std::vector<float> scratch_;
    Stats stats_;
};

}  // namespace sdl
