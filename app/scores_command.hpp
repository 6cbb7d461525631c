#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quatro {

// `quatro scores --level L [MOVES]`: the computer's seven column scores of
// the position reached by MOVES (column digits, player 1 first) and the tied
// best columns; --help and --version as every command has them. Returns the
// exit status: 0, or 2 on bad input with a usage error on err and nothing on
// out.
int runScoresCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quatro
