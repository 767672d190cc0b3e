/*
 * Runs timed changes of transforms, values and text, held as records in a slot pool and named from
 * outside by slot and generation. Once per frame the engine's hook calls update(), which moves
 * each running root along its clock; moveTo() reads the start value when the delay is over, show()
 * writes the eased value, and a sequence passes time on to its children through span(). Callbacks
 * may add or kill tweens on the way, so a kill just marks a record, roots made during a pass wait
 * in `pending`, and flush() frees slots after the pass. Code that ran a callback checks alive()
 * before going on.
 */
#include "platform/engine/animation/tween.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/object.h"

namespace engine {

namespace {

// Stands for no slot: the parent of a root tween, or the child of an entry that is a callback.
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Times this close to an edge count as having reached it, so that frame deltas
// summed in floating point land a tween on the frame where its end falls.
constexpr double kEps = 1e-6;
constexpr double kInf = std::numeric_limits<double>::infinity();

enum class Kind : std::uint8_t {
    Position, LocalPosition, Scale, Rotation, LocalRotation, Value, Text, Delay, Sequence
};

// True for the kinds whose start is read from the target and which from() may turn round. Text is
// left out because its start and end are fixed at 0 and 1.
bool carriesValue(Kind k) { return k != Kind::Text && k != Kind::Delay && k != Kind::Sequence; }

// One thing on a sequence's timeline: a placed tween or a callback.
struct Entry {
    // Seconds from the beginning of one loop of the sequence.
    double at = 0;
    std::uint32_t child = kNone;  // kNone: a callback
    // Tells a placed tween that has since been killed, its slot perhaps reused, from the one that
    // was placed.
    std::uint32_t childGeneration = 0;
    std::function<void()> callback;
};

// The parts most tweens do without, kept out of line.
struct Extra {
    std::function<TweenValue()> get;
    std::function<void(const TweenValue&)> set;
    std::function<void()> onStart, onUpdate, onComplete;
    std::string text;
    // Characters that can be shown, with tags left out.
    std::size_t textLength = 0;
    // No real count equals this first value, so the first write sets the text even when it shows
    // no characters.
    std::size_t shown = std::numeric_limits<std::size_t>::max();
    std::function<void(const std::string&)> setText;
    std::vector<Entry> entries;  // sorted by `at`, placement order among equals
    // Where join() places its tween: the start of the entry last appended or inserted, callbacks
    // included.
    double joinAt = 0;
};

// Fields read every frame come first, so a transform tween's frame touches
// little more than one cache line of its record.
struct Record {
    // Goes up when the tween is killed and skips 0, so ids handed out earlier stop matching.
    std::uint32_t generation = 1;
    bool used = false;
    bool killed = false;
    bool paused = false;
    bool fresh = false;      // made outside a pass: its first pass covers no time
    bool started = false;    // delay over, start value read
    bool completed = false;  // at its end (a sequence playing back may leave it)
    bool unscaled = false;
    bool relative = false;
    Kind kind = Kind::Delay;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    std::uint8_t dims = 0;
    int loops = 1;
    std::uint32_t parent = kNone;
    // Length of one loop without the delay. For a sequence it grows as entries are placed.
    double duration = 0;
    double delay = 0;
    double time = 0;  // on its own clock, delay included
    GameObject* object = nullptr;
    // Only for component targets: objects announce their end through the
    // engine, components only through their life token.
    std::shared_ptr<LifeToken> token;
    TweenValue start, end;
    std::unique_ptr<Extra> x;

    // The value asked for when the tween was made; startup() or from() works out start and end
    // from it.
    TweenValue param;
    // What the tween was made for, the object itself or one component, so that the tweens of a
    // single component can be picked out.
    const Lifetime* key = nullptr;
    // The loop and the position in it that a sequence's timeline has reached; the next move walks
    // on from there.
    std::int64_t timelineLoop = 0;
    double timelinePos = 0;
    bool startGiven = false;  // start and end fixed by from()
    // False before the first walk and again after a rewind, which lets entries at position 0 fire.
    bool timelineBegun = false;
    // Set while completeSlot() is moving the tween to its end, to stop it calling itself through a
    // callback.
    bool completing = false;

    Extra& extra() {
        if (!x) x = std::make_unique<Extra>();
        return *x;
    }
    // A tween made for an object has no token and so is never gone by this test; objectDestroyed()
    // kills it instead.
    bool targetGone() const { return token && !token->alive; }
    // All loops without the delay: 3 loops of 0.5 s make 1.5.
    double activeTotal() const { return loops < 0 ? kInf : duration * loops; }
    // The room taken on a sequence's timeline: a delay of 0.2 and 2 loops of 0.5 s take 1.2. An
    // endless tween counts as one loop.
    double placedLength() const { return delay + duration * std::max(loops, 1); }
};

// Record storage in fixed chunks: references stay valid while callbacks add
// tweens, and neighbouring slots sit together in memory.
class RecordPool {
public:
    // Slot 300 lies in chunk 1 at index 44. The index is not checked, so it must be below size().
    Record& operator[](std::uint32_t i) { return chunks_[i / kChunk][i % kChunk]; }
    const Record& operator[](std::uint32_t i) const { return chunks_[i / kChunk][i % kChunk]; }
    std::uint32_t size() const { return size_; }
    std::uint32_t grow() {
        // The vector may move its chunk pointers when it grows, but the records they point to stay
        // where they are.
        if (size_ % kChunk == 0) chunks_.push_back(std::make_unique<Record[]>(kChunk));
        return size_++;
    }

private:
    static constexpr std::uint32_t kChunk = 256;
    std::vector<std::unique_ptr<Record[]>> chunks_;
    std::uint32_t size_ = 0;
};

TweenValue add(const TweenValue& a, const TweenValue& b) {
    TweenValue r;
    for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] + b.v[i];
    return r;
}

TweenValue mix(const TweenValue& a, const TweenValue& b, float e) {
    // Exact at the ends, so a finished tween sits exactly on its end value.
    if (e == 0) return a;
    if (e == 1) return b;
    TweenValue r;
    for (int i = 0; i < 4; ++i) r.v[i] = a.v[i] + (b.v[i] - a.v[i]) * e;
    return r;
}

Vec3 vec3(const TweenValue& t) { return {t.v[0], t.v[1], t.v[2]}; }

// Length of the rich-text tag starting at s[i], or 0 when there is none there.
std::size_t tagLength(std::string_view s, std::size_t i) {
    if (s[i] != '<') return 0;
    std::size_t j = i + 1;
    if (j < s.size() && s[j] == '/') ++j;
    // A '<' with no letter after it, or after its slash, is ordinary text: "<b>" gives 3 and
    // "</b>" gives 4, while "< 3" gives 0 and is shown as typed.
    if (j >= s.size() || !std::isalpha(static_cast<unsigned char>(s[j]))) return 0;
    for (std::size_t k = j; k < s.size(); ++k) {
        if (s[k] == '>') return k - i + 1;
        // Another '<' before the closing '>' means the first one opened no tag.
        if (s[k] == '<') return 0;
    }
    return 0;
}

// Takes a tag that tagLength() has accepted, so tag[1] exists. Attributes are cut off:
// "<color=red>" and "</color>" both give "color", which lets them be matched.
std::string_view tagName(std::string_view tag) {
    std::size_t b = tag[1] == '/' ? 2 : 1, e = b;
    while (e < tag.size() && std::isalnum(static_cast<unsigned char>(tag[e]))) ++e;
    return tag.substr(b, e - b);
}

// True for the second and later bytes of a UTF-8 character, whose top two bits are 10. Counting
// and cutting step over them so that a character is not split.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Counts UTF-8 code points outside tags, so "<b>Hi</b>!" has length 3. richTextPrefix() steps
// through text in the same way, and the two must stay in agreement.
std::size_t richTextLength(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t t = tagLength(text, i)) {
            i += t;
            continue;
        }
        ++n;
        ++i;
        while (i < text.size() && isContinuation(text[i])) ++i;
    }
    return n;
}

// Cuts after `visible` characters and closes the tags still open, so the result is balanced at the
// cut: "<b>Hi</b>!" cut to 1 gives "<b>H</b>". The names in `open` are views into `text`, which
// outlives them here.
std::string richTextPrefix(std::string_view text, std::size_t visible) {
    std::string out;
    std::vector<std::string_view> open;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (std::size_t t = tagLength(text, i)) {
            std::string_view tag = text.substr(i, t);
            bool closing = tag[1] == '/';
            // Closing tags right after the last character belong to it; an opening
            // one there would only open an empty span.
            if (shown >= visible && !closing) break;
            out.append(tag);
            std::string_view name = tagName(tag);
            if (closing) {
                auto it = std::find(open.rbegin(), open.rend(), name);
                // Removes the innermost open tag of that name; the others stay open even if the
                // tags overlap. A closing tag without a partner is copied and changes nothing
                // here.
                if (it != open.rend()) open.erase(std::next(it).base());
            } else if (tag[t - 2] != '/') {
                // A tag ending in "/>" closes itself and does not get here.
                open.push_back(name);
            }
            i += t;
            continue;
        }
        if (shown >= visible) break;
        std::size_t begin = i++;
        while (i < text.size() && isContinuation(text[i])) ++i;
        out.append(text.substr(begin, i - begin));
        ++shown;
    }
    // Innermost first, so that the added closing tags nest properly.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        out += "</";
        out += *it;
        out += '>';
    }
    return out;
}

std::string_view loopTypeName(LoopType type) { return type == LoopType::Yoyo ? "Yoyo" : "Restart"; }

// Ignores case; a name that is neither of the two gives nullopt.
std::optional<LoopType> loopTypeFromName(std::string_view name) {
    auto same = [name](std::string_view w) {
        return name.size() == w.size() && std::equal(name.begin(), name.end(), w.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    if (same("Restart")) return LoopType::Restart;
    if (same("Yoyo")) return LoopType::Yoyo;
    return std::nullopt;
}

TweenTarget::TweenTarget(GameObject& o) : object(&o), key(&o) {}
// The component's object is kept for transforms and for object-wide kills, the component itself as
// the key.
TweenTarget::TweenTarget(Component& c) : object(&c.gameObject()), key(&c) {}

// ------------------------------------------------------------------ the manager

struct Tweens::Impl {
    explicit Impl(Engine& e) : engine(e) {}

    Engine& engine;
    RecordPool records;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> active;   // root tweens in creation order
    std::vector<std::uint32_t> pending;  // roots made during the pass
    std::vector<std::uint32_t> dead;     // killed; freed after the pass
    // Slots of live and just-killed tweens by object, placed ones included; release() takes them
    // out again.
    std::unordered_map<const GameObject*, std::vector<std::uint32_t>> byObject;
    // True during update()'s walk; allocate() then leaves `active` alone.
    bool iterating = false;
    int silent = 0;  // >0 while a timeline rewinds: no callbacks
    // False until the first pass, which has no earlier clock reading to subtract.
    bool clockSeen = false;
    double lastScaled = 0, lastReal = 0;
    // Tweens not yet killed, placed ones included.
    std::size_t live = 0;

    // Returns null for an id whose tween was killed, finished or freed, so stale handles are
    // harmless to ask about.
    Record* find(TweenId id) {
        if (id.slot >= records.size()) return nullptr;
        Record& r = records[id.slot];
        return r.used && !r.killed && r.generation == id.generation ? &r : nullptr;
    }
    // For slots known to exist, as the index is not checked. Take the generation before running a
    // callback and compare it afterwards.
    bool alive(std::uint32_t slot, std::uint32_t generation) const {
        const Record& r = records[slot];
        return r.generation == generation && !r.killed;
    }
    TweenId idOf(std::uint32_t slot) const { return {slot, records[slot].generation}; }

    std::uint32_t allocate(Kind kind, const TweenTarget& target, int dims, double duration) {
        std::uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slot = records.grow();
        }
        Record& r = records[slot];
        r.used = true;
        r.kind = kind;
        r.dims = static_cast<std::uint8_t>(dims);
        // A negative duration becomes 0, which finishes as soon as the delay is over.
        r.duration = std::max(0.0, duration);
        r.object = target.object;
        r.key = target.key;
        if (target.key && target.key != target.object) r.token = target.key->lifeToken();
        // Made between passes, a tween is first shown at time 0. One made by a callback during a
        // pass waits in `pending` and takes the whole delta of the next pass.
        r.fresh = !iterating;
        (iterating ? pending : active).push_back(slot);
        if (r.object) byObject[r.object].push_back(slot);
        ++live;
        return slot;
    }

    // Makes the tween's ids invalid at once but leaves the record's contents in place, because
    // callers up the stack may still hold references to it. A sequence takes its placed tweens
    // with it.
    void markKilled(std::uint32_t slot) {
        Record& r = records[slot];
        // Lets a second kill pass without counting the tween twice or queuing its slot twice.
        if (!r.used || r.killed) return;
        r.killed = true;
        if (++r.generation == 0) r.generation = 1;
        --live;
        dead.push_back(slot);
        if (r.kind == Kind::Sequence && r.x) {
            // The generation check spares a tween that has taken over the slot of a child killed
            // earlier.
            for (const Entry& e : r.x->entries)
                if (e.child != kNone && alive(e.child, e.childGeneration)) markKilled(e.child);
        }
    }

    void release(std::uint32_t slot) {
        Record& r = records[slot];
        if (r.object) {
            auto it = byObject.find(r.object);
            if (it != byObject.end()) {
                std::erase(it->second, slot);
                if (it->second.empty()) byObject.erase(it);
            }
        }
        // The generation outlives the reset; starting again at 1 could make an old id match the
        // slot's next tween.
        std::uint32_t generation = r.generation;
        r = Record{};
        r.generation = generation;
        freeSlots.push_back(slot);
    }

    void flush() {
        active.insert(active.end(), pending.begin(), pending.end());
        pending.clear();
        // Placed tweens leave `active` here as well, since from now on their sequence moves them.
        std::erase_if(active, [this](std::uint32_t s) {
            const Record& r = records[s];
            return !r.used || r.killed || r.parent != kNone;
        });
        for (std::uint32_t s : dead) release(s);
        dead.clear();
    }

    // ---- values

    TweenValue read(const Record& r) const {
        switch (r.kind) {
            case Kind::Position: return detail::toTweenValue(r.object->transform().position());
            case Kind::LocalPosition: return detail::toTweenValue(r.object->transform().localPosition());
            case Kind::Scale: return detail::toTweenValue(r.object->transform().localScale());
            case Kind::Rotation: return detail::toTweenValue(r.object->transform().rotation());
            case Kind::LocalRotation: return detail::toTweenValue(r.object->transform().localRotation());
            case Kind::Value: return r.x && r.x->get ? r.x->get() : TweenValue{};
            default: return {};
        }
    }

    void write(Record& r, const TweenValue& v) {
        switch (r.kind) {
            case Kind::Position: r.object->transform().setPosition(vec3(v)); break;
            case Kind::LocalPosition: r.object->transform().setLocalPosition(vec3(v)); break;
            case Kind::Scale: r.object->transform().setLocalScale(vec3(v)); break;
            case Kind::Rotation: r.object->transform().setRotation(v.v[0]); break;
            case Kind::LocalRotation: r.object->transform().setLocalRotation(v.v[0]); break;
            case Kind::Value:
                if (r.x && r.x->set) r.x->set(v);
                break;
            case Kind::Text: {
                Extra& x = *r.x;
                const float f = v.v[0];
                // Shows whole characters: 10 characters at 0.57 show 5. An easing that dips below
                // 0 shows none, and one that goes past 1 shows them all.
                std::size_t count =
                    f >= 1 ? x.textLength
                           : static_cast<std::size_t>(std::max(0.0f, std::floor(f * static_cast<float>(x.textLength))));
                count = std::min(count, x.textLength);
                // The setter is called when the count changes, not on each frame.
                if (count == x.shown) break;
                x.shown = count;
                // The finished text is handed over as given, without passing through the prefix
                // cutter.
                if (x.setText) x.setText(count == x.textLength ? x.text : richTextPrefix(x.text, count));
                break;
            }
            case Kind::Delay:
            case Kind::Sequence: break;
        }
    }

    // Runs when the delay is over, not when the tween is made, so a tween placed after another
    // starts from the value that one left. With a start of 2 and a param of 3, a relative tween
    // ends at 5, another at 3. Values fixed by from() are kept.
    void startup(Record& r) {
        if (r.startGiven || !carriesValue(r.kind)) return;
        r.start = read(r);
        r.end = r.relative ? add(r.start, r.param) : r.param;
    }

    // Runs one of the record's callbacks; false when the tween died meanwhile.
    bool call(std::uint32_t slot, std::uint32_t generation, std::function<void()> Extra::*which) {
        Record& r = records[slot];
        // Reads the callback through a member pointer, so one function serves onStart and
        // onUpdate. Nothing runs while a timeline rewinds.
        if (silent == 0 && r.x && r.x.get()->*which) (r.x.get()->*which)();
        return alive(slot, generation);
    }

    // ---- time

    // Puts the tween at time t of its own clock (delay included) and applies its
    // value there, running its callbacks. False when the tween died on the way.
    bool moveTo(std::uint32_t slot, double t) {
        // This reference survives the callbacks below: chunks do not move, and slots are freed in
        // flush(), after the pass.
        Record& r = records[slot];
        const std::uint32_t generation = r.generation;
        const double previous = r.time;
        r.time = t;
        if (t < r.delay - kEps) {
            // Still waiting; a timeline playing backwards may bring a started tween here.
            if (r.started && t < previous) {
                // Shows the start value again, as if the delay were still running. `started` stays
                // set, so the start is not read a second time.
                r.completed = false;
                return show(slot, generation, 0, 0);
            }
            return true;
        }
        if (!r.started) {
            // Set before onStart runs, so a callback that moves this tween again does not start it
            // twice. onStart comes before the first value is written.
            r.started = true;
            startup(r);
            if (!call(slot, generation, &Extra::onStart)) return false;
        }
        const double active = std::max(0.0, t - r.delay);
        // Without a length the tween is done at once, even an endless one, which also keeps the
        // divisions below from a zero duration.
        const bool done = r.duration <= 0 || active >= r.activeTotal() - kEps;
        std::int64_t loop;
        double u;
        if (done) {
            // Ends on the last loop at full progress. For a yoyo with 2 loops that is loop 1, a
            // backward one, so it finishes on its start value.
            loop = std::max(r.loops, 1) - 1;
            u = 1;
        } else if (active < r.duration) {
            loop = 0;
            u = active / r.duration;
        } else {
            // With a duration of 0.5 and 0.75 s active, progress is 1.5: loop 1, halfway through.
            const double progress = active / r.duration;
            const double loops = std::floor(progress);
            loop = static_cast<std::int64_t>(loops);
            u = std::clamp(progress - loops, 0.0, 1.0);
        }
        if (!show(slot, generation, loop, u)) return false;
        if (!call(slot, generation, &Extra::onUpdate)) return false;
        if (!done) {
            r.completed = false;
            return true;
        }
        // A placed tween can be moved to its end more than once; it completes again after it has
        // been moved away from the end.
        if (r.completed) return true;
        r.completed = true;
        if (silent > 0) return true;
        // Killed before onComplete, so inside the callback its id is already dead and a kill of
        // the object's tweens passes it by. Placed tweens stay alive, because their sequence may
        // loop and need them again.
        if (r.parent == kNone) markKilled(slot);  // a finished tween is done with
        if (r.x && r.x->onComplete) r.x->onComplete();
        return alive(slot, generation);
    }

    bool show(std::uint32_t slot, std::uint32_t generation, std::int64_t loop, double u) {
        Record& r = records[slot];
        if (r.kind == Kind::Sequence) return playTimeline(slot, generation, loop, u);
        // On the way back the progress is mirrored before easing, so the same curve is retraced: a
        // quarter of the way back eases 0.75.
        const bool back = r.loopType == LoopType::Yoyo && (loop & 1);
        const float e = applyEase(r.ease, static_cast<float>(back ? 1 - u : u));
        write(r, mix(r.start, r.end, e));
        return alive(slot, generation);
    }

    // A sequence at (loop, u): walks its timeline from where it was, loop by loop.
    bool playTimeline(std::uint32_t slot, std::uint32_t generation, std::int64_t loop, double u) {
        Record& r = records[slot];
        const double length = r.duration;
        const bool yoyo = r.loopType == LoopType::Yoyo;
        auto position = [&](std::int64_t l, double uu) {
            // Maps a loop and its progress to a position on the timeline. With a length of 2, a
            // quarter into a backward yoyo loop stands at 1.5.
            double p = yoyo && (l & 1) ? 1 - uu : uu;
            if (r.ease != Ease::Linear) p = applyEase(r.ease, static_cast<float>(p));
            // An easing that overshoots is held within the timeline.
            return std::clamp(p * length, 0.0, length);
        };
        const double target = position(loop, u);
        // On the first walk, entries exactly at the start count as crossed; otherwise a callback
        // at 0 would be missed.
        bool loopStart = !r.timelineBegun;
        r.timelineBegun = true;
        std::int64_t current = r.timelineLoop;
        if (loop < current) {
            // Only a parent playing backwards does this: go straight there.
            r.timelineLoop = loop;
            return span(slot, generation, r.timelinePos, target, false);
        }
        // Finishes each loop that was passed before entering the next, so a long frame skips no
        // entry. Going from loop 0 to loop 2 plays the rest of 0, the whole of 1 and then part of
        // 2.
        while (current < loop) {
            const double loopEnd = yoyo && (current & 1) ? 0 : length;
            if (!span(slot, generation, r.timelinePos, loopEnd, loopStart)) return false;
            // A yoyo turns round where it stands, and what lies at the turning point has already
            // fired.
            loopStart = false;
            ++current;
            r.timelineLoop = current;
            if (!yoyo) {
                // A restarting loop needs its tweens back at their starts; a yoyo loop brings them
                // back by walking the other way.
                if (!rewind(slot, generation)) return false;
                r.timelinePos = 0;
                loopStart = true;
            }
        }
        return span(slot, generation, r.timelinePos, target, loopStart);
    }

    // Moves a timeline from a to b within one loop. Entries are visited in time
    // order (reverse order going back), so that a later tween on the same
    // property reads the value the earlier one left.
    bool span(std::uint32_t slot, std::uint32_t generation, double a, double b, bool loopStart) {
        Record& r = records[slot];
        // A sequence made of intervals alone has no entries, but its position still moves.
        if (!r.x) {
            r.timelinePos = b;
            return true;
        }
        const std::vector<Entry>& entries = r.x->entries;  // fixed once the sequence runs
        const std::size_t n = entries.size();
        const bool forward = b >= a;
        for (std::size_t k = 0; k < n; ++k) {
            const Entry& e = entries[forward ? k : n - 1 - k];
            if (e.child == kNone) {
                // The end reached counts and the end left does not, so a callback on a frame
                // boundary fires once: at 0.5 it fires on the move from 0.3 to 0.5 and not on the
                // one from 0.5 to 0.7. Going back, it fires on arrival at 0.5 or on passing it.
                const bool crossed = forward ? e.at <= b + kEps && (loopStart || e.at > a + kEps)
                                             : e.at >= b - kEps && e.at < a - kEps;
                if (!crossed || silent > 0 || !e.callback) continue;
                // Where the timeline stands, should the callback move it again.
                r.timelinePos = e.at;
                e.callback();
                if (!alive(slot, generation)) return false;
                continue;
            }
            if (!alive(e.child, e.childGeneration)) continue;
            Record& c = records[e.child];
            // Loses this one tween; the rest of the sequence plays on.
            if (c.targetGone()) {
                markKilled(e.child);
                continue;
            }
            const double reach = b - e.at;
            // Going back, the tweens that have started are the ones with something to undo.
            if (forward ? reach < -kEps : !c.started) continue;  // not reached (in this loop)
            // The child's own time, held at its ends. For a child at 1 with a placed length of
            // 0.5, position 1.2 gives 0.2 and position 3 gives 0.5.
            const double ct = std::clamp(reach, 0.0, c.placedLength());
            // Unchanged, unless a rewound timeline is reached again at its very start.
            const bool rewound = c.kind == Kind::Sequence && !c.timelineBegun;
            // A child resting at its end is not written again, so it does not override a later
            // tween on the same property or repeat its onUpdate.
            if (c.started && ct == c.time && !rewound) continue;
            // Kept up to date for a callback that moves the sequence again from inside the child;
            // the clamp keeps it within this move.
            r.timelinePos = std::clamp(e.at, std::min(a, b), std::max(a, b));
            moveTo(e.child, ct);
            if (!alive(slot, generation)) return false;
        }
        r.timelinePos = b;
        return true;
    }

    // Puts every started tween of a timeline back to its start, latest first, so
    // that the earliest one's start value is what remains; runs no callbacks.
    bool rewind(std::uint32_t slot, std::uint32_t generation) {
        // A counter rather than a flag, because rewinds can nest through child sequences.
        ++silent;
        const std::vector<Entry>& entries = records[slot].x ? records[slot].x->entries : std::vector<Entry>{};
        for (std::size_t k = entries.size(); k-- > 0;) {
            const Entry& e = entries[k];
            if (e.child == kNone || !alive(e.child, e.childGeneration) || !records[e.child].started) continue;
            if (records[e.child].kind == Kind::Sequence) {
                Record& c = records[e.child];
                // A nested sequence is walked back to 0 directly and then marked as not begun, so
                // that it can play from the start in the next loop.
                c.time = 0;
                span(e.child, c.generation, c.timelinePos, 0, false);
                c.timelineLoop = 0;
                c.timelinePos = 0;
                c.timelineBegun = false;  // its callbacks at 0 fire again next loop
                c.completed = false;
            } else {
                // `started` stays set, so the next loop uses the start value read the first time
                // and does not call onStart again.
                moveTo(e.child, 0);
            }
        }
        --silent;
        return alive(slot, generation);
    }

    void completeSlot(std::uint32_t slot) {
        Record& r = records[slot];
        // Its own onUpdate may ask again while it is on the way to the end.
        if (r.completing) return;
        r.completing = true;
        // Gives the tween a finite loop count, so that the move below has an end to go to. With
        // loops of 1 s, a yoyo 2.5 s in is in loop 2 and ends after 3 loops; 3.5 s in it is going
        // back in loop 3 and ends after 5.
        if (r.loops < 0) {
            // An endless tween ends the loop it is in (a yoyo one the next forward loop).
            std::int64_t current = r.duration > 0
                                       ? static_cast<std::int64_t>(std::floor(std::max(0.0, r.time - r.delay) / r.duration))
                                       : 0;
            if (r.loopType == LoopType::Yoyo && (current & 1)) ++current;
            r.loops = static_cast<int>(std::min<std::int64_t>(current + 1, INT_MAX));
        }
        const std::uint32_t generation = r.generation;
        // Moves there in one step, so a tween still waiting out its delay runs onStart, writes its
        // end value and completes.
        moveTo(slot, r.delay + r.activeTotal());
        if (alive(slot, generation)) r.completing = false;
    }

    void kill(std::uint32_t slot, bool complete) {
        // A placed tween cannot be completed by itself, as its time belongs to the sequence; it is
        // just killed.
        if (complete && records[slot].parent == kNone) {
            const std::uint32_t generation = records[slot].generation;
            completeSlot(slot);
            // Reaching the end normally kills the tween already. If it is still alive, for
            // instance because it was already being completed further up the stack, it is killed
            // below.
            if (!alive(slot, generation)) return;
        }
        markKilled(slot);
    }

    void update() {
        iterating = true;
        // Deltas from the engine's double clocks: summed over many frames they
        // stay exact where float deltas would drift.
        const Time& time = engine.time();
        double scaled = time.deltaTime(), real = time.unscaledDeltaTime();
        if (clockSeen) {
            scaled = time.timeAsDouble() - lastScaled;
            real = time.unscaledTimeAsDouble() - lastReal;
        }
        clockSeen = true;
        lastScaled = time.timeAsDouble();
        lastReal = time.unscaledTimeAsDouble();
        // `active` does not change during the walk: new roots go to `pending` and killed ones stay
        // until flush().
        const std::size_t count = active.size();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t slot = active[i];
            Record& r = records[slot];
            if (!r.used || r.killed || r.paused || r.parent != kNone) continue;
            if (r.targetGone()) {
                markKilled(slot);
                continue;
            }
            // The flag is cleared after the paused test, so a tween paused before its first pass
            // keeps it.
            const bool fresh = r.fresh;
            r.fresh = false;
            const double dt = fresh ? 0 : (r.unscaled ? real : scaled);
            // A fresh tween is moved even with no time to cover, so that its first value shows on
            // this frame.
            if (dt <= 0 && !fresh) continue;  // at time scale 0 a scaled tween stands still
            moveTo(slot, r.time + dt);
        }
        iterating = false;
        flush();
    }

    // ---- sequences

    void place(std::uint32_t sequence, TweenId childId, double at, bool setJoin) {
        Record* seq = find(idOf(sequence)) ? &records[sequence] : nullptr;
        Record* child = find(childId);
        if (!seq || !child) return;
        // span() walks the entries by reference while callbacks run, so the list must not change
        // once the sequence has started.
        if (seq->started) {
            logError("Tween sequence: cannot place a tween in a sequence that has started");
            return;
        }
        if (child->parent != kNone || child->started || childId.slot == sequence) {
            logError("Tween sequence: only a tween that has not run and is in no sequence can be placed");
            return;
        }
        // Looks for the child among the sequence's ancestors; a cycle would make the timelines
        // call each other without end.
        for (std::uint32_t p = seq->parent; p != kNone; p = records[p].parent) {
            if (p == childId.slot) {
                logError("Tween sequence: cannot place a sequence inside itself");
                return;
            }
        }
        // A timeline needs a finite length to place an end.
        if (child->loops < 0) {
            logWarning("Tween sequence: endless loops are not allowed in a sequence; playing once");
            child->loops = 1;
        }
        child->parent = sequence;
        // pause() and play() ignore placed tweens, so a pause left here could not be lifted.
        child->paused = false;
        Extra& x = seq->extra();
        Entry entry;
        entry.at = std::max(0.0, at);
        entry.child = childId.slot;
        entry.childGeneration = childId.generation;
        // Grows just when the child sticks out: at 0.2 with a length of 0.5 it leaves a 1 s
        // sequence at 1, at 1 it makes it 1.5.
        seq->duration = std::max(seq->duration, entry.at + child->placedLength());
        // join() passes false, so several joined tweens share one start.
        if (setJoin) x.joinAt = entry.at;
        insertEntry(x, std::move(entry));
    }

    void placeCallback(std::uint32_t sequence, double at, std::function<void()> callback) {
        Record* seq = find(idOf(sequence)) ? &records[sequence] : nullptr;
        if (!seq) return;
        if (seq->started) {
            logError("Tween sequence: cannot add a callback to a sequence that has started");
            return;
        }
        Entry entry;
        entry.at = std::max(0.0, at);
        entry.callback = std::move(callback);
        // A callback placed past the end lengthens the sequence, so that the timeline gets as far
        // as the callback.
        seq->duration = std::max(seq->duration, entry.at);
        seq->extra().joinAt = entry.at;
        insertEntry(seq->extra(), std::move(entry));
    }

    static void insertEntry(Extra& x, Entry entry) {
        // Inserts after entries with the same time, so equals run in the order they were placed.
        auto it = std::upper_bound(x.entries.begin(), x.entries.end(), entry.at,
                                   [](double at, const Entry& e) { return at < e.at; });
        x.entries.insert(it, std::move(entry));
    }
};

// ------------------------------------------------------------------ Tweens

Tweens& Tweens::of(Engine& engine) {
    // One manager per engine, made and hooked up on first use.
    if (auto* existing = engine.service<Tweens>()) return *existing;
    std::shared_ptr<Tweens> tweens(new Tweens(engine));
    std::weak_ptr<Tweens> weak = tweens;
    // The hooks hold the manager weakly: it goes with the engine's services.
    engine.addHook(FramePhase::Tweens, [weak] {
        if (auto t = weak.lock()) t->update();
    });
    engine.objectDestroyed.subscribe([weak](GameObject& object) {
        if (auto t = weak.lock()) t->objectDestroyed(object);
    });
    engine.setService<Tweens>(tweens);
    return *tweens;
}

Tweens::Tweens(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
// Defined here because destroying impl_ needs the complete Impl type.
Tweens::~Tweens() = default;

void Tweens::update() { impl_->update(); }

void Tweens::objectDestroyed(GameObject& object) {
    auto it = impl_->byObject.find(&object);
    if (it == impl_->byObject.end()) return;
    std::vector<std::uint32_t> slots = it->second;
    // Marks without completing, so no onComplete runs for a destroyed object. Its tweens inside
    // sequences die as well, while a sequence made for another object goes on.
    for (std::uint32_t s : slots) impl_->markKilled(s);
}

// Records just the goal; where the object starts is read after the delay. The other transform
// tweens below work the same way.
Tween Tweens::move(GameObject& o, Vec3 to, float duration) {
    std::uint32_t s = impl_->allocate(Kind::Position, o, 3, duration);
    impl_->records[s].param = detail::toTweenValue(to);
    return {this, impl_->idOf(s)};
}

Tween Tweens::moveLocal(GameObject& o, Vec3 to, float duration) {
    std::uint32_t s = impl_->allocate(Kind::LocalPosition, o, 3, duration);
    impl_->records[s].param = detail::toTweenValue(to);
    return {this, impl_->idOf(s)};
}

Tween Tweens::scale(GameObject& o, Vec3 to, float duration) {
    std::uint32_t s = impl_->allocate(Kind::Scale, o, 3, duration);
    impl_->records[s].param = detail::toTweenValue(to);
    return {this, impl_->idOf(s)};
}

Tween Tweens::scale(GameObject& o, float to, float duration) { return scale(o, Vec3{to, to, to}, duration); }

Tween Tweens::rotate(GameObject& o, float degrees, float duration) {
    std::uint32_t s = impl_->allocate(Kind::Rotation, o, 1, duration);
    impl_->records[s].param = detail::toTweenValue(degrees);
    return {this, impl_->idOf(s)};
}

Tween Tweens::rotateLocal(GameObject& o, float degrees, float duration) {
    std::uint32_t s = impl_->allocate(Kind::LocalRotation, o, 1, duration);
    impl_->records[s].param = detail::toTweenValue(degrees);
    return {this, impl_->idOf(s)};
}

Tween Tweens::makeValue(TweenTarget target, int dims, std::function<TweenValue()> get,
                        std::function<void(const TweenValue&)> set, TweenValue to, float duration) {
    std::uint32_t s = impl_->allocate(Kind::Value, target, dims, duration);
    Record& r = impl_->records[s];
    r.param = to;
    r.extra().get = std::move(get);
    r.extra().set = std::move(set);
    return {this, impl_->idOf(s)};
}

Tween Tweens::revealText(TweenTarget target, std::string text, std::function<void(const std::string&)> set,
                         float duration) {
    std::uint32_t s = impl_->allocate(Kind::Text, target, 1, duration);
    Record& r = impl_->records[s];
    // Typing reads best at an even pace.
    r.ease = Ease::Linear;
    r.start = detail::toTweenValue(0.0f);
    r.end = detail::toTweenValue(1.0f);
    r.startGiven = true;
    Extra& x = r.extra();
    // Measured before the text is moved away.
    x.textLength = richTextLength(text);
    x.text = std::move(text);
    x.setText = std::move(set);
    return {this, impl_->idOf(s)};
}

Tween Tweens::delayedCall(TweenTarget target, float seconds, std::function<void()> action) {
    std::uint32_t s = impl_->allocate(Kind::Delay, target, 0, seconds);
    // The action is the tween's onComplete: setting onComplete on the returned handle replaces it,
    // and completing the tween early runs it at once.
    impl_->records[s].extra().onComplete = std::move(action);
    return {this, impl_->idOf(s)};
}

Sequence Tweens::sequence(TweenTarget target) {
    std::uint32_t s = impl_->allocate(Kind::Sequence, target, 0, 0);
    // Keeps the timeline at its real pace; another easing would bend the time of all the tweens
    // placed in it.
    impl_->records[s].ease = Ease::Linear;
    return {this, impl_->idOf(s)};
}

bool Tweens::isAlive(TweenId id) const { return impl_->find(id) != nullptr; }

// Also true while a tween waits out its delay or has not had its first pass.
bool Tweens::isPlaying(TweenId id) const {
    const Record* r = impl_->find(id);
    return r && !r->paused;
}

void Tweens::pause(TweenId id) {
    // Ignored for a placed tween, which moves with its sequence.
    if (Record* r = impl_->find(id); r && r->parent == kNone) r->paused = true;
}

void Tweens::play(TweenId id) {
    Record* r = impl_->find(id);
    if (!r || r->parent != kNone || !r->paused) return;
    r->paused = false;
    // Resumed between passes: the time it was paused for is not played.
    if (!impl_->iterating) r->fresh = true;
}

void Tweens::kill(TweenId id, bool complete) {
    if (impl_->find(id)) impl_->kill(id.slot, complete);
}

void Tweens::complete(TweenId id) {
    if (Record* r = impl_->find(id); r && r->parent == kNone) impl_->completeSlot(id.slot);
}

double Tweens::totalDuration(TweenId id) const {
    const Record* r = impl_->find(id);
    if (!r) return 0;
    // A delay of 0.5 and 2 loops of 1 s give 2.5; an endless tween gives infinity.
    return r->loops < 0 ? kInf : r->delay + r->duration * r->loops;
}

// Reaches the tweens of the object's components too, since they are indexed under the object.
// Returns how many kills it made itself.
int Tweens::killTweensOf(GameObject& object, bool complete) {
    auto it = impl_->byObject.find(&object);
    if (it == impl_->byObject.end()) return 0;
    std::vector<std::uint32_t> slots = it->second;  // callbacks may add tweens to it
    int n = 0;
    for (std::uint32_t s : slots) {
        // A kill earlier in this loop, or a callback it ran, may have ended this one already.
        if (!impl_->find(impl_->idOf(s))) continue;
        impl_->kill(s, complete);
        ++n;
    }
    return n;
}

int Tweens::killTweensOf(const Component& component, bool complete) {
    auto it = impl_->byObject.find(&component.gameObject());
    if (it == impl_->byObject.end()) return 0;
    std::vector<std::uint32_t> slots = it->second;
    int n = 0;
    for (std::uint32_t s : slots) {
        // Matches tweens made for this very component, not those made for its object.
        if (!impl_->find(impl_->idOf(s)) || impl_->records[s].key != &component) continue;
        impl_->kill(s, complete);
        ++n;
    }
    return n;
}

int Tweens::killAll(bool complete) {
    // Roots are gathered before the first kill, so tweens that completion callbacks add are left
    // running. Placed tweens go with their sequence and are not counted.
    std::vector<std::uint32_t> roots;
    for (std::uint32_t s = 0; s < impl_->records.size(); ++s) {
        const Record& r = impl_->records[s];
        if (r.used && !r.killed && r.parent == kNone) roots.push_back(s);
    }
    int n = 0;
    for (std::uint32_t s : roots) {
        if (!impl_->find(impl_->idOf(s))) continue;
        impl_->kill(s, complete);
        ++n;
    }
    return n;
}

std::size_t Tweens::liveCount() const { return impl_->live; }

// ------------------------------------------------------------------ handles

template <class Self>
bool TweenControl<Self>::isAlive() const {
    // A handle without a manager reports false here, and its setters do nothing.
    return tweens_ && tweens_->isAlive(id_);
}

template <class Self>
bool TweenControl<Self>::isPlaying() const {
    return tweens_ && tweens_->isPlaying(id_);
}

template <class Self>
Self& TweenControl<Self>::ease(Ease e) {
    if (!tweens_) return self();
    // On a sequence this eases the position on the timeline, not the tweens placed in it.
    if (Record* r = tweens_->impl_->find(id_)) r->ease = e;
    return self();
}

template <class Self>
Self& TweenControl<Self>::delay(float seconds) {
    if (!tweens_) return self();
    // A placed tween keeps its place: its timeline was laid out with the old delay.
    if (Record* r = tweens_->impl_->find(id_); r && !r->started && r->parent == kNone)
        r->delay = std::max(0.0f, seconds);
    return self();
}

template <class Self>
Self& TweenControl<Self>::loops(int count, LoopType type) {
    if (!tweens_) return self();
    if (Record* r = tweens_->impl_->find(id_); r && r->parent == kNone) {
        // A negative count means endless and 0 counts as 1. A placed tween keeps its loops, as its
        // length is already laid out.
        r->loops = count < 0 ? -1 : std::max(count, 1);
        r->loopType = type;
    }
    return self();
}

template <class Self>
Self& TweenControl<Self>::relative(bool on) {
    if (!tweens_) return self();
    // Read by from() when that is called, so it must be set before from() to have an effect.
    if (Record* r = tweens_->impl_->find(id_)) r->relative = on;
    return self();
}

template <class Self>
Self& TweenControl<Self>::unscaled(bool on) {
    if (!tweens_) return self();
    // Matters for roots; a placed tween runs on its sequence's clock.
    if (Record* r = tweens_->impl_->find(id_)) r->unscaled = on;
    return self();
}

template <class Self>
Self& TweenControl<Self>::onStart(std::function<void()> callback) {
    if (!tweens_) return self();
    // Each tween has one callback of a kind; setting it again replaces the earlier one.
    if (Record* r = tweens_->impl_->find(id_)) r->extra().onStart = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControl<Self>::onUpdate(std::function<void()> callback) {
    if (!tweens_) return self();
    if (Record* r = tweens_->impl_->find(id_)) r->extra().onUpdate = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControl<Self>::onComplete(std::function<void()> callback) {
    if (!tweens_) return self();
    if (Record* r = tweens_->impl_->find(id_)) r->extra().onComplete = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControl<Self>::pause() {
    if (tweens_) tweens_->pause(id_);
    return self();
}

template <class Self>
Self& TweenControl<Self>::play() {
    if (tweens_) tweens_->play(id_);
    return self();
}

template <class Self>
void TweenControl<Self>::kill(bool complete) {
    if (tweens_) tweens_->kill(id_, complete);
}

template <class Self>
void TweenControl<Self>::complete() {
    if (tweens_) tweens_->complete(id_);
}

// The member templates are defined in this file, so each handle type has to be instantiated here
// for other files to link against.
template class TweenControl<Tween>;
template class TweenControl<Sequence>;

// Turns the tween round, so that it runs to the value the target has now: an object at 5 moved to
// 2 jumps to 2 and goes to 5. When relative, 2 is an offset and it starts from 7.
Tween& Tween::from() {
    if (!tweens_) return *this;
    Tweens::Impl& impl = *tweens_->impl_;
    Record* r = impl.find(id_);
    if (!r || r->started || !carriesValue(r->kind)) return *this;
    TweenValue current = impl.read(*r);
    r->start = r->relative ? add(current, r->param) : r->param;
    r->end = current;
    r->startGiven = true;
    // Written at once, so the target does not show its old value until the first pass or through
    // the delay.
    impl.write(*r, r->start);
    return *this;
}

// Starts at the given value and keeps the goal. A relative goal counts from the target's present
// value, not from `value`: at 5 with an offset of 2, starting from 0, it runs from 0 to 7.
Tween& Tween::fromValue(const TweenValue& value) {
    if (!tweens_) return *this;
    Tweens::Impl& impl = *tweens_->impl_;
    Record* r = impl.find(id_);
    if (!r || r->started || !carriesValue(r->kind)) return *this;
    TweenValue current = impl.read(*r);
    r->start = value;
    r->end = r->relative ? add(current, r->param) : r->param;
    r->startGiven = true;
    impl.write(*r, r->start);
    return *this;
}

Tween& Tween::from(float value) { return fromValue(detail::toTweenValue(value)); }
Tween& Tween::from(Vec2 value) { return fromValue(detail::toTweenValue(value)); }
Tween& Tween::from(Vec3 value) { return fromValue(detail::toTweenValue(value)); }
Tween& Tween::from(Color value) { return fromValue(detail::toTweenValue(value)); }

Sequence& Sequence::append(const Tween& tween) {
    if (!tweens_) return *this;
    Tweens::Impl& impl = *tweens_->impl_;
    // The current length is where the last entry ends, intervals included; place() then lengthens
    // it by the new tween.
    if (Record* r = impl.find(id_)) impl.place(id_.slot, tween.id(), r->duration, true);
    return *this;
}

Sequence& Sequence::join(const Tween& tween) {
    if (!tweens_) return *this;
    Tweens::Impl& impl = *tweens_->impl_;
    // After appending 1 s and then another tween, a joined one starts at 1 beside the second. With
    // nothing placed yet it starts at 0.
    if (Record* r = impl.find(id_)) impl.place(id_.slot, tween.id(), r->x ? r->x->joinAt : 0, false);
    return *this;
}

Sequence& Sequence::insert(float seconds, const Tween& tween) {
    // Becomes the start that a following join() uses; negative seconds count as 0.
    if (tweens_ && tweens_->impl_->find(id_)) tweens_->impl_->place(id_.slot, tween.id(), seconds, true);
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    if (!tweens_) return *this;
    Record* r = tweens_->impl_->find(id_);
    if (!r) return *this;
    if (r->started) {
        logError("Tween sequence: cannot lengthen a sequence that has started");
        return *this;
    }
    // Adds time without an entry, so join() still refers to the entry before the interval.
    r->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> callback) {
    if (!tweens_) return *this;
    // Fires when the timeline reaches its present end; a tween appended afterwards starts at that
    // same time.
    if (Record* r = tweens_->impl_->find(id_)) tweens_->impl_->placeCallback(id_.slot, r->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::insertCallback(float seconds, std::function<void()> callback) {
    if (tweens_ && tweens_->impl_->find(id_)) tweens_->impl_->placeCallback(id_.slot, seconds, std::move(callback));
    return *this;
}

}  // namespace engine
