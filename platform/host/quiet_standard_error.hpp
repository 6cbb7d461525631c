#pragma once

namespace quatro {

// Sends standard error to the null device while it lives: the sound and
// window libraries behind SDL print their own complaints while they probe for
// a device, where one line of ours says all the player needs to know.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;  // the descriptor standard error had; -1 when it could not be kept
};

}  // namespace quatro
