#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/speaker/speaker.hpp"
#include "platform/speaker/square_wave.hpp"

namespace quatro {
namespace {

constexpr int rate = 44100;

// Seconds of the speaker's wave rendered in the audio device's buffers of
// 1024 samples; the rate is the samples rendered a second.
void renderSeconds(benchmark::State& state, const Speaker& speaker, bool filter) {
    SquareWave wave(rate, filter);
    std::vector<std::int16_t> buffer(1024);
    for (auto _ : state) {
        wave.setCursor(0);
        for (int i = 0; i < rate / 1024; ++i) {
            wave.render(speaker, buffer);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * (rate / 1024) * 1024);
}

// The title theme's opening, legato in octaves 2 and 3, as the title plays it.
void playTheme(Speaker& speaker) {
    speaker.playMusic("MBT200MLL8O2F.A16O3CFAGFDO2BO3CP4", 0, [](ProgramTime until) { return until; });
}

// The highest note the game plays, a closing tune's E of octave 5: the most edges a second.
void playHighestNote(Speaker& speaker) { speaker.playTone(2637, 18.2, 0); }

void BM_SquareWaveTheme(benchmark::State& state) {
    Speaker speaker;
    playTheme(speaker);
    renderSeconds(state, speaker, false);
}

void BM_SquareWaveHighestNote(benchmark::State& state) {
    Speaker speaker;
    playHighestNote(speaker);
    renderSeconds(state, speaker, false);
}

void BM_SquareWaveThemeSpeakerFilter(benchmark::State& state) {
    Speaker speaker;
    playTheme(speaker);
    renderSeconds(state, speaker, true);
}

BENCHMARK(BM_SquareWaveTheme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SquareWaveHighestNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SquareWaveThemeSpeakerFilter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quatro
