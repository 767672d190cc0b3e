/*
 * Reads a skeleton from JSON into bones, slots and animation clips, and evaluates the keyed
 * timelines at a given time. Loading passes the file's text to the text parser and then to the
 * JSON reader, which takes bones first, then slots, then animations, because each section turns
 * names into indices of the ones before it. A bad field throws an error carrying its path, which
 * ends up as a message in a result without data. For playback, sampling picks the two keys around
 * a time and lets the earlier key's curve shape the blend.
 */
#include "platform/engine/animation/skeleton_data.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/engine/assets/field_reader.h"
#include "platform/engine/core/json_text.h"
#include "platform/engine/core/read_file.h"

namespace engine {

using nlohmann::json;

// ---------------------------------------------------------------- curves

float KeyCurve::apply(float u) const {
    // Turns the fraction of time passed between two keys into the fraction of the value change.
    // Stepped returns 0, so the earlier key's value holds until the next key is reached.
    switch (kind) {
        case Kind::Linear: return u;
        case Kind::Stepped: return 0;
        case Kind::Bezier: break;
    }
    // One coordinate of a cubic Bezier whose ends are fixed at 0 and 1: the first end's term
    // vanishes and the last one is s cubed.
    auto bez = [](float s, float p1, float p2) {
        float r = 1 - s;
        return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
    };
    // x(s) is monotonic for control x in 0..1, so bisection finds s for u.
    float lo = 0, hi = 1;
    // Each round halves the interval, so 24 rounds narrow s to about 0.00000006, near the limit of
    // a float. With controls (0.42, 0, 0.58, 1) and u = 0.5, s comes out at about 0.5 and so does
    // the result.
    for (int i = 0; i < 24; ++i) {
        float mid = (lo + hi) / 2;
        (bez(mid, cx1, cx2) < u ? lo : hi) = mid;
    }
    return bez((lo + hi) / 2, cy1, cy2);
}

std::array<float, 4> SkeletonTimeline::sample(float time) const {
    if (times.empty()) return {0, 0, 0, 0};
    // Outside the keys the nearest end value holds. These two returns also guarantee that a key
    // exists on both sides of the time below.
    if (time <= times.front()) return values.front();
    if (time >= times.back()) return values.back();
    // upper_bound gives the first key later than the time, so one less is the last key at or
    // before it. With keys at 0, 1 and 3 and time 1.5 it finds index 2, so i = 1 and u = 0.5 / 2 =
    // 0.25.
    std::size_t i = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    float u = (time - times[i]) / (times[i + 1] - times[i]);
    float e = curves[i].apply(u);
    std::array<float, 4> out{};
    // All four numbers share one eased fraction. Angles are blended as plain numbers too: halfway
    // from 350 to 10 is 180, not 0.
    for (std::size_t k = 0; k < 4; ++k) out[k] = values[i][k] + (values[i + 1][k] - values[i][k]) * e;
    return out;
}

// ---------------------------------------------------------------- parsing

namespace {

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Reads a required name. Empty ones are refused because bones and slots are found by name.
std::string name(ObjectReader& r, const char* key) {
    std::string n = r.string(key);
    if (n.empty()) throw FieldError(r.pathOf(key), "must not be empty");
    return n;
}

KeyCurve readCurve(const json& v, const std::string& path) {
    KeyCurve c;
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s == "linear") return c;
        if (s == "stepped") {
            c.kind = KeyCurve::Kind::Stepped;
            return c;
        }
        throw FieldError(path, "unknown curve " + inQuotes(s) + " (expected \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2])");
    }
    if (!v.is_array() || v.size() != 4)
        throw FieldError(path, "expected \"linear\", \"stepped\" or [cx1, cy1, cx2, cy2]");
    c.kind = KeyCurve::Kind::Bezier;
    c.cx1 = readNumber(v[0], fieldPath(path, 0));
    c.cy1 = readNumber(v[1], fieldPath(path, 1));
    c.cx2 = readNumber(v[2], fieldPath(path, 2));
    c.cy2 = readNumber(v[3], fieldPath(path, 3));
    // The control x values must stay in this range for the bisection in KeyCurve::apply to work.
    // The y values are free, so a curve may overshoot its end value.
    if (c.cx1 < 0 || c.cx1 > 1) throw FieldError(fieldPath(path, 0), "must be from 0 to 1");
    if (c.cx2 < 0 || c.cx2 > 1) throw FieldError(fieldPath(path, 2), "must be from 0 to 1");
    return c;
}

SkeletonTimeline readTimeline(const json& keys, const std::string& path, SkeletonTimeline::Property property,
                              int target) {
    using P = SkeletonTimeline::Property;
    // At least one key is required because the clip's duration is later taken from each timeline's
    // last key.
    if (!keys.is_array() || keys.empty()) throw FieldError(path, "expected a non-empty array of keys");
    SkeletonTimeline t;
    t.property = property;
    t.target = target;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ObjectReader k(keys[i], fieldPath(path, i));
        float time = k.number("time");
        if (time < 0) throw FieldError(k.pathOf("time"), "must not be negative");
        // Strictly rising times keep the list sorted for the search in sample and its divisor
        // above zero; two keys at the same time would divide by zero.
        if (!t.times.empty() && time <= t.times.back())
            throw FieldError(k.pathOf("time"), "must be later than the key before it");
        std::array<float, 4> v{};
        // Left-out numbers fall back to 0 for offsets and angles and to 1 for scale, and unused
        // places stay 0. A scale key with only x = 2 becomes {2, 1, 0, 0}.
        switch (property) {
            case P::Translate: v = {k.number("x", 0), k.number("y", 0), 0, 0}; break;
            case P::Rotate: v = {k.number("angle", 0), 0, 0, 0}; break;
            case P::Scale: v = {k.number("x", 1), k.number("y", 1), 0, 0}; break;
            case P::Color: {
                Color c = readColor(k.require("color"), k.pathOf("color"));
                v = {c.r, c.g, c.b, c.a};
                break;
            }
        }
        KeyCurve curve;
        // The curve shapes the stretch from this key to the next, so the last key's curve is
        // checked but has no effect on sampling.
        if (const json* c = k.optional("curve")) curve = readCurve(*c, k.pathOf("curve"));
        k.finish();
        // The three lists grow together: index i in each belongs to the same key.
        t.times.push_back(time);
        t.values.push_back(v);
        t.curves.push_back(curve);
    }
    return t;
}

// Reads the sections of one document, each into the list it is given. The first bad field stops
// the reading by throwing a FieldError.
class Parser {
public:
    explicit Parser(const SkeletonLoadOptions& options) : options_(options) {}

    // Parents are looked up only among the bones already read, so a parent's index is always lower
    // than its child's. That rules out cycles and lets a single forward pass meet every parent
    // before its children.
    void bones(ObjectReader& top, std::vector<BoneSetup>& out) {
        const json& list = top.require("bones");
        std::string at = top.pathOf("bones");
        if (!list.is_array() || list.empty()) throw FieldError(at, "expected a non-empty array of bones");
        // Every name is collected up front just to give a better message: it tells a parent listed
        // too late from one that does not exist.
        std::set<std::string> later;
        for (const json& b : list)
            if (b.is_object() && b.contains("name") && b["name"].is_string()) later.insert(b["name"].get<std::string>());
        for (std::size_t i = 0; i < list.size(); ++i) {
            ObjectReader r(list[i], fieldPath(at, i));
            BoneSetup bone;
            bone.name = name(r, "name");
            for (const auto& other : out)
                if (other.name == bone.name) throw FieldError(r.pathOf("name"), "a bone named " + inQuotes(bone.name) + " comes earlier");
            if (const json* p = r.optional("parent")) {
                std::string parent = readString(*p, r.pathOf("parent"));
                auto it = std::find_if(out.begin(), out.end(), [&](const BoneSetup& b) { return b.name == parent; });
                if (it == out.end()) {
                    // A bone that names itself as parent is reported as unknown, since moving it
                    // earlier could not help.
                    bool laterBone = parent != bone.name && later.count(parent);
                    throw FieldError(r.pathOf("parent"),
                                     laterBone ? "bone " + inQuotes(parent) + " must come before its children"
                                               : "unknown bone " + inQuotes(parent));
                }
                bone.parent = static_cast<int>(it - out.begin());
            }
            bone.position = {r.number("x", 0), r.number("y", 0)};
            bone.rotation = r.number("rotation", 0);
            bone.scale = {r.number("scaleX", 1), r.number("scaleY", 1)};
            r.finish();
            out.push_back(std::move(bone));
        }
    }

    // The pictures of every slot, drawn at once before the slots are read one by one.
    void warmSlotSprites(const json& document) const {
        // Odd shapes are passed over silently here, because slots() reads the same entries again
        // and reports them with their paths.
        if (!options_.sprites || !document.is_object()) return;
        auto list = document.find("slots");
        if (list == document.end() || !list->is_array()) return;
        std::vector<SpriteDesc> descs;
        for (const json& slot : *list) {
            if (!slot.is_object()) continue;
            auto sprite = slot.find("sprite");
            if (sprite == slot.end()) continue;
            try {
                // The empty path does no harm: an error from this call is dropped, so its text is
                // never shown.
                descs.push_back(readSpriteDesc(*sprite, ""));
            } catch (const std::exception&) {
                // Reported where the slot is read.
            }
        }
        warmSprites(std::move(descs), *options_.sprites);
    }

    // Slots may be missing altogether, unlike bones, but each one present must name a bone that
    // has been read. The bone is kept as an index into that list.
    void slots(ObjectReader& top, const std::vector<BoneSetup>& bones, std::vector<SlotSetup>& out) {
        const json* list = top.optional("slots");
        if (!list) return;
        std::string at = top.pathOf("slots");
        if (!list->is_array()) throw FieldError(at, "expected an array of slots, found " + jsonKind(*list));
        for (std::size_t i = 0; i < list->size(); ++i) {
            ObjectReader r((*list)[i], fieldPath(at, i));
            SlotSetup slot;
            slot.name = name(r, "name");
            for (const auto& other : out)
                if (other.name == slot.name) throw FieldError(r.pathOf("name"), "a slot named " + inQuotes(slot.name) + " comes earlier");
            std::string bone = r.string("bone");
            auto it = std::find_if(bones.begin(), bones.end(), [&](const BoneSetup& b) { return b.name == bone; });
            if (it == bones.end()) throw FieldError(r.pathOf("bone"), "unknown bone " + inQuotes(bone));
            slot.bone = static_cast<int>(it - bones.begin());
            if (const json* s = r.optional("sprite")) {
                slot.sprite = readSpriteDesc(*s, r.pathOf("sprite"));
                // Without sprite options the slot keeps its description and gets no image, so a
                // skeleton can be read without making pictures. With them, a picture that cannot
                // be made fails the whole skeleton.
                if (options_.sprites) {
                    SpriteResult made = makeSprite(*slot.sprite, *options_.sprites);
                    if (!made) throw FieldError(r.pathOf("sprite"), made.error);
                    made.sprite->setName(slot.name);
                    slot.image = made.sprite;
                }
            }
            slot.color = r.color("color", Color::white());
            slot.offset = {r.number("x", 0), r.number("y", 0)};
            slot.rotation = r.number("rotation", 0);
            slot.scale = {r.number("scaleX", 1), r.number("scaleY", 1)};
            r.finish();
            out.push_back(std::move(slot));
        }
    }

    // Needs the bones and slots already stored in data, since timelines refer to them by index.
    void animations(ObjectReader& top, const SkeletonData& data, std::vector<SkeletonClip>& out) {
        using P = SkeletonTimeline::Property;
        const json* all = top.optional("animations");
        if (!all) return;
        std::string at = top.pathOf("animations");
        if (!all->is_object()) throw FieldError(at, "expected an object of named animations, found " + jsonKind(*all));
        // The JSON library keeps object keys sorted, so clips end up in name order, not in the
        // order they were written.
        for (auto it = all->begin(); it != all->end(); ++it) {
            std::string animPath = fieldPath(at, it.key());
            if (it.key().empty()) throw FieldError(at, "an animation name must not be empty");
            ObjectReader r(it.value(), animPath);
            SkeletonClip clip;
            clip.name = it.key();
            if (const json* bones = r.optional("bones")) {
                std::string bonesPath = r.pathOf("bones");
                if (!bones->is_object()) throw FieldError(bonesPath, "expected an object keyed by bone name");
                for (auto b = bones->begin(); b != bones->end(); ++b) {
                    std::string bonePath = fieldPath(bonesPath, b.key());
                    int bone = data.findBone(b.key());
                    if (bone < 0) throw FieldError(bonePath, "unknown bone " + inQuotes(b.key()));
                    ObjectReader br(b.value(), bonePath);
                    // Each property present becomes a timeline of its own, in this fixed order
                    // whatever the order in the document.
                    for (auto [key, property] : {std::pair{"translate", P::Translate}, {"rotate", P::Rotate}, {"scale", P::Scale}}) {
                        if (const json* keys = br.optional(key))
                            clip.timelines.push_back(readTimeline(*keys, br.pathOf(key), property, bone));
                    }
                    br.finish();
                }
            }
            if (const json* slots = r.optional("slots")) {
                std::string slotsPath = r.pathOf("slots");
                if (!slots->is_object()) throw FieldError(slotsPath, "expected an object keyed by slot name");
                for (auto s = slots->begin(); s != slots->end(); ++s) {
                    std::string slotPath = fieldPath(slotsPath, s.key());
                    int slot = data.findSlot(s.key());
                    if (slot < 0) throw FieldError(slotPath, "unknown slot " + inQuotes(s.key()));
                    ObjectReader sr(s.value(), slotPath);
                    if (const json* keys = sr.optional("color"))
                        clip.timelines.push_back(readTimeline(*keys, sr.pathOf("color"), P::Color, slot));
                    sr.finish();
                }
            }
            // A clip lasts until the latest key of any of its timelines. With last keys at 0.8 and
            // 1.2 it lasts 1.2 s.
            for (const auto& t : clip.timelines) clip.duration = std::max(clip.duration, t.times.back());
            // A stated duration may lengthen the clip but not cut keys off. If the last key is at
            // 1.2, a duration of 2 holds the final values for another 0.8 s, and 1 is refused.
            if (const json* d = r.optional("duration")) {
                float duration = readNumber(*d, r.pathOf("duration"));
                if (duration < clip.duration)
                    throw FieldError(r.pathOf("duration"), "is shorter than the last key (" + std::to_string(clip.duration) + " s)");
                clip.duration = duration;
            }
            r.finish();
            out.push_back(std::move(clip));
        }
    }

private:
    // Held by reference, so the options must outlive the parser; fromJson keeps it within one
    // call.
    const SkeletonLoadOptions& options_;
};

}  // namespace

SkeletonDataResult SkeletonData::parse(std::string_view text, const std::string& file, const SkeletonLoadOptions& options) {
    std::string error;
    auto document = parseJsonText(text, file, error);
    if (!document) return {nullptr, error};
    return fromJson(*document, file, options);
}

// The data is filled in place but handed out only once everything has been read, so a caller never
// receives a half-read skeleton.
SkeletonDataResult SkeletonData::fromJson(const json& document, const std::string& file, const SkeletonLoadOptions& options) {
    auto data = std::make_shared<SkeletonData>();
    data->file_ = file;
    try {
        ObjectReader top(document, "");
        // Checked before the other fields, so a document in another format is reported by its
        // version and not by whichever field differs first.
        int version = top.integer("version");
        if (version != kSkeletonFormatVersion)
            throw FieldError("version", "unsupported version " + std::to_string(version) + " (this game reads " +
                                            std::to_string(kSkeletonFormatVersion) + ")");
        top.string("name", "");
        Parser p(options);
        p.bones(top, data->bones_);
        // Must come before slots(), which makes the sprites one at a time.
        p.warmSlotSprites(document);
        p.slots(top, data->bones_, data->slots_);
        p.animations(top, *data, data->animations_);
        top.finish();
    } catch (const FieldError& e) {
        return {nullptr, file + ": " + e.what()};
    }
    return {std::move(data), {}};
}

// The display name, when given, stands in for the path both in messages and as the file name kept
// in the data.
SkeletonDataResult SkeletonData::load(const std::filesystem::path& path, const SkeletonLoadOptions& options,
                                      const std::string& displayName) {
    std::string name = displayName.empty() ? path.generic_string() : displayName;
    // A folder or a FIFO in the file's place is refused without waiting on it.
    std::string why;
    std::optional<std::string> text = readWholeFile(path, why);
    if (!text) {
        // The reader names the path it was given; say the skeleton's name instead.
        const std::string prefix = path.string() + ": ";
        // Searching backwards from position 0 can match only at the very start, so a path further
        // inside the message stays. For the name "hero", "a/b.json: no access" becomes "hero: no
        // access".
        if (why.rfind(prefix, 0) == 0) why.erase(0, prefix.size());
        return {nullptr, name + ": " + (why.empty() ? "cannot be read" : why)};
    }
    return parse(*text, name, options);
}

// Compares names exactly and gives -1 when none matches; the parser refuses duplicates, so the
// first match is the only one.
int SkeletonData::findBone(std::string_view name) const {
    for (std::size_t i = 0; i < bones_.size(); ++i)
        if (bones_[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into this object's own list, so it must not be used after the skeleton data is
// gone.
const SkeletonClip* SkeletonData::findAnimation(std::string_view name) const {
    for (const auto& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace engine
