#pragma once
// A skeleton as loaded from its JSON file (docs/skeleton-format.md): bones in
// a parent-first order with their set-up pose, slots that hang a sprite on a
// bone, and named animations made of keyframe timelines. Immutable once
// loaded, shared by every skeleton that shows it, and safe to read from any
// thread.
//
// Units: positions in skeleton units (the skeleton object's local space, one
// world unit at scale 1), rotations in degrees counter-clockwise, times in
// seconds.

#include <array>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/render/sprite_desc.h"

namespace engine {

// Version of the file format this runtime reads.
inline constexpr int kSkeletonFormatVersion = 1;

struct BoneSetup {
    std::string name;
    int parent = -1;  // index of an earlier bone; -1 for a root
    Vec2 position;
    float rotation = 0;
    Vec2 scale{1, 1};
};

struct SlotSetup {
    std::string name;
    int bone = 0;
    // The picture hung on the bone; none for an empty slot.
    std::optional<SpriteDesc> sprite;
    // Made from `sprite` when the data was loaded with a sprite context.
    std::shared_ptr<Sprite> image;
    Color color = Color::white();
    // Where the sprite sits on its bone.
    Vec2 offset;
    float rotation = 0;
    Vec2 scale{1, 1};
};

// How a value moves from one key to the next.
struct KeyCurve {
    enum class Kind { Linear, Stepped, Bezier };
    Kind kind = Kind::Linear;
    // Bezier control points; the curve runs from (0, 0) to (1, 1).
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;

    // Eased progress for a linear progress u in 0..1.
    float apply(float u) const;
    bool operator==(const KeyCurve&) const = default;
};

// Keyframes of one property of one bone or slot.
struct SkeletonTimeline {
    enum class Property { Translate, Rotate, Scale, Color };
    Property property = Property::Translate;
    int target = 0;  // bone index, or slot index for Color
    std::vector<float> times;
    // Translate and Scale use x, y; Rotate uses [0]; Color uses r, g, b, a.
    std::vector<std::array<float, 4>> values;
    std::vector<KeyCurve> curves;  // curves[i] runs from key i to key i + 1

    // The value at `time`: the first key's before it, the last key's after it.
    std::array<float, 4> sample(float time) const;
};

struct SkeletonClip {
    std::string name;
    float duration = 0;
    std::vector<SkeletonTimeline> timelines;
};

class SkeletonData;

struct SkeletonDataResult {
    std::shared_ptr<const SkeletonData> data;
    std::string error;
    explicit operator bool() const { return data != nullptr; }
};

struct SkeletonLoadOptions {
    // When set, every slot's sprite is made while loading (and a sprite that
    // cannot be made fails the load); otherwise slots carry descriptions only.
    const SpriteContext* sprites = nullptr;
};

class SkeletonData {
public:
    // Parses a skeleton file's text. `file` names the file in error messages
    // ("<file>: <field path>: <what is wrong>").
    static SkeletonDataResult parse(std::string_view text, const std::string& file,
                                    const SkeletonLoadOptions& options = {});
    // The same for a document already parsed.
    static SkeletonDataResult fromJson(const nlohmann::json& document, const std::string& file,
                                       const SkeletonLoadOptions& options = {});
    // Reads and parses the file at `path`; errors name it as `displayName`
    // (its path when empty).
    static SkeletonDataResult load(const std::filesystem::path& path, const SkeletonLoadOptions& options = {},
                                   const std::string& displayName = {});

    const std::string& file() const { return file_; }
    const std::vector<BoneSetup>& bones() const { return bones_; }
    // In draw order, back to front.
    const std::vector<SlotSetup>& slots() const { return slots_; }
    const std::vector<SkeletonClip>& animations() const { return animations_; }

    // Index, or -1 when there is none of that name.
    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;
    const SkeletonClip* findAnimation(std::string_view name) const;

private:
    std::string file_;
    std::vector<BoneSetup> bones_;
    std::vector<SlotSetup> slots_;
    std::vector<SkeletonClip> animations_;
};

}  // namespace engine
