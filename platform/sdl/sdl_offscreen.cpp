/*
 * Draws a draw list into the software rasteriser's own picture, then copies that picture out as a
 * texture or saves it as a PNG.
 */
#include "platform/sdl/sdl_offscreen.h"

#include "platform/media/sdl_media_source.h"

namespace sdl {

using engine::SoftwareRasteriser;

OffscreenRenderer::OffscreenRenderer(int width, int height) : rasteriser_(width, height) {
    // The rasteriser is built before the size is judged; a non-empty error_ then makes draw do
    // nothing and writeScreenshot return that error.
    if (width < 1 || height < 1 || width > SoftwareRasteriser::kMaxSide || height > SoftwareRasteriser::kMaxSide)
        error_ = "the offscreen picture cannot be " + std::to_string(width) + "x" + std::to_string(height) +
                 " pixels (1 to " + std::to_string(SoftwareRasteriser::kMaxSide) + " a side)";
}

void OffscreenRenderer::draw(const engine::DrawList& list) {
    if (ok()) rasteriser_.draw(list);
}

engine::Texture OffscreenRenderer::capture() const { return rasteriser_.picture(); }

std::string OffscreenRenderer::writeScreenshot(const std::filesystem::path& file, engine::MediaSource* media) const {
    if (!ok()) return "cannot write " + file.generic_string() + ": " + error_;
    engine::Texture shot = capture();
    // A caller's media source is used when given; otherwise one lives just for this save.
    if (media) return media->savePng(shot, file);
    media::SdlMediaSource own;
    return own.savePng(shot, file);
}

}  // namespace sdl
