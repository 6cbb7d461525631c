#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock/program_time.hpp"
#include "platform/display/display.hpp"
#include "platform/keyboard/keyboard.hpp"
#include "platform/machine/backend.hpp"
#include "platform/random/random.hpp"
#include "platform/speaker/speaker.hpp"
#include "platform/touch/touch.hpp"

namespace quatro {

// Everything the game reaches of the machine: display, keyboard, speaker,
// clock and random numbers, under the names the game uses. Each operation
// that cost visible time on the original machine advances the clock of work
// (see pace.hpp); every wait goes through the backend's one wait.
class Machine {
public:
    struct Options {
        double startTimeOfDay = 0;  // seconds since midnight at program time 0
        double speed = 1;           // costs, and the lengths of sounds, are divided by this
        // Where pictures are looked for after the current directory.
        std::vector<std::filesystem::path> pictureDirectories;
    };

    Machine(Backend& backend, Options options);

    // --- display
    void setScreenMode(int mode);
    void clearScreen();
    void locateCursor(int row, int column);
    void printText(std::string_view text, bool lineEnd);
    void printNumber(double value, bool lineEnd);
    int cursorRow() const;
    int cursorColumn() const;
    void setPixel(double x, double y);
    void resetPixel(double x, double y);
    void drawMacro(std::string_view commands);
    void floodFill(double x, double y, int colour, int border);
    void floodFill(double x, double y, int colour);  // border: the fill colour
    void floodFillTile(double x, double y, std::string_view tile);
    void drawCircle(double x, double y, double radius);
    int readPixel(double x, double y);
    BlockImage captureBlock(double x1, double y1, double x2, double y2);
    void placeBlock(double x, double y, const BlockImage& image);
    // Looks in the current directory, then in each picture directory. Throws
    // PictureError naming the file when none holds a good picture.
    void loadScreenImage(std::string_view name);

    // --- keyboard
    std::string pollKey();  // "" when no key is waiting; never waits
    std::string waitKey();  // waits for one key

    // --- touch and pad
    // What the screen at hand takes, offered to a finger or a pad until the
    // screen is cleared or its mode set. A screen sets them again before it
    // waits once more after a key: until then its places take no tap.
    void setTargets(Targets targets);

    // --- speaker
    void playMusic(std::string_view macro);
    int queuedNotes() const;
    void playTone(double frequencyHz, double durationTicks);
    void beep();

    // --- clock and random
    double clockSeconds() const;  // seconds since midnight, in PC timer ticks
    double randomFraction();
    void seedRandom(double seed);

    // --- pace
    void pauseCount(int counts);  // an empty counting loop of that many counts
    void evaluationStep();        // one step of the computer player's thinking

    // --- for backends and tests
    Display& display() { return display_; }
    const Display& display() const { return display_; }
    Keyboard& keyboard() { return keyboard_; }
    Touch& touch() { return touch_; }
    const Touch& touch() const { return touch_; }
    Speaker& speaker() { return speaker_; }
    const Speaker& speaker() const { return speaker_; }
    ProgramTime now() const { return now_; }
    // A key from the backend; a full buffer drops it with a short beep.
    // Returns whether the key reached the buffer.
    bool typeKey(std::string key);
    // Keys one after another, as typeKey does; returns those that reached the buffer.
    std::vector<std::string> typeKeys(std::vector<std::string> keys);

private:
    std::filesystem::path findPicture(std::string_view name) const;
    // What a loop may change or steer by between two polls: the clock of
    // work, the screen, the sound, the random numbers, readings of the clock.
    struct Activity {
        ProgramTime now = 0;
        std::uint64_t screenChanges = 0;
        ProgramTime soundScheduled = 0;
        std::uint32_t randomState = 0;
        std::uint64_t clockReadings = 0;
        bool operator==(const Activity&) const = default;
    };
    Activity activity() const;
    ProgramTime scaled(ProgramTime cost) const;  // at the run's speed
    void spend(ProgramTime cost);                // advance the clock of work, then let the backend pace it
    void waitUntil(ProgramTime until);           // let time pass (music, tones)

    Backend& backend_;
    Options options_;
    Display display_;
    Keyboard keyboard_;
    Touch touch_;
    Speaker speaker_;
    RandomGenerator random_;
    ProgramTime now_ = 0;
    mutable std::uint64_t clockReadings_ = 0;
    std::optional<Activity> afterEmptyPoll_;  // as the last poll that found no key left the machine
};

}  // namespace quatro
