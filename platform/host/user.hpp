#pragma once

#include <filesystem>

namespace quatro {

// Whether the program runs as the system's administrator (root), for whom
// some libraries keep nothing of a user's (Xlib its compose cache).
bool runsAsAdministrator();

// Gives the environment variable `name` the value `value`, for the libraries
// the program starts, unless it has one already.
void setEnvironmentDefault(const char* name, const std::filesystem::path& value);

}  // namespace quatro
