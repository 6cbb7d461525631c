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
        int column = 0;  // of the message line
        std::string text;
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

    void printOnMessageLine(int column, std::string_view text) override { prints.push_back({column, std::string(text)}); }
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
};

}  // namespace quatro
