#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/host/host.hpp"
#include "testing/environment.hpp"
#include "testing/temporary_directory.hpp"

namespace quatro {
namespace {

// POSIX's own way to the program's file, which a port without Linux's
// /proc/self/exe takes (built here from its source beside this test).
TEST(ProgramFile, IsWhereTheNameSaysOrFoundInThePath) {
    const test_support::TemporaryDirectory folder;
    const std::filesystem::path bin = folder / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "quatro-test-program") << "";
    const char* const saved = std::getenv("PATH");
    const std::string path = saved == nullptr ? "" : saved;
    test_support::setEnvironment("PATH", ("/nonexistent:" + bin.string()).c_str());

    EXPECT_EQ(programFile("quatro-test-program"), bin / "quatro-test-program") << "looked up in PATH";
    EXPECT_EQ(programFile((bin / "quatro-test-program").c_str()), bin / "quatro-test-program") << "a full name";
    EXPECT_EQ(programFile("./quatro-elsewhere"), std::filesystem::current_path() / "./quatro-elsewhere")
        << "a name with a slash is from the current folder";
    EXPECT_EQ(programFile("quatro-nowhere"), std::filesystem::current_path() / "quatro-nowhere") << "nowhere in PATH";
    test_support::setEnvironment("PATH", path.c_str());
}

}  // namespace
}  // namespace quatro
