/*
 * Turns a command line into options, operands and at most one problem, then answers or reports on
 * it. Reading does not stop at a bad word: the first problem is kept in the result and reading
 * goes on, so help asked for later on the line can still be answered. The option table belongs to
 * the caller, and the result holds copies of its names. Closing standard output is a separate last
 * step, to be taken after the final write to it.
 */
#include "app/command_line.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace quatro {

namespace {

// The pointer leads into the caller's table, so it is good as long as that table is. Null means no
// entry matched.
const OptionSpec* findOption(std::span<const OptionSpec> specs, auto matches) {
    const auto found = std::find_if(specs.begin(), specs.end(), matches);
    return found == specs.end() ? nullptr : &*found;
}

// Keeps a reference to the words and a view of the table, so both must outlive it. One reader
// reads once, as read() moves the result out.
class ArgumentReader {
public:
    ArgumentReader(const std::vector<std::string>& args, std::span<const OptionSpec> specs)
        : args_(args), specs_(specs) {}

    Arguments read() {
        bool optionsEnded = false;
        for (next_ = 0; next_ < args_.size();) {
            // next_ moves past the word before it is read, so take() finds a value at next_.
            const std::string& arg = args_[next_++];
            // A lone "-" is an operand. After "--" everything is: "-- --help" gives the operand
            // "--help".
            if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
                read_.operands.push_back(arg);
            } else if (arg == "--") {
                optionsEnded = true;
            } else if (arg.starts_with("--")) {
                readLong(arg.substr(2));
            } else {
                readLetters(arg.substr(1));
            }
        }
        return std::move(read_);
    }

private:
    void readLong(std::string_view word) {
        // Only the first "=" splits: "record=a=b" gives "record" and "a=b". Without one, substr up
        // to npos is the whole word.
        const std::size_t equals = word.find('=');
        const std::string_view name = word.substr(0, equals);
        const OptionSpec* known = findOption(specs_, [&](const OptionSpec& s) { return s.name == name; });
        if (known == nullptr) return complain("unrecognized option '--" + std::string(name) + "'");
        if (equals != std::string_view::npos) {
            if (!known->takesValue) return complain("option '--" + std::string(name) + "' doesn't allow an argument");
            return add(*known, std::string(word.substr(equals + 1)));
        }
        // The next word is left alone: in "--host 4940", 4940 becomes an operand.
        if (known->valueOptional) return add(*known, {});
        take(*known, "option '--" + std::string(name) + "' requires an argument");
    }

    // Letters together; one that takes a value takes the rest of the word, or the next one.
    void readLetters(std::string_view letters) {
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const char letter = letters[i];
            const OptionSpec* known = findOption(specs_, [&](const OptionSpec& s) { return s.letter == letter; });
            if (known == nullptr) return complain("invalid option -- '" + std::string(1, letter) + "'");
            if (!known->takesValue) {
                add(*known, {});
            } else if (i + 1 < letters.size()) {
                // An "=" is not skipped here: for a letter x that takes a value, "-x=5" gives
                // "=5".
                return add(*known, std::string(letters.substr(i + 1)));
            } else {
                return take(*known, "option requires an argument -- '" + std::string(1, letter) + "'");
            }
        }
    }

    // The value is the next word, whatever it looks like.
    void take(const OptionSpec& known, const std::string& missing) {
        if (!known.takesValue) return add(known, {});
        if (next_ == args_.size()) return complain(missing);
        // Stepping past the value keeps read() from reading it again as an option or operand.
        add(known, args_[next_++]);
    }

    void add(const OptionSpec& known, std::string value) { read_.options.emplace_back(known.name, std::move(value)); }

    void complain(const std::string& problem) {
        if (read_.problem.empty()) read_.problem = problem;
    }

    const std::vector<std::string>& args_;
    std::span<const OptionSpec> specs_;
    std::size_t next_ = 0;
    Arguments read_;
};

}  // namespace

std::optional<std::string> Arguments::value(std::string_view name) const {
    // Searched from the end, so "--speed=2 --speed=3" gives "3". An option given without a value
    // yields an empty string, not nullopt, and has() depends on that.
    const auto found =
        std::find_if(options.rbegin(), options.rend(), [&](const auto& option) { return option.first == name; });
    if (found == options.rend()) return std::nullopt;
    return found->second;
}

Arguments readArguments(const std::vector<std::string>& args, std::span<const OptionSpec> specs) {
    return ArgumentReader(args, specs).read();
}

std::string_view programVersion() { return QUATRO_VERSION; }

std::string versionText() {
    constexpr std::string_view copyright =
        "Copyright (C) 2026 Equipa Quatro. MIT licence: free to use, change and share, with no warranty.\n";
    return "quatro " + std::string(QUATRO_VERSION) + "\n" + std::string(copyright);
}

std::optional<int> answerStandardOptions(const Arguments& arguments, std::string_view command, std::string_view help,
                                         std::ostream& out, std::ostream& err) {
    // Runs before the problem is looked at, so "--bogus --help" prints the help and returns 0.
    for (const auto& [name, value] : arguments.options) {
        if (name == helpOption.name) {
            out << help;
            return 0;
        }
        if (name == versionOption.name) {
            out << versionText();
            return 0;
        }
    }
    if (!arguments.problem.empty()) return usageError(command, arguments.problem, err);
    return std::nullopt;
}

int usageError(std::string_view command, std::string_view problem, std::ostream& err) {
    err << command << ": " << problem << "\nTry '" << command << " --help' for more information.\n";
    return 2;
}

int closeStandardOutput(std::string_view command, int status, std::ostream& err) {
    // No file behind it at all (a Windows program started from Explorer or
    // the Start menu): nothing was written, so nothing was lost.
    if (fileno(stdout) < 0) return status;
    // std::cout keeps no buffer of its own: what it holds is in stdout's, which fclose writes.
    const bool failedBefore = std::cout.fail() || std::ferror(stdout) != 0;
    // Cleared so that a value found afterwards comes from fclose and not from some older call.
    errno = 0;
    // Buffered text may reach a full disk only now, so the result counts. The stream's error flag
    // had to be read earlier, since stdout cannot be used once closed.
    const bool failedNow = std::fclose(stdout) != 0;
    if (!failedBefore && !failedNow) return status;
    // The reason of an earlier failure is gone; a failure now gives its own.
    err << command << ": write error" << (failedNow && errno != 0 ? std::string(": ") + std::strerror(errno) : "")
        << '\n';
    // Status 0 becomes 1, while a 2 from a usage error stays 2.
    return status == 0 ? 1 : status;
}

}  // namespace quatro
