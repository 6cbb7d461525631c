#include "platform/sdl/audio.hpp"

#include <cstdlib>
#include <iostream>

#include "platform/sdl/quiet_standard_error.hpp"

namespace quatro {

namespace {

constexpr int audioRate = 44100;
constexpr Uint16 audioSamples = 1024;

}  // namespace

AudioOutput::AudioOutput(const Speaker& speaker, const ClockAnchor& clock) : speaker_(speaker), clock_(clock) {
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
    if (std::abs(wave_->cursor() - programNow) > allowedLag) wave_->setCursor(programNow);
    wave_->render(speaker_, out);
}

}  // namespace quatro
