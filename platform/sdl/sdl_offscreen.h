#pragma once
// Drawing with no display: the headless screenshots. The frame (1080 × 1920 by
// default) is drawn on the CPU by the engine's software rasteriser, with
// premultiplied alpha from texture to frame as the window's GPU draws it;
// SDL's own software renderer cannot (it samples triangles without filtering
// and has no premultiplied blend). Needs no video subsystem, so it works under
// SDL_VIDEODRIVER=dummy and without SDL_Init at all. Main thread only.

#include <filesystem>
#include <string>

#include "platform/engine/render/draw_command.h"
#include "platform/engine/render/media_source.h"
#include "platform/engine/render/software_rasteriser.h"

namespace sdl {

class OffscreenRenderer final : public engine::RenderBackend {
public:
    // Each side 1..SoftwareRasteriser::kMaxSide.
    explicit OffscreenRenderer(int width = 1080, int height = 1920);
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // False (with error()) when the size is out of range.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int width() const { return rasteriser_.width(); }
    int height() const { return rasteriser_.height(); }

    void draw(const engine::DrawList& list) override;
    // What has been drawn, straight alpha, rows from the top.
    engine::Texture capture() const;
    // Writes what has been drawn as a PNG file, atomically, through `media`
    // (the SDL media source when null). Empty on success, else the error.
    std::string writeScreenshot(const std::filesystem::path& file, engine::MediaSource* media = nullptr) const;

private:
    engine::SoftwareRasteriser rasteriser_;
    std::string error_;
};

}  // namespace sdl
