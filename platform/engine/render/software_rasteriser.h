#pragma once
// Draws draw lists on the CPU, with no display and no graphics library: the
// drawer of headless screenshots.
//
// Alpha is premultiplied from the texture sample to the frame, as on the GPU:
// a texture (straight alpha) is premultiplied texel by texel, sampled
// bilinearly (nearest for TextureFilter::Point) with texel centres at half
// steps and its edges clamped, multiplied by the premultiplied vertex colour
// and laid over the frame. A pixel belongs to a triangle when its centre lies
// inside it, ties going by the top-left rule, so the two triangles of a quad
// never both draw their shared edge, and a picture keeps on every side the
// coverage it was drawn with. A masked group is drawn on a clear layer, cut by
// the mask's alpha and laid over the frame.
//
// The same list always gives the same pixels. Main thread only.

#include <span>
#include <vector>

#include "platform/engine/render/draw_command.h"

namespace engine {

class SoftwareRasteriser final : public RenderBackend {
public:
    // A frame of width × height pixels (each side 1..kMaxSide); a list of
    // another size is drawn from the top-left corner, clipped to the frame.
    SoftwareRasteriser(int width, int height);

    static constexpr int kMaxSide = 8192;

    void draw(const DrawList& list) override;

    int width() const { return frame_.width; }
    int height() const { return frame_.height; }
    // The last frame, premultiplied, rows from the top (the clear colour
    // of an empty list before the first draw: transparent).
    std::span<const Rgba8> premultipliedPixels() const { return frame_.pixels; }
    // The last frame with straight alpha, as an image file holds it.
    Texture picture() const;

private:
    struct Layer {
        int width = 0, height = 0;
        std::vector<Rgba8> pixels;  // premultiplied
        void clear(IntRect region);
    };
    void drawBatch(Layer& layer, const TriangleBatch& batch, IntRect clip) const;
    void drawMaskedGroup(const DrawCommand& begin, const std::vector<const DrawCommand*>& group);

    Layer frame_, group_, mask_;
};

}  // namespace engine
