/*
 * Answers through POSIX calls; setenv's last argument, 0, keeps a value already set.
 */
#include "platform/host/user.hpp"

#include <unistd.h>

#include <cstdlib>

namespace quatro {

bool runsAsAdministrator() { return geteuid() == 0; }

void setEnvironmentDefault(const char* name, const std::filesystem::path& value) { setenv(name, value.c_str(), 0); }

}  // namespace quatro
