/*
 * Appends one text entry per call to a single shared list and plays nothing.
 */
#include "levelflow/standins/audio_standin.h"

namespace standin {

std::vector<std::string>& audioCalls() {
    // Built on first use, so it is ready even for a call made while other statics are being
    // initialised.
    static std::vector<std::string> calls;
    return calls;
}

void PlayEffect(const std::string& clip, float) {
    audioCalls().push_back("effect:" + clip);
}

void StopSound() {
    audioCalls().push_back("stop");
}

void InitSound() {
    audioCalls().push_back("init");
}

void Haptic(HapticType type) {
    audioCalls().push_back(type == HapticType::SoftImpact ? "haptic:SoftImpact" : "haptic:Failure");
}

}  // namespace standin
