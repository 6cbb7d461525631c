#include "platform/machine/machine.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/clock/pace.hpp"
#include "platform/display/picture_file.hpp"

namespace quatro {

namespace {

// The PC's timer interrupt: 1193182 Hz divided by 65536.
constexpr double timerTicksPerSecond = 1193182.0 / 65536.0;
constexpr double secondsPerDay = 86400.0;

ProgramTime fillCost(int painted) { return cost::fill + cost::fillPerPixel * painted; }

// The first of the polls, each `poll` long from `start`, that begins no
// earlier than `reached`.
ProgramTime firstPollFrom(ProgramTime start, ProgramTime reached, ProgramTime poll) {
    return start + (std::max(reached, start) - start + poll - 1) / poll * poll;
}

}  // namespace

Machine::Machine(Backend& backend, Options options)
    : backend_(backend), options_(std::move(options)), speaker_(options_.speed) {}

// --- display

// The targets lay on the picture that goes.
void Machine::setScreenMode(int mode) {
    display_.setScreenMode(mode);
    touch_.clear();
}

void Machine::clearScreen() {
    display_.clearScreen();
    touch_.clear();
}

void Machine::locateCursor(int row, int column) { display_.locateCursor(row, column); }
void Machine::printText(std::string_view text, bool lineEnd) { display_.printText(text, lineEnd); }
void Machine::printNumber(double value, bool lineEnd) { display_.printNumber(value, lineEnd); }
int Machine::cursorRow() const { return display_.cursorRow(); }
int Machine::cursorColumn() const { return display_.cursorColumn(); }
void Machine::setPixel(double x, double y) { display_.setPixel(x, y); }
void Machine::resetPixel(double x, double y) { display_.resetPixel(x, y); }

void Machine::drawMacro(std::string_view commands) {
    const int lines = display_.drawMacro(commands);
    spend(cost::lineDrawn * lines);
}

void Machine::floodFill(double x, double y, int colour, int border) {
    const int painted = display_.floodFill(x, y, colour, border);
    spend(fillCost(painted));
}

void Machine::floodFill(double x, double y, int colour) { floodFill(x, y, colour, colour); }

void Machine::floodFillTile(double x, double y, std::string_view tile) {
    const int painted = display_.floodFillTile(x, y, tile);
    spend(fillCost(painted));
}

void Machine::drawCircle(double x, double y, double radius) {
    display_.drawCircle(x, y, radius);
    spend(cost::circle);
}

int Machine::readPixel(double x, double y) {
    const int colour = display_.readPixel(x, y);
    spend(cost::pixelRead);
    return colour;
}

BlockImage Machine::captureBlock(double x1, double y1, double x2, double y2) {
    BlockImage image = display_.captureBlock(x1, y1, x2, y2);
    spend(cost::blockCapture);
    return image;
}

void Machine::placeBlock(double x, double y, const BlockImage& image) {
    display_.placeBlock(x, y, image);
    spend(cost::blockPlacing + cost::blockPlacingPerPixel * image.width * image.height);
}

void Machine::loadScreenImage(std::string_view name) { loadPicture(findPicture(name), display_); }

std::filesystem::path Machine::findPicture(std::string_view name) const {
    // A name that is there, whatever it is or however it fails, is the one
    // meant: loading it says what is wrong with it.
    const auto there = [](const std::filesystem::path& path) {
        std::error_code error;
        return std::filesystem::exists(path, error) || error;
    };
    const std::filesystem::path file{std::string(name)};
    if (there(file)) return file;
    std::string places = "the current directory";
    for (const auto& directory : options_.pictureDirectories) {
        if (there(directory / file)) return directory / file;
        places += ", " + directory.string();
    }
    throw PictureError(std::string(name) + ": picture file not found (looked in " + places + ")");
}

// --- keyboard

std::string Machine::pollKey() {
    std::string key = keyboard_.read();
    if (!key.empty()) {
        afterEmptyPoll_.reset();
        return key;
    }
    // An idle poll: the poll before found no key and nothing else has touched
    // the machine since. The polls a backend lets pass unseen would each have
    // found none and changed nothing, so the clock moves on by whole polls,
    // as it would have.
    const bool idle = afterEmptyPoll_ == activity();
    const ProgramTime cost = scaled(cost::keyPoll);
    now_ += cost;
    if (idle) {
        now_ = firstPollFrom(now_, backend_.waitIdle(*this, now_), cost);
    } else {
        backend_.keepPace(*this, now_);
    }
    afterEmptyPoll_ = activity();
    return key;
}

std::string Machine::waitKey() {
    // No cost: the clock passes while the backend waits for the person.
    while (keyboard_.empty()) now_ = std::max(now_, backend_.waitForKey(*this, now_));
    afterEmptyPoll_.reset();
    return keyboard_.read();
}

bool Machine::typeKey(std::string key) {
    touch_.keyTyped();
    if (keyboard_.type(std::move(key))) return true;
    // The beep sounds over whatever plays; the game does not wait for it.
    speaker_.beep(now_);
    return false;
}

// --- touch and pad

void Machine::setTargets(Targets targets) {
    touch_.setTargets(std::move(targets));
    // Keys still wait: the screen reads them first, and may change before a tap could match it.
    if (!keyboard_.empty()) touch_.keyTyped();
}

std::vector<std::string> Machine::typeKeys(std::vector<std::string> keys) {
    std::erase_if(keys, [this](const std::string& key) { return !typeKey(key); });
    return keys;
}

// --- speaker

void Machine::playMusic(std::string_view macro) {
    now_ = speaker_.playMusic(macro, now_, [this](ProgramTime until) {
        waitUntil(until);
        return now_;
    });
}

int Machine::queuedNotes() const { return speaker_.queuedNotes(now_); }

void Machine::playTone(double frequencyHz, double durationTicks) {
    waitUntil(speaker_.playTone(frequencyHz, durationTicks, now_));
}

void Machine::beep() { waitUntil(speaker_.beep(now_)); }

// --- clock and random

double Machine::clockSeconds() const {
    ++clockReadings_;
    const double elapsed = options_.startTimeOfDay + toSeconds(now_);
    const double ticks = std::floor(elapsed * timerTicksPerSecond);
    return std::fmod(ticks / timerTicksPerSecond, secondsPerDay);
}

double Machine::randomFraction() { return random_.next(); }
void Machine::seedRandom(double seed) { random_.seed(seed); }

// --- pace

void Machine::pauseCount(int counts) { spend(cost::pauseCount * counts); }
void Machine::evaluationStep() { spend(cost::evaluationStep); }

Machine::Activity Machine::activity() const {
    return {now_, display_.changeCount(), speaker_.scheduledUntil(), random_.state(), clockReadings_};
}

ProgramTime Machine::scaled(ProgramTime cost) const {
    return static_cast<ProgramTime>(std::llround(static_cast<double>(cost) / options_.speed));
}

void Machine::spend(ProgramTime cost) {
    now_ += scaled(cost);
    backend_.keepPace(*this, now_);
}

void Machine::waitUntil(ProgramTime until) {
    now_ = std::max(now_, until);
    backend_.keepPace(*this, now_);
}

}  // namespace quatro
