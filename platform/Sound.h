#pragma once

#include "platform/NestedSeam.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Plays a WAV file (path in Windows-1252) in the background and returns at once; a sound still playing is
// cut off. False when the file is not a regular, readable WAV file of a sane size or no audio device opens.
bool PlaySoundFile(std::string_view ansiPath);

// Test seam: while an instance lives, sounds are recorded instead of played, and PlaySoundFile returns
// the answer set here.
class SoundRecorder : public NestedSeam<SoundRecorder> {
public:
    const std::vector<std::string>& Played() const { return played_; }
    void SetAnswer(bool answer) { answer_ = answer; }

    bool Record(std::string_view ansiPath);

private:
    std::vector<std::string> played_;
    bool answer_ = true;
};

} // namespace platform
