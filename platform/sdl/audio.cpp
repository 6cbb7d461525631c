#include "platform/sdl/audio.hpp"

#include <cstdint>
#include <iostream>

#include "platform/sdl/quiet_standard_error.hpp"

namespace quatro {

namespace {

constexpr int audioRate = 44100;
constexpr Uint16 audioSamples = 1024;

}  // namespace

AudioOutput::AudioOutput(const Speaker& speaker, const ClockAnchor& clock) : clock_(clock) {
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
    feed_.emplace(speaker, obtained.freq);  // before the device starts calling back
    keepUp();
}

AudioOutput::~AudioOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void AudioOutput::keepUp() {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    const bool play = feed_->shouldPlay(clock_.programFor(hostNow()));
    SDL_UnlockAudioDevice(device_);
    if (play != playing_) SDL_PauseAudioDevice(device_, play ? 0 : 1);
    playing_ = play;
}

void AudioOutput::fill(void* self, Uint8* stream, int length) {
    auto& output = *static_cast<AudioOutput*>(self);
    output.feed_->fill({reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / sizeof(std::int16_t)},
                       output.clock_.programFor(hostNow()));
}

}  // namespace quatro
