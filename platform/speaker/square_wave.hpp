#pragma once

#include <cstdint>
#include <span>

#include "platform/clock/program_time.hpp"
#include "platform/speaker/speaker.hpp"

namespace quatro {

// Renders the speaker's schedule as a square wave, as from a PC speaker, with
// its phase carried across note boundaries so that they do not click.
class SquareWave {
public:
    explicit SquareWave(int sampleRate);
    // Fills `out` with the samples from the renderer's cursor on, then moves the cursor past them.
    void render(const Speaker& speaker, std::span<std::int16_t> out);
    ProgramTime cursor() const;
    void setCursor(ProgramTime t);
    // The output has died away: what follows starts from silence, without a click.
    bool silent() const { return level_ == 0; }

private:
    int sampleRate_;
    std::int64_t sampleIndex_ = 0;  // cursor, in samples
    double phase_ = 0;
    float level_ = 0;  // smoothed output level, to take the edge off starts and stops
};

}  // namespace quatro
