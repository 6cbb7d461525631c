#include "platform/web/sound_queue.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/clock/clock_anchor.hpp"

namespace quatro {

SoundQueue::SoundQueue(int sampleRate, bool speakerFilter)
    : sampleRate_(sampleRate), wave_(sampleRate, speakerFilter) {}

std::optional<SoundQueue::Block> SoundQueue::next(const Speaker& speaker, std::int64_t playerFrame,
                                                  ProgramTime programNow) {
    // How far behind the player's clock the sound of `programNow` will play.
    const auto lag = [&] { return *queuedEnd_ + samplesIn(programNow - wave_.cursor(), sampleRate_) - playerFrame; };
    if (!queuedEnd_ || *queuedEnd_ < playerFrame ||
        std::abs(lag() - samplesIn(delay, sampleRate_)) > samplesIn(allowedLag, sampleRate_)) {
        wave_.setCursor(programNow);
        queuedEnd_ = playerFrame + samplesIn(delay, sampleRate_);
    }
    // The wave reads the schedule a little past what it renders: it stops
    // that much short of the present, which the game may still add to.
    const ProgramTime due = programNow - wave_.lookahead() - wave_.cursor();
    if (due < shortestBlock) return std::nullopt;
    Block block{*queuedEnd_, std::vector<std::int16_t>(static_cast<std::size_t>(samplesIn(due, sampleRate_)))};
    wave_.render(speaker, block.samples);
    *queuedEnd_ += std::ssize(block.samples);
    if (std::all_of(block.samples.begin(), block.samples.end(), [](std::int16_t sample) { return sample == 0; })) {
        return std::nullopt;
    }
    return block;
}

}  // namespace quatro
