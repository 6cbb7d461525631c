#pragma once

#include <bit>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/computer_player.hpp"

namespace quatro {

// The generator rule of the platform, written out here so that the engine's
// tests stand alone: a 24-bit linear congruential generator whose reseed
// keeps the low byte of the state, so the same seed twice does not repeat.
class RuleRandom {
public:
    explicit RuleRandom(std::uint32_t state = 0x50000) : state_(state) {}

    double next() {
        state_ = step(state_);
        return static_cast<double>(state_) / 16777216.0;
    }

    void seed(double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        const auto folded = static_cast<std::uint32_t>((bits ^ (bits >> 16) ^ (bits >> 32) ^ (bits >> 48)) & 0xFFFF);
        state_ = (step(state_ & 0xFF) + folded * 0x43FD00u) & 0xFFFFFF;
    }

private:
    static std::uint32_t step(std::uint32_t s) { return (s * 214013u + 2531011u) & 0xFFFFFF; }
    std::uint32_t state_;
};

// A host on its own clock: each evaluation step moves the clock on by
// `stepSeconds`. Random numbers come from `fractions` while it lasts, then
// from the generator rule. Keys are handed out one per poll.
class FakeThinkingHost : public ThinkingHost {
public:
    struct Print {
        int row = 0, column = 0;
        std::string text;
        bool lineEnd = false;
    };

    double clock = 0;
    double stepSeconds = 0;
    std::deque<double> fractions;
    RuleRandom generator;
    std::deque<std::string> keys;
    std::vector<double> seeds;
    std::vector<Print> prints;
    int steps = 0;
    int polls = 0;

    void locateCursor(int row, int column) override {
        cursorRow_ = row;
        cursorColumn_ = column;
    }
    void printText(std::string_view text, bool lineEnd) override {
        prints.push_back({cursorRow_, cursorColumn_, std::string(text), lineEnd});
    }
    void seedRandom(double seed) override {
        seeds.push_back(seed);
        generator.seed(seed);
    }
    double clockSeconds() override { return clock; }
    double randomFraction() override {
        if (fractions.empty()) return generator.next();
        const double value = fractions.front();
        fractions.pop_front();
        return value;
    }
    std::string pollKey() override {
        ++polls;
        if (keys.empty()) return "";
        std::string key = keys.front();
        keys.pop_front();
        return key;
    }
    void evaluationStep() override {
        ++steps;
        clock += stepSeconds;
    }

private:
    int cursorRow_ = 0;
    int cursorColumn_ = 0;
};

}  // namespace quatro
