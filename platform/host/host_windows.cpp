#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <windows.h>

#include <cerrno>
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/host/host.hpp"

namespace quatro {

namespace {

std::wstring wide(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

std::string utf8(const wchar_t* text) {
    const std::u8string bytes = std::filesystem::path(text).u8string();
    return {bytes.begin(), bytes.end()};
}

// A handle the program was given (a pipe, a file, a console it shares). One
// that a GUI program started from a console inherits is not one until the
// program attaches to that console.
bool usable(DWORD which) { return GetFileType(GetStdHandle(which)) != FILE_TYPE_UNKNOWN; }

// Standard output and error as the program was given them, else the console
// it was started from (cmd, PowerShell), written in UTF-8 while it runs and
// without CR before each LF, as on Linux.
class ParentConsole {
public:
    ParentConsole() {
        const bool out = usable(STD_OUTPUT_HANDLE);
        const bool err = usable(STD_ERROR_HANDLE);
        const bool attached = (!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS);
        if (attached && !out) std::freopen("CONOUT$", "w", stdout);
        if (attached && !err) std::freopen("CONOUT$", "w", stderr);
        reachesStandardError_ = err || attached;
        codePage_ = GetConsoleOutputCP();  // 0 without a console
        if (codePage_ != 0) SetConsoleOutputCP(CP_UTF8);
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
    }
    ParentConsole(const ParentConsole&) = delete;
    ParentConsole& operator=(const ParentConsole&) = delete;
    // The console's code page is its owner's again.
    ~ParentConsole() {
        std::fflush(stdout);
        std::fflush(stderr);
        if (codePage_ != 0) SetConsoleOutputCP(codePage_);
    }

    bool reachesStandardError() const { return reachesStandardError_; }

private:
    bool reachesStandardError_ = false;
    UINT codePage_ = 0;
};

}  // namespace

bool standardErrorIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

std::tm localTime(std::time_t seconds) {
    std::tm local{};
    localtime_s(&local, &seconds);
    return local;
}

std::filesystem::path programFile(const char* argv0) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return std::filesystem::absolute(pathFromUtf8(argv0));
        if (length < name.size()) return name.substr(0, length);
        name.resize(name.size() * 2);
    }
}

namespace {

// One of the user's folders, made if need be.
std::optional<std::filesystem::path> knownFolder(const KNOWNFOLDERID& which) {
    PWSTR folder = nullptr;
    const HRESULT found = SHGetKnownFolderPath(which, KF_FLAG_CREATE, nullptr, &folder);
    const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(folder, CoTaskMemFree);
    if (FAILED(found)) return std::nullopt;
    return std::filesystem::path(folder);
}

}  // namespace

std::optional<std::filesystem::path> fallbackScreenshotFolder() {
    const auto pictures = knownFolder(FOLDERID_Pictures);
    if (!pictures) return std::nullopt;
    return *pictures / L"Quatro";
}

std::optional<std::filesystem::path> userDataFolder() { return knownFolder(FOLDERID_RoamingAppData); }

int runHostProgram(int argc, char** argv, const std::function<int(const std::vector<std::string>&)>& program) {
    const ParentConsole console;
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> words(CommandLineToArgvW(GetCommandLineW(), &count), LocalFree);
    std::vector<std::string> arguments;
    for (int index = 1; words && index < count; ++index) arguments.push_back(utf8(words.get()[index]));
    if (!words) arguments.assign(argv + 1, argv + argc);  // in the code page, the best there is
    if (console.reachesStandardError()) return program(arguments);
    // Started from Explorer or the Start menu: what a failure says goes to a box.
    std::ostringstream messages;
    std::streambuf* const standardError = std::cerr.rdbuf(messages.rdbuf());
    const int status = program(arguments);
    std::cerr.rdbuf(standardError);
    if (status != 0 && !messages.str().empty()) {
        MessageBoxW(nullptr, wide(messages.str()).c_str(), L"Quatro", MB_OK | MB_ICONERROR);
    }
    return status;
}

}  // namespace quatro
