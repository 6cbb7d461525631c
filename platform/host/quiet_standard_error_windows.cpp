#include "platform/host/quiet_standard_error.hpp"

#include <fcntl.h>
#include <io.h>

namespace quatro {

namespace {
constexpr int standardError = 2;
}

QuietStandardError::QuietStandardError() : saved_(_dup(standardError)) {
    const int null = _open("NUL", _O_WRONLY);
    if (saved_ >= 0 && null >= 0) _dup2(null, standardError);
    if (null >= 0) _close(null);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ < 0) return;
    _dup2(saved_, standardError);
    _close(saved_);
}

}  // namespace quatro
