#include "platform/sdl/audio.hpp"

#include <cstdlib>
#include <iostream>

#include "platform/sdl/quiet_standard_error.hpp"

namespace quatro {

namespace {

// How far the audio may drift from the program clock before it is set back on it.
constexpr ProgramTime allowedDrift = milliseconds(100);
constexpr int audioRate = 44100;
constexpr Uint16 audioSamples = 1024;

}  // namespace

void Volume::apply(std::span<std::int16_t> samples) const {
    const int percent = muted_ ? 0 : percent_;
    if (percent == 100) return;
    for (std::int16_t& sample : samples) sample = static_cast<std::int16_t>(sample * percent / 100);
}

AudioOutput::AudioOutput(const Speaker& speaker, const ClockAnchor& clock, const Volume& volume)
    : speaker_(speaker), clock_(clock), volume_(volume) {
    SDL_AudioSpec wanted{};
    wanted.freq = audioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = audioSamples;
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    {
        const QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        }
    }
    if (device_ == 0) {
        std::cerr << "quatro: no audio device (" << SDL_GetError() << "); playing silently\n";
        return;
    }
    wave_.emplace(obtained.freq);  // before the device starts calling back
    SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void AudioOutput::fill(void* self, Uint8* stream, int length) {
    static_cast<AudioOutput*>(self)->render(
        {reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / sizeof(std::int16_t)});
}

void AudioOutput::render(std::span<std::int16_t> out) {
    const ProgramTime programNow = clock_.programFor(hostNow());
    if (std::abs(wave_->cursor() - programNow) > allowedDrift) wave_->setCursor(programNow);
    wave_->render(speaker_, out);
    volume_.apply(out);
}

}  // namespace quatro
