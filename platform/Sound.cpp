/*
 * Plays WAV files by loading them whole and queueing the samples on a single SDL output device.
 * PlaySoundFile first offers the path to an installed recorder, then converts it to UTF-8, checks
 * the file and hands the decoded samples to the shared SoundOutput. That object starts the audio
 * subsystem on first use and keeps its device open for later sounds of the same format.
 */
#include "platform/Sound.h"

#include "platform/Charset.h"

#include <SDL.h>

#include <sys/stat.h>

namespace platform {

namespace {

// Alarm sounds are short; a larger file is refused rather than read into memory.
constexpr off_t kLargestSoundFile = 32 * 1024 * 1024;

bool IsPlayableFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
           status.st_size <= kLargestSoundFile;
}

// One output device, opened for the format of the last sound and kept until a sound of another format.
class SoundOutput {
public:
    ~SoundOutput() {
        Close();
        if (initialised_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool Play(const SDL_AudioSpec& format, const Uint8* samples, Uint32 length) {
        if (!Initialise()) {
            return false;
        }
        // A failed open leaves the device at 0, so the next call tries again even for the same
        // format.
        if (device_ == 0 || !SameFormat(format)) {
            Close();
            device_ = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
            format_ = format;
        }
        if (device_ == 0) {
            return false;
        }
        // Drops what is still queued of the previous sound; otherwise the new one would wait
        // behind it.
        SDL_ClearQueuedAudio(device_);
        if (SDL_QueueAudio(device_, samples, length) != 0) {
            return false;
        }
        // SDL opens a device paused, so a new one stays silent until this call.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

private:
    bool Initialise() {
        if (!initialised_) {
            initialised_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        }
        return initialised_;
    }
    bool SameFormat(const SDL_AudioSpec& format) const {
        return format.freq == format_.freq && format.format == format_.format &&
               format.channels == format_.channels;
    }
    void Close() {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
    }

    bool initialised_ = false;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec format_{};
};

SoundOutput& Output() {
    static SoundOutput output;
    return output;
}

} // namespace

bool PlaySoundFile(std::string_view ansiPath) {
    if (SoundRecorder* recorder = SoundRecorder::Installed()) {
        return recorder->Record(ansiPath);
    }
    const std::string path = Cp1252ToUtf8(ansiPath);
    if (!IsPlayableFile(path)) {
        return false;
    }
    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &format, &samples, &length) == nullptr) {
        return false;
    }
    // Without a callback the device takes queued data, which SDL_QueueAudio in Play needs.
    format.callback = nullptr;
    const bool playing = Output().Play(format, samples, length);
    // SDL_QueueAudio has copied the samples, so they can go while the sound plays.
    SDL_FreeWAV(samples);
    return playing;
}

bool SoundRecorder::Record(std::string_view ansiPath) {
    played_.emplace_back(ansiPath);
    return answer_;
}

} // namespace platform
