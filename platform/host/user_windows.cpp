/*
 * Answers through Windows calls, the wide ones for the environment, so paths need no conversion.
 * Names are widened byte by byte: ASCII only.
 */
#include "platform/host/user.hpp"

#include <shlobj.h>
#include <windows.h>

#include <cstdlib>

namespace quatro {

bool runsAsAdministrator() { return IsUserAnAdmin() != FALSE; }

void setEnvironmentDefault(const char* name, const std::filesystem::path& value) {
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    if (_wgetenv(wideName.c_str()) == nullptr) _wputenv_s(wideName.c_str(), value.c_str());
}

}  // namespace quatro
