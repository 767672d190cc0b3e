/*
 * Builds a ribbon of triangles around a polyline. The points are first thinned of near-duplicates
 * and measured, then each gets an edge across the line: a left and a right position, a colour and
 * a u coordinate. Neighbouring edges are joined into quads, which are cut at whole values of u
 * when there is a texture. Everything goes into one batch, and fewer than two distinct points
 * produce nothing.
 */
#include "platform/engine/render/strip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Edge {
    Vec2 left, right;
    Color color;
    float u;  // after scale and offset
};

Edge lerpEdge(const Edge& a, const Edge& b, float t) {
    return {Vec2::lerp(a.left, b.left, t), Vec2::lerp(a.right, b.right, t), Color::lerp(a.color, b.color, t),
            lerp(a.u, b.u, t)};
}

}  // namespace

void appendStrip(std::vector<TriangleBatch>& out, const std::vector<StripPoint>& input, const Material& material,
                 LineTextureMode mode) {
    std::vector<StripPoint> pts;
    pts.reserve(input.size());
    // Points closer than 1e-6 to the last one kept are dropped, since a segment without length has
    // no direction to take a normal from.
    for (const auto& p : input)
        if (pts.empty() || Vec2::distance(pts.back().position, p.position) > 1e-6f) pts.push_back(p);
    if (pts.size() < 2) return;

    std::vector<float> along(pts.size(), 0);
    for (std::size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + Vec2::distance(pts[i - 1].position, pts[i].position);
    const float total = along.back();

    std::vector<Edge> edges(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) {
        // Turns the segment's direction a quarter turn to the left: (1, 0) gives (0, 1).
        auto segNormal = [&](std::size_t a, std::size_t b) {
            Vec2 d = (pts[b].position - pts[a].position).normalized();
            return Vec2{-d.y, d.x};
        };
        Vec2 n;
        float scale = 1;
        if (i == 0) {
            n = segNormal(0, 1);
        } else if (i + 1 == pts.size()) {
            n = segNormal(i - 1, i);
        } else {
            Vec2 n1 = segNormal(i - 1, i), n2 = segNormal(i, i + 1);
            n = (n1 + n2).normalized();
            // The two normals cancel here, so their sum has no usable direction; with n1 the join
            // scale comes out as 1.
            if (n.sqrLength() < 1e-12f) n = n1;  // the line doubles back
            // Mitred join, limited so sharp turns do not spike.
            scale = std::min(2.0f, 1.0f / std::max(Vec2::dot(n, n1), 0.5f));
        }
        // At a right-angle turn the dot product is about 0.71 and the scale 1.41, which keeps both
        // segments at full width through the corner.
        Vec2 half = n * (pts[i].width * 0.5f * scale);
        float u = mode == LineTextureMode::Stretch ? (total > 0 ? along[i] / total : 0) : along[i];
        edges[i] = {pts[i].position + half, pts[i].position - half, pts[i].color,
                    u * material.mainTextureScale.x + material.mainTextureOffset.x};
    }

    TriangleBatch batch{material.mainTexture, {}};
    float v0 = material.mainTextureOffset.y, v1 = material.mainTextureScale.y + material.mainTextureOffset.y;
    // Shifts the v range down by whole repeats: an offset of 1.25 with a scale of 0.5 gives
    // 1.25..1.75, which becomes 0.25..0.75.
    float cell = std::floor(std::min(v0, v1));
    v0 = clamp01(v0 - cell);
    v1 = clamp01(v1 - cell);

    auto emit = [&](const Edge& a, const Edge& b, float ua, float ub) {
        Vertex al{a.left, {ua, v0}, a.color}, ar{a.right, {ua, v1}, a.color};
        Vertex bl{b.left, {ub, v0}, b.color}, br{b.right, {ub, v1}, b.color};
        batch.vertices.insert(batch.vertices.end(), {al, bl, br, al, br, ar});
    };
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const Edge& a = edges[i];
        const Edge& b = edges[i + 1];
        if (!material.mainTexture) {
            emit(a, b, 0, 0);
            continue;
        }
        // Cut the segment where each repeat of the texture ends.
        float lo = std::min(a.u, b.u), hi = std::max(a.u, b.u);
        // With u practically constant, the divisions by b.u - a.u below would blow up, so the
        // segment goes out uncut.
        if (hi - lo < 1e-9f) {
            float k = std::floor(lo);
            emit(a, b, a.u - k, b.u - k);
            continue;
        }
        // For u from 0.5 to 2.25 the pieces are 0.5..1, 1..2 and 2..2.25, emitted as 0.5..1, 0..1
        // and 0..0.25.
        for (float k = std::floor(lo); k < hi; k += 1) {
            float s = std::max(lo, k), e = std::min(hi, k + 1);
            if (e - s < 1e-9f) continue;
            // Dividing by the signed difference also serves a falling u: from 2 to 0, s = 0 gives
            // ts = 1, the far end.
            float ts = (s - a.u) / (b.u - a.u), te = (e - a.u) / (b.u - a.u);
            Edge ea = lerpEdge(a, b, ts), eb = lerpEdge(a, b, te);
            emit(ea, eb, clamp01(ea.u - k), clamp01(eb.u - k));
        }
    }
    if (!batch.vertices.empty()) out.push_back(std::move(batch));
}

}  // namespace engine
