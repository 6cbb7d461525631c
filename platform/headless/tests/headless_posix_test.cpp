#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/headless/headless_backend.hpp"
#include "platform/signals/stop_signals.hpp"
#include "testing/file_bytes.hpp"
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

using test_support::fileBytes;

// Asked to stop, the run ends at its next wait with 128 + the signal's
// number, its sound file finished up to there and in place.
TEST(HeadlessRun, AStopSignalEndsTheRunAtItsNextWaitWithItsSoundFinished) {
    const test_support::TemporaryDirectory directory;
    std::ostringstream out;
    std::ostringstream err;
    catchStopSignals();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        HeadlessOptions options;
        options.audioFile = directory / "stopped.wav";
        const auto game = [signal](Machine& m) {
            m.playTone(440, 18.2);  // a second
            std::raise(signal);
            for (;;) m.pauseCount(1000);
        };
        EXPECT_EQ(runHeadless(options, "wait 100\n", game, out, err), 128 + signal);
        const std::string wav = fileBytes(options.audioFile);
        ASSERT_GT(wav.size(), 44u + 2u * 44100u);
        EXPECT_LT(wav.size(), 44u + 2u * 44100u * 2u) << "stopped soon after";
        EXPECT_EQ(test_support::littleEndian(wav, 4, 4), wav.size() - 8);
        EXPECT_EQ(test_support::littleEndian(wav, 40, 4), wav.size() - 44);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
    }
}

}  // namespace
}  // namespace quatro
