#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/computer_player.hpp"
#include "platform/random/random.hpp"

namespace quatro {

// A host on its own clock: each evaluation step moves the clock on by
// `stepSeconds`. Random numbers come from `fractions` while it lasts, then
// from the platform's own generator, as the game draws them. Keys are handed
// out one per poll.
class FakeThinkingHost : public ThinkingHost {
public:
    struct Print {
        int column = 0;  // of the message line
        std::string text;
    };

    double clock = 0;
    double stepSeconds = 0;
    std::deque<double> fractions;
    RandomGenerator generator;
    std::deque<std::string> keys;
    std::vector<double> seeds;
    std::vector<Print> prints;
    int steps = 0;
    int polls = 0;

    void printOnMessageLine(int column, std::string_view text) override {
        prints.push_back({column, std::string(text)});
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
};

}  // namespace quatro
