/*
 * Plays clips on independent tracks and writes the result into a pose. update() moves each track's
 * clock and hands over to queued entries, apply() samples the current clips into the pose's local
 * values, and dispatchEvents() runs the handlers. begin(), end() and completeBetween() just append
 * to `events_`, so no handler runs while a track is being advanced. The pose's transforms are not
 * recomputed here; that is left to the caller after apply().
 */
#include "platform/engine/animation/skeleton_state.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/engine/core/log.h"

namespace engine {

namespace {

// A runaway chain of handlers that keep starting animations is cut here.
constexpr std::size_t kMaxEventsPerDispatch = 10000;
// Loop completions raised for one entry in one update, however long the step.
constexpr long kMaxCompletionsPerStep = 1000;

// The property must match too, because the same number is a bone index for one property and a slot
// index for Color.
bool sameTarget(const SkeletonTimeline& a, const SkeletonTimeline& b) {
    return a.property == b.property && a.target == b.target;
}

void resetToSetup(const SkeletonTimeline& t, SkeletonPose& pose) {
    using P = SkeletonTimeline::Property;
    if (t.property == P::Color) {
        pose.slots()[static_cast<std::size_t>(t.target)].setToSetupPose();
        return;
    }
    SkeletonBone& bone = pose.bones()[static_cast<std::size_t>(t.target)];
    switch (t.property) {
        case P::Translate: bone.setLocalPosition(bone.setup().position); break;
        case P::Rotate: bone.setLocalRotation(bone.setup().rotation); break;
        case P::Scale: bone.setLocalScale(bone.setup().scale); break;
        case P::Color: break;
    }
}

}  // namespace

// With a duration of 2 and a track time of 5, a looping entry shows 1 and a non-looping one holds
// 2. A clip without length shows time 0, which also keeps fmod away from a zero divisor.
float SkeletonTrackEntry::animationTime() const {
    double d = clip_->duration;
    if (d <= 0) return 0;
    if (loop_) return static_cast<float>(std::fmod(trackTime_, d));
    return static_cast<float>(std::min(trackTime_, d));
}

SkeletonAnimationState::SkeletonAnimationState(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data)), tracks_(kSkeletonTracks) {
    assert(data_);
}

TrackEntryPtr SkeletonAnimationState::makeEntry(int track, std::string_view name, bool loop, float delay,
                                                const char* call) {
    if (track < 0 || track >= kSkeletonTracks) {
        logError("skeleton " + data_->file() + ": " + call + ": no track " + std::to_string(track) + " (0 to " +
                 std::to_string(kSkeletonTracks - 1) + ")");
        return nullptr;
    }
    const SkeletonClip* clip = data_->findAnimation(name);
    if (!clip) {
        logError("skeleton " + data_->file() + ": " + call + ": no animation named \"" + std::string(name) + "\"");
        return nullptr;
    }
    return std::make_shared<SkeletonTrackEntry>(*clip, track, loop, std::max(delay, 0.0f));
}

void SkeletonAnimationState::begin(const TrackEntryPtr& entry) {
    entry->started_ = true;
    events_.push_back({EventKind::Start, entry});
}

void SkeletonAnimationState::end(const TrackEntryPtr& entry) {
    if (entry->ended_) return;
    entry->ended_ = true;
    events_.push_back({EventKind::End, entry});
}

TrackEntryPtr SkeletonAnimationState::setAnimation(int track, std::string_view name, bool loop) {
    TrackEntryPtr entry = makeEntry(track, name, loop, 0, "setAnimation");
    if (!entry) return nullptr;
    Track& t = tracks_[static_cast<std::size_t>(track)];
    // Old entries end before the new one begins, so handlers see End ahead of Start.
    if (t.current) end(t.current);
    for (auto& q : t.queue) end(q);
    t.queue.clear();
    t.current = entry;
    begin(entry);
    return entry;
}

TrackEntryPtr SkeletonAnimationState::addAnimation(int track, std::string_view name, bool loop, float delay) {
    TrackEntryPtr entry = makeEntry(track, name, loop, delay, "addAnimation");
    if (!entry) return nullptr;
    Track& t = tracks_[static_cast<std::size_t>(track)];
    // The entry becomes current at once but stays unstarted while a delay is left; advance()
    // counts that down and apply() skips it.
    if (!t.current) {
        t.current = entry;
        entry->delayLeft_ = entry->delay_;
        if (entry->delayLeft_ <= 0) begin(entry);
        return entry;
    }
    const TrackEntryPtr& prev = t.queue.empty() ? t.current : t.queue.back();
    const double d = prev->clip_->duration;
    double completesAt = d;
    // startAt_ is measured on the previous entry's own clock. A 2 s loop at track time 5 next
    // completes at 2 * (2 + 1) = 6, so a delay of 0.5 gives 6.5. A non-looping entry already past
    // its end counts as completing now; one still waiting completes one duration after it starts.
    if (prev == t.current && prev->started_) {
        if (prev->loop_)
            completesAt = d > 0 ? d * (std::floor(prev->trackTime_ / d) + 1) : prev->trackTime_;
        else
            completesAt = std::max(d, prev->trackTime_);
    }
    entry->startAt_ = completesAt + entry->delay_;
    t.queue.push_back(entry);
    return entry;
}

void SkeletonAnimationState::clearTrack(int track) {
    if (track < 0 || track >= kSkeletonTracks) return;
    Track& t = tracks_[static_cast<std::size_t>(track)];
    if (t.current) end(t.current);
    for (auto& q : t.queue) end(q);
    // The fresh Track also forgets `applied`, so the next clip here does not return the old clip's
    // properties to their set-up values.
    t = Track{};
}

void SkeletonAnimationState::clearTracks() {
    for (int i = 0; i < kSkeletonTracks; ++i) clearTrack(i);
}

TrackEntryPtr SkeletonAnimationState::current(int track) const {
    if (track < 0 || track >= kSkeletonTracks) return nullptr;
    return tracks_[static_cast<std::size_t>(track)].current;
}

std::vector<TrackEntryPtr> SkeletonAnimationState::queued(int track) const {
    if (track < 0 || track >= kSkeletonTracks) return {};
    const auto& q = tracks_[static_cast<std::size_t>(track)].queue;
    return {q.begin(), q.end()};
}

void SkeletonAnimationState::completeBetween(const TrackEntryPtr& entry, double from, double to) {
    SkeletonTrackEntry& e = *entry;
    const double d = e.clip_->duration;
    auto complete = [&] {
        ++e.completions_;
        events_.push_back({EventKind::Complete, entry});
    };
    // A clip without length, looping or not, completes once, as counting its cycles would divide
    // by zero.
    if (d <= 0 || !e.loop_) {
        if (e.completions_ == 0 && to >= d) complete();
        return;
    }
    // Counts the cycle ends after `from` up to and including `to`: with d = 2, going from 3 to 6.5
    // gives 3 - 1 = 2, the ends at 4 and 6.
    long cycles = static_cast<long>(std::floor(to / d)) - static_cast<long>(std::floor(from / d));
    for (long k = 0; k < std::min(cycles, kMaxCompletionsPerStep); ++k) complete();
}

void SkeletonAnimationState::advance(Track& t, double delta) {
    TrackEntryPtr cur = t.current;
    if (!cur) return;
    double left = delta;
    if (!cur->started_) {
        if (left < cur->delayLeft_) {
            cur->delayLeft_ -= left;
            return;
        }
        left -= cur->delayLeft_;
        cur->delayLeft_ = 0;
        begin(cur);
    }
    // One long step may pass through several queued entries, each taking the time the one before
    // left over. From 0.8 with a step of 1 and a startAt_ of 1, the current entry plays to 1 and
    // the next receives 0.8.
    while (true) {
        const double from = cur->trackTime_, to = from + left;
        if (!t.queue.empty() && to >= t.queue.front()->startAt_) {
            TrackEntryPtr next = t.queue.front();
            const double at = std::max(next->startAt_, from);
            completeBetween(cur, from, at);
            cur->trackTime_ = at;
            t.queue.pop_front();
            end(cur);
            left = to - at;
            t.current = next;
            begin(next);
            cur = next;
            continue;
        }
        completeBetween(cur, from, to);
        cur->trackTime_ = to;
        return;
    }
}

void SkeletonAnimationState::update(float delta) {
    // Written this way round so that a NaN delta counts as 0 as well as a negative one.
    if (!(delta > 0)) delta = 0;
    for (auto& t : tracks_) advance(t, delta);
}

void SkeletonAnimationState::apply(SkeletonPose& pose) {
    using P = SkeletonTimeline::Property;
    // Timeline targets are plain indices, which fit a pose built from the same data.
    assert(pose.data() == data_);
    for (auto& t : tracks_) {
        if (!t.current || !t.current->started_) continue;
        const SkeletonClip& clip = t.current->clip();
        // The same clip following itself needs no reset, even under a new entry, since it animates
        // the same properties.
        if (t.applied && t.applied != &clip) {
            for (const auto& old : t.applied->timelines) {
                bool kept = std::any_of(clip.timelines.begin(), clip.timelines.end(),
                                        [&](const SkeletonTimeline& n) { return sameTarget(old, n); });
                if (!kept) resetToSetup(old, pose);
            }
        }
        t.applied = &clip;
        const float time = t.current->animationTime();
        for (const auto& tl : clip.timelines) {
            auto v = tl.sample(time);
            if (tl.property == P::Color) {
                pose.slots()[static_cast<std::size_t>(tl.target)].setColor({v[0], v[1], v[2], v[3]});
                continue;
            }
            SkeletonBone& bone = pose.bones()[static_cast<std::size_t>(tl.target)];
            const BoneSetup& setup = bone.setup();
            // Keys are relative to the set-up pose: a set-up rotation of 30 with a key of 15 gives
            // 45, a set-up scale of 2 with a key of 0.5 gives 1. Colours, above, replace the
            // set-up colour instead.
            switch (tl.property) {
                case P::Translate: bone.setLocalPosition(setup.position + Vec2{v[0], v[1]}); break;
                case P::Rotate: bone.setLocalRotation(setup.rotation + v[0]); break;
                case P::Scale: bone.setLocalScale({setup.scale.x * v[0], setup.scale.y * v[1]}); break;
                case P::Color: break;
            }
        }
    }
}

void SkeletonAnimationState::dispatchEvents() {
    if (dispatching_) return;  // the outer dispatch raises what a handler adds
    dispatching_ = true;
    std::size_t i = 0;
    for (; i < events_.size(); ++i) {
        if (i >= kMaxEventsPerDispatch) {
            logError("skeleton " + data_->file() + ": animation event handlers keep starting animations; " +
                     std::to_string(events_.size() - i) + " events dropped");
            break;
        }
        PendingEvent ev = events_[i];  // a handler may grow the list
        SkeletonTrackEntry& e = *ev.entry;
        switch (ev.kind) {
            case EventKind::Start:
                e.onStart.invoke(e);
                onStart.invoke(e);
                break;
            case EventKind::Complete:
                e.onComplete.invoke(e);
                onComplete.invoke(e);
                break;
            case EventKind::End:
                e.onEnd.invoke(e);
                onEnd.invoke(e);
                break;
        }
    }
    // Cleared after the loop, since handlers append to the list being walked; this also discards
    // what the limit cut off.
    events_.clear();
    dispatching_ = false;
}

}  // namespace engine
