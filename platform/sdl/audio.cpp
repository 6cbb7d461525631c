/*
 * Plays the speaker through an SDL device whose callback pulls samples from a feed on SDL's audio
 * thread, while keepUp opens and closes the device as sound comes and goes. The first successful
 * open creates the feed, which outlives later closes; without one, keepUp does nothing. Since both
 * sides use the feed, keepUp locks an open device before asking it anything.
 */
#include "platform/sdl/audio.hpp"

#include <cstdint>
#include <iostream>

#include "platform/host/quiet_standard_error.hpp"

namespace quatro {

namespace {

// At 44100 Hz, a buffer of 1024 samples lasts about 23 ms.
constexpr Uint16 audioSamples = 1024;

}  // namespace

AudioOutput::AudioOutput(const Speaker& speaker, const ClockAnchor& clock, const Volume& volume, bool speakerFilter)
    : speaker_(speaker), clock_(clock), volume_(volume), speakerFilter_(speakerFilter) {}

void AudioOutput::start() {
    bool opened = false;
    {
        const QuietStandardError quiet;
        opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && open();
    }
    if (!opened) std::cerr << "quatro: no audio device (" << SDL_GetError() << "); playing silently\n";
}

AudioOutput::~AudioOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

bool AudioOutput::open() {
    SDL_AudioSpec wanted{};
    wanted.freq = rate_;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = audioSamples;
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The first time at the device's own rate; again at the same one.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, feed_ ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return false;
    if (!feed_) {
        rate_ = obtained.freq;
        feed_.emplace(speaker_, rate_, speakerFilter_);  // before the device starts calling back
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::hold(bool held) {
    if (held == held_) return;
    held_ = held;
    // A closed device stays closed here; after the hold, keepUp reopens it if sound is due.
    if (device_ != 0) SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

void AudioOutput::keepUp() {
    if (!feed_ || held_) return;  // no device at all, or held
    const ProgramTime now = clock_.programFor(hostNow());
    if (device_ == 0) {
        if (!feed_->shouldPlay(now)) return;
        const QuietStandardError quiet;
        if (open()) return;
        std::cerr << "quatro: the audio device is gone (" << SDL_GetError() << "); playing silently\n";
        // Without a feed later calls return at the top, so the message is not repeated and no
        // reopening is tried.
        feed_.reset();
        return;
    }
    SDL_LockAudioDevice(device_);
    const bool play = feed_->shouldPlay(now);
    SDL_UnlockAudioDevice(device_);
    if (!play) {
        // Closed only after unlocking: closing waits for the callback thread, which may itself be
        // waiting for that lock.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
}

void AudioOutput::fill(void* self, Uint8* stream, int length) {
    auto& output = *static_cast<AudioOutput*>(self);
    // The length is in bytes: 2048 bytes hold 1024 mono samples.
    const std::span<std::int16_t> out{reinterpret_cast<std::int16_t*>(stream),
                                      static_cast<std::size_t>(length) / sizeof(std::int16_t)};
    output.feed_->fill(out, output.clock_.programFor(hostNow()));
    output.volume_.apply(out);
}

}  // namespace quatro
