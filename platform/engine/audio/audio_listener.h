#pragma once
// The global volume every sound is heard at (1 full, 0 silent), as the
// settings' sound switch sets it. It belongs to the current engine's audio
// device; call only while an engine exists.

namespace engine {

class AudioListener {
  public:
    static float volume();
    // Clamped to 0..1; applies at once to everything playing.
    static void setVolume(float volume);
};

}  // namespace engine
