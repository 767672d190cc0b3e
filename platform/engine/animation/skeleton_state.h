#pragma once
// Which animations a skeleton plays, on numbered tracks (the game uses track
// 0; higher tracks are applied over lower ones). Each track has a current
// entry and a queue:
//   setAnimation  replaces the current entry (and empties the queue) now;
//   addAnimation  queues an entry that begins `delay` seconds after the one
//                 before it completes: a non-looping entry at its end, a
//                 looping one at the end of the loop cycle it is in when the
//                 new entry is queued (or of its first cycle, if it is itself
//                 still queued). On an empty track it begins after `delay`.
// Time that runs past the moment an entry hands over carries into the next.
//
// Events are collected while the state advances and raised by
// dispatchEvents(), after the skeleton is posed, in the order they happened:
//   start     the entry began playing;
//   complete  it reached the end of its animation (each cycle when looping);
//   end       it left its track (replaced, cleared or handed over), raised
//             once for every entry, started or not.
// When an entry takes over a track, properties the previous entry animated
// but the new one does not return to their set-up values.

#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/core/event.h"
#include "platform/engine/animation/skeleton_data.h"
#include "platform/engine/animation/skeleton_pose.h"

namespace engine {

inline constexpr int kSkeletonTracks = 8;

class SkeletonTrackEntry {
public:
    SkeletonTrackEntry(const SkeletonClip& clip, int track, bool loop, float delay)
        : clip_(&clip), track_(track), loop_(loop), delay_(delay) {}

    const SkeletonClip& clip() const { return *clip_; }
    const std::string& animationName() const { return clip_->name; }
    int track() const { return track_; }
    bool loop() const { return loop_; }
    float delay() const { return delay_; }
    // Seconds played since it began (0 until then).
    float trackTime() const { return static_cast<float>(trackTime_); }
    // The time within the animation that is shown: wrapped when looping, held
    // at the end otherwise.
    float animationTime() const;
    bool isStarted() const { return started_; }
    // Completed at least once.
    bool isComplete() const { return completions_ > 0; }
    int completions() const { return completions_; }
    // Left its track; it will never play again.
    bool isEnded() const { return ended_; }

    Event<SkeletonTrackEntry&> onStart;
    Event<SkeletonTrackEntry&> onComplete;
    Event<SkeletonTrackEntry&> onEnd;

private:
    friend class SkeletonAnimationState;
    const SkeletonClip* clip_;
    int track_;
    bool loop_;
    float delay_;
    double trackTime_ = 0;
    double delayLeft_ = 0;  // only for an entry queued on an empty track
    double startAt_ = 0;    // queued: the previous entry's track time at which it begins
    int completions_ = 0;
    bool started_ = false;
    bool ended_ = false;
};

// Shared with the caller; stays readable after the entry has ended.
using TrackEntryPtr = std::shared_ptr<SkeletonTrackEntry>;

class SkeletonAnimationState {
public:
    explicit SkeletonAnimationState(std::shared_ptr<const SkeletonData> data);

    const std::shared_ptr<const SkeletonData>& data() const { return data_; }

    // Null (with a logged error) for an unknown animation or track.
    TrackEntryPtr setAnimation(int track, std::string_view name, bool loop);
    // `delay` in seconds; a negative delay counts as 0.
    TrackEntryPtr addAnimation(int track, std::string_view name, bool loop, float delay);
    // Ends every entry; the pose is left as it is.
    void clearTracks();
    void clearTrack(int track);

    // The entry playing (or waiting out its delay) on `track`, or null.
    TrackEntryPtr current(int track) const;
    // Entries queued behind the current one, in order.
    std::vector<TrackEntryPtr> queued(int track) const;

    // Advances every track by `delta` seconds (already scaled).
    void update(float delta);
    // Writes the current entries' values into the pose's local values.
    void apply(SkeletonPose& pose);
    // Raises the events collected since the last call; handlers may change
    // the state (the changes show from the next update).
    void dispatchEvents();

    // Raised for every entry, after the entry's own event.
    Event<SkeletonTrackEntry&> onStart;
    Event<SkeletonTrackEntry&> onComplete;
    Event<SkeletonTrackEntry&> onEnd;

private:
    enum class EventKind { Start, Complete, End };
    struct PendingEvent {
        EventKind kind;
        TrackEntryPtr entry;
    };
    struct Track {
        TrackEntryPtr current;
        std::deque<TrackEntryPtr> queue;
        const SkeletonClip* applied = nullptr;  // last clip written to the pose
    };

    TrackEntryPtr makeEntry(int track, std::string_view name, bool loop, float delay, const char* call);
    void begin(const TrackEntryPtr& entry);
    void end(const TrackEntryPtr& entry);
    void completeBetween(const TrackEntryPtr& entry, double from, double to);
    void advance(Track& track, double delta);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    std::vector<PendingEvent> events_;
    bool dispatching_ = false;
};

}  // namespace engine
