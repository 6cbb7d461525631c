#include "platform/host/quiet_standard_error.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

// What a library writes to standard error while it lives goes nowhere, and
// standard error is as it was afterwards.
TEST(QuietStandardError, HidesWhatIsWrittenWhileItLivesAndGivesStandardErrorBack) {
    const test_support::TemporaryDirectory folder;
    const std::string file = (folder / "stderr.txt").string();
    const int saved = dup(STDERR_FILENO);
    const int captured = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(saved, 0);
    ASSERT_GE(captured, 0);
    ASSERT_EQ(dup2(captured, STDERR_FILENO), STDERR_FILENO);
    close(captured);
    {
        const QuietStandardError quiet;
        ASSERT_EQ(write(STDERR_FILENO, "probed\n", 7), 7);
    }
    ASSERT_EQ(write(STDERR_FILENO, "ours\n", 5), 5);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ours\n");
}

}  // namespace
}  // namespace quatro
