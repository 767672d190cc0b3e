#include "platform/sdl/sdl_offscreen.h"

#include <SDL.h>

#include "platform/media/sdl_media_source.h"

namespace sdl {

OffscreenRenderer::OffscreenRenderer(int width, int height) : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        error_ = std::string("the offscreen surface could not be made: ") + SDL_GetError();
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        error_ = std::string("the software renderer could not be made: ") + SDL_GetError();
        return;
    }
    drawer_ = std::make_unique<SdlRenderer>(renderer_);
}

OffscreenRenderer::~OffscreenRenderer() {
    drawer_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::draw(const engine::DrawList& list) {
    if (!drawer_) return;
    drawer_->draw(list);
    SDL_RenderPresent(renderer_);
}

engine::Texture OffscreenRenderer::capture() const {
    engine::Texture out(width_, height_);
    if (!renderer_) return out;
    auto px = out.writeAllPixels();
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), width_ * 4);
    return out;
}

std::string OffscreenRenderer::writeScreenshot(const std::filesystem::path& file, engine::MediaSource* media) const {
    if (!renderer_) return "cannot write " + file.generic_string() + ": " + error_;
    engine::Texture shot = capture();
    if (media) return media->savePng(shot, file);
    media::SdlMediaSource own;
    return own.savePng(shot, file);
}

}  // namespace sdl
