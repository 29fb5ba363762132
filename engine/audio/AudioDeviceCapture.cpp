/*
 * Mixes frames on demand, with Advance turning elapsed time into whole frames for Pull.
 */
#include <cmath>

#include "engine/audio/AudioDevice.h"

namespace engine {

std::vector<float> CaptureAudioDevice::Pull(size_t frames) {
    std::vector<float> block(2 * frames);
    if (frames > 0) mixer.Mix(block.data(), frames);
    if (recording) recorded.insert(recorded.end(), block.begin(), block.end());
    return block;
}

void CaptureAudioDevice::Advance(double seconds) {
    if (seconds <= 0) return;
    // At 44100 Hz, 0.0001 s is 4.41 frames: 4 are pulled and 0.41 carries over, so short steps do
    // not lose time.
    const double exact = seconds * mixer.OutputRate() + remainder;
    const double whole = std::floor(exact);
    remainder = exact - whole;
    Pull(static_cast<size_t>(whole));
}

}  // namespace engine
