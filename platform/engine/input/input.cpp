/*
 * Turns raw events into per-frame pointer and key state. Backends post into a queue; update()
 * clears last frame's edges, pumps the backends, applies the queue in order and then raises
 * `updated`. apply() and applyPointer() drop events that change nothing they track, and record the
 * rest in frameEvents_. ScriptedInput is a backend that feeds the same queue from a schedule keyed
 * by frame.
 */
#include "platform/engine/input/input.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/engine/core/engine.h"

namespace engine {

// ---------------------------------------------------------------- key names

namespace {

// Indexed by the numeric value of Key, so the order must match the enum: Key::A is 10 and entry 10
// is "a". A key added to the enum needs its name at the same place here.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "unknown", "escape", "return", "space", "backspace", "tab", "left", "right", "up", "down",
    "a",       "b",      "c",      "d",     "e",         "f",   "g",    "h",     "i",  "j",
    "k",       "l",      "m",      "n",     "o",         "p",   "q",    "r",     "s",  "t",
    "u",       "v",      "w",      "x",     "y",         "z",   "0",    "1",     "2",  "3",
    "4",       "5",      "6",      "7",     "8",         "9"};

// Guards every index into keys_. Unknown and Count are both rejected, as is any value outside
// them.
bool validKey(Key key) {
    return key > Key::Unknown && key < Key::Count;
}

}  // namespace

// A negative key becomes a huge unsigned index, so it falls back to "unknown" like one past the
// end.
std::string_view keyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : kKeyNames[0];
}

std::optional<Key> keyFromName(std::string_view name) {
    std::string lower(name);
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // Starts at 1, so the text "unknown" gives nothing rather than Key::Unknown.
    for (std::size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == lower) return static_cast<Key>(i);
    return std::nullopt;
}

// ---------------------------------------------------------------- ScriptedInput

void ScriptedInput::push(std::int64_t frame, InputEvent event) {
    // A multimap inserts equal keys after the ones present, so push order holds.
    queue_.emplace(frame, event);
}

void ScriptedInput::tap(std::int64_t frame, Vec2 at, int finger) {
    push(frame, InputEvent::pointerDown(at, finger));
    push(frame, InputEvent::pointerUp(at, finger));
}

void ScriptedInput::drag(std::int64_t frame, Vec2 from, Vec2 to, int frames, int finger) {
    // A count of zero or less becomes 1, which also keeps the division below valid. With frames =
    // 4 and x going from 0 to 100, the moves land on 25, 50, 75 and 100 in frames +1 to +4.
    frames = std::max(1, frames);
    push(frame, InputEvent::pointerDown(from, finger));
    for (int i = 1; i <= frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(frames);
        push(frame + i, InputEvent::pointerMove(Vec2::lerp(from, to, t), finger));
    }
    // Pushed after the last move, which shares its frame, so the pointer arrives before it lifts.
    push(frame + frames, InputEvent::pointerUp(to, finger));
}

void ScriptedInput::keyPress(std::int64_t frame, Key key) {
    push(frame, InputEvent::keyDown(key));
    push(frame, InputEvent::keyUp(key));
}

void ScriptedInput::pump(Input& input, std::int64_t frame) {
    // Takes everything scheduled at or before `frame`, late events included. With events at 3, 5,
    // 5 and 8, pumping frame 5 delivers the first three and leaves the last.
    auto end = queue_.upper_bound(frame);
    for (auto it = queue_.begin(); it != end; ++it) input.post(it->second);
    queue_.erase(queue_.begin(), end);
}

// ---------------------------------------------------------------- Input

Input& Input::install(Engine& engine) {
    if (Input* existing = engine.service<Input>()) return *existing;
    auto input = std::make_shared<Input>();
    engine.setService<Input>(input);
    std::weak_ptr<Input> weak = input;
    engine.addHook(FramePhase::Input, [weak, &engine] {
        if (auto in = weak.lock()) in->update(engine.frameCount());
    });
    return *input;
}

void Input::addBackend(std::shared_ptr<InputBackend> backend) {
    if (backend) backends_.push_back(std::move(backend));
}

void Input::removeBackend(const InputBackend* backend) {
    std::erase_if(backends_, [backend](const auto& b) { return b.get() == backend; });
}

void Input::post(const InputEvent& event) {
    queue_.push_back(event);
}

std::uint8_t Input::flags(Key key) const {
    return validKey(key) ? keys_[static_cast<std::size_t>(key)] : 0;
}

void Input::update(std::int64_t frame) {
    wentDown_ = wentUp_ = false;
    delta_ = {};
    frameEvents_.clear();
    // Keeps the held bit and drops both edge bits: a key pressed last frame goes from 3 to 1.
    for (auto& k : keys_) k &= kHeld;

    // A backend may add or remove backends while pumping.
    auto backends = backends_;
    // The copy also shares ownership, so a backend removed during this loop stays alive and is
    // still pumped this frame; one added is first pumped at the next update.
    for (auto& b : backends) b->pump(*this, frame);

    // Events posted from here on (by `updated` subscribers) wait for the next frame.
    std::vector<InputEvent> batch;
    batch.swap(queue_);
    for (const InputEvent& e : batch) apply(e);
    updated.invoke();
}

void Input::apply(const InputEvent& e) {
    if (e.isPointer()) {
        applyPointer(e);
        return;
    }
    if (!validKey(e.key)) return;
    auto& k = keys_[static_cast<std::size_t>(e.key)];
    if (e.type == InputEventType::KeyDown) {
        if (k & kHeld) return;  // auto-repeat
        k |= kHeld | kWentDown;
    } else {
        if (!(k & kHeld)) return;  // a release we never saw pressed (focus came back mid-press)
        // The went-down bit survives, so a press and release in one frame go 0, 3, 6: both edges
        // are set and the key is not held.
        k = static_cast<std::uint8_t>((k & ~kHeld) | kWentUp);
    }
    frameEvents_.push_back(e);
}

void Input::applyPointer(const InputEvent& e) {
    // The iterator is valid only until ignoredFingers_ changes. The push_back below may invalidate
    // it, so that path returns at once.
    auto ignored = std::find(ignoredFingers_.begin(), ignoredFingers_.end(), e.finger);
    const bool isIgnored = ignored != ignoredFingers_.end();
    switch (e.type) {
        case InputEventType::PointerDown:
            if (primaryFinger_) {
                // A second finger, or a repeated down of the primary one: neither counts.
                if (e.finger != *primaryFinger_ && !isIgnored) ignoredFingers_.push_back(e.finger);
                return;
            }
            // An ignored finger landing again on a free screen means its lift was
            // lost; it may lead now.
            if (isIgnored) ignoredFingers_.erase(ignored);
            primaryFinger_ = e.finger;
            held_ = true;
            wentDown_ = true;
            // Position is set without adding to delta_, unlike in a move or a lift.
            position_ = e.position;
            pressPosition_ = e.position;
            break;
        case InputEventType::PointerMove:
            // While a finger is primary only its moves count; on a free screen, any finger not on
            // the ignored list may move the pointer.
            if (primaryFinger_ ? e.finger != *primaryFinger_ : isIgnored) return;
            delta_ += e.position - position_;
            position_ = e.position;
            break;
        case InputEventType::PointerUp:
            if (!primaryFinger_ || e.finger != *primaryFinger_) {
                if (isIgnored) ignoredFingers_.erase(ignored);
                return;
            }
            // A lift can carry a new position: from x = 100 to a lift at 110 adds 10 to the
            // frame's travel.
            delta_ += e.position - position_;
            position_ = e.position;
            // Frees the screen, but fingers still down stay on the ignored list, so none of them
            // takes over the pointer mid-touch.
            primaryFinger_.reset();
            held_ = false;
            wentUp_ = true;
            break;
        default:
            return;
    }
    frameEvents_.push_back(e);
}

}  // namespace engine
