#pragma once
// Drawing with no display: a software renderer on an RGBA surface (1080 ×
// 1920 by default). Needs no video subsystem, so it works under
// SDL_VIDEODRIVER=dummy and without SDL_Init at all. Main thread only.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/render/draw_command.h"
#include "platform/engine/render/media_source.h"
#include "platform/sdl/sdl_renderer.h"

struct SDL_Surface;

namespace sdl {

class OffscreenRenderer final : public engine::RenderBackend {
public:
    explicit OffscreenRenderer(int width = 1080, int height = 1920);
    ~OffscreenRenderer() override;
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False (with error()) when SDL could not make the surface or renderer.
    bool ok() const { return drawer_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void draw(const engine::DrawList& list) override;
    // What has been drawn, rows from the top.
    engine::Texture capture() const;
    // Writes what has been drawn as a PNG file, atomically, through `media`
    // (the SDL media source when null). Empty on success, else the error.
    std::string writeScreenshot(const std::filesystem::path& file, engine::MediaSource* media = nullptr) const;

    SdlRenderer* drawer() const { return drawer_.get(); }

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderer> drawer_;
    std::string error_;
};

}  // namespace sdl
