#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quatro {

// An option a command takes: --name, and -x for those with a letter too.
struct OptionSpec {
    std::string_view name;  // without the dashes
    char letter = 0;        // 0: none
    bool takesValue = false;
    // The value only after "=": alone, the option has none (--host, --host=PORT).
    bool valueOptional = false;
};

// -h/--help and -V/--version, which every command takes.
inline constexpr OptionSpec helpOption{"help", 'h'};
inline constexpr OptionSpec versionOption{"version", 'V'};

// A command line read as GNU programs read theirs: "--name value" and
// "--name=value", letters alone or together ("-hV"), operands anywhere, and
// "--" before operands that start with "-".
struct Arguments {
    std::vector<std::pair<std::string, std::string>> options;  // by name, in order, with their values
    std::vector<std::string> operands;
    std::string problem;  // the first thing that could not be read; empty when none

    // The value given last for the option, or nullopt when it was not given.
    std::optional<std::string> value(std::string_view name) const;
    bool has(std::string_view name) const { return value(name).has_value(); }
};

Arguments readArguments(const std::vector<std::string>& args, std::span<const OptionSpec> specs);

// The program's version: "1.0.0".
std::string_view programVersion();
// The version line, then the copyright and licence line.
std::string versionText();

// Answers --help (on out, from `help`) or --version, whichever comes first and
// wherever it stands, or else a problem reading the line as usageError does.
// Returns the exit status when the command ends there, nullopt when it runs.
// `command` names it: "quatro", "quatro scores".
std::optional<int> answerStandardOptions(const Arguments& arguments, std::string_view command, std::string_view help,
                                         std::ostream& out, std::ostream& err);

// A mistake in the command line: one line naming it and one pointing to the
// help, on err. Returns the exit status, 2.
int usageError(std::string_view command, std::string_view problem, std::ostream& err);

// Standard output closed, as the program ends with `status`: when what was
// written to it did not all go out, says so in one line on err and returns
// 1 (or the status, when it already tells of a failure). A program given no
// standard output at all has nothing to check.
int closeStandardOutput(std::string_view command, int status, std::ostream& err);

}  // namespace quatro
