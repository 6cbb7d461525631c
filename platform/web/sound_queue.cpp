#include "platform/web/sound_queue.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/clock/clock_anchor.hpp"

namespace quatro {

SoundQueue::SoundQueue(int sampleRate, bool speakerFilter)
    : sampleRate_(sampleRate), wave_(sampleRate, speakerFilter) {}

namespace {

// The first moment from `from` on, before `to`, at which the speaker sounds; else `to`.
ProgramTime firstSound(const Speaker& speaker, ProgramTime from, ProgramTime to) {
    for (const ToneSpan& span : speaker.spans(from, to)) {
        if (span.frequencyHz != 0) return std::max(from, span.start);
    }
    return to;
}

}  // namespace

std::int64_t SoundQueue::startAgainAt(std::int64_t playerFrame) const {
    return std::max(playerFrame + samplesIn(delay, sampleRate_), soundEnd_);
}

bool SoundQueue::shouldPlay(const Speaker& speaker, ProgramTime programNow, std::int64_t playerFrame) {
    const bool rested = !rest_.playing();
    const ProgramTime left = wave_.cursor();
    if (rest_.shouldPlay(speaker, wave_, programNow)) {
        if (rested) {
            // From the sound that wakes it, however long the player takes to run.
            wave_.setCursor(firstSound(speaker, left, programNow));
            queuedEnd_.reset();
        }
        playing_ = true;
    } else {
        // Until the player's own clock has played what it was given, and the while after.
        playing_ = playerFrame >= 0 && playerFrame < soundEnd_ + samplesIn(OutputRest::restAfter, sampleRate_);
    }
    return playing_;
}

std::optional<SoundQueue::Block> SoundQueue::next(const Speaker& speaker, std::int64_t playerFrame,
                                                  ProgramTime programNow) {
    if (!queuedEnd_ || *queuedEnd_ < playerFrame) queuedEnd_ = startAgainAt(playerFrame);
    // How far behind the player's clock the sound of `programNow` will play.
    const ProgramTime backlog = programNow - wave_.cursor();
    const std::int64_t lag = *queuedEnd_ + samplesIn(backlog, sampleRate_) - playerFrame;
    const bool silent = wave_.silent() && firstSound(speaker, wave_.cursor(), programNow) == programNow;
    if (backlog > longestBacklog ||
        (std::abs(lag - samplesIn(delay, sampleRate_)) > samplesIn(allowedLag, sampleRate_) && silent)) {
        wave_.setCursor(programNow);
        queuedEnd_ = startAgainAt(playerFrame);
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
    soundEnd_ = *queuedEnd_;
    return block;
}

}  // namespace quatro
