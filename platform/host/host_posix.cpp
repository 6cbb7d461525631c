/*
 * Answers the program's questions about its host with plain POSIX calls, keeping no state between
 * them.
 */
#include "platform/host/host.hpp"

#include <unistd.h>

#include <cstdlib>

namespace quatro {

std::tm localTime(std::time_t seconds) {
    std::tm local{};
    // Fills this call's own struct, where localtime would share one static buffer.
    localtime_r(&seconds, &local);
    return local;
}

std::optional<std::filesystem::path> fallbackScreenshotFolder() { return std::nullopt; }

std::optional<std::filesystem::path> userDataFolder() {
    return desktopFolder([](const char* name) { return std::getenv(name); }, "XDG_DATA_HOME", ".local/share");
}

bool standardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

int runHostProgram(int argc, char** argv, const std::function<int(const std::vector<std::string>&)>& program) {
    // Copies the range after the program's name: argc 3 gives two strings.
    return program({argv + 1, argv + argc});
}

}  // namespace quatro
