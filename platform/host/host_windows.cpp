#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <sys/stat.h>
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

bool usable(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Standard output and error as the program was given them (a pipe, a file),
// else the console it was started from, else nothing. Returns whether
// standard error reaches anything.
bool reachParentConsole() {
    const bool out = usable(STD_OUTPUT_HANDLE);
    const bool err = usable(STD_ERROR_HANDLE);
    bool console = false;
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        console = true;
        if (!out) std::freopen("CONOUT$", "w", stdout);
        if (!err) std::freopen("CONOUT$", "w", stderr);
    }
    SetConsoleOutputCP(CP_UTF8);
    // The bytes as written, as on Linux: no CR before each LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return err || console;
}

}  // namespace

std::FILE* openFile(const std::filesystem::path& file, const char* mode) {
    const std::string narrow(mode);
    return _wfopen(file.c_str(), std::wstring(narrow.begin(), narrow.end()).c_str());
}

std::FILE* createNewFile(const std::filesystem::path& file) {
    const int descriptor = _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (descriptor < 0) return nullptr;
    std::FILE* out = _fdopen(descriptor, "wb");
    if (out == nullptr) _close(descriptor);
    return out;
}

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

std::optional<std::filesystem::path> fallbackScreenshotFolder() {
    PWSTR folder = nullptr;
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &folder);
    const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(folder, CoTaskMemFree);
    if (FAILED(found)) return std::nullopt;
    return std::filesystem::path(folder) / L"Quatro";
}

int runHostProgram(int argc, char** argv, const std::function<int(const std::vector<std::string>&)>& program) {
    const bool console = reachParentConsole();
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&LocalFree)> words(CommandLineToArgvW(GetCommandLineW(), &count), LocalFree);
    std::vector<std::string> arguments;
    for (int index = 1; words && index < count; ++index) arguments.push_back(utf8(words.get()[index]));
    if (!words) arguments.assign(argv + 1, argv + argc);  // in the code page, the best there is
    if (console) return program(arguments);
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
