// uninstall.exe, the uninstaller a player or a script runs. NSIS's own,
// uninstall-files.exe beside it, would run again from a copy of itself in
// the temporary folder and return at once, its files still there; this one
// runs that copy itself and waits for it, then moves itself out of the
// folder (a running program may be renamed, not removed) and removes the
// folder, so that when it returns the files are gone. Its status is the
// uninstaller's (1 when the player cancels).
#include <windows.h>

#include <string>

namespace {

std::wstring ownFile() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length < name.size()) return name.substr(0, length);
        name.resize(name.size() * 2);
    }
}

std::wstring temporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    return {folder, length};
}

// A new, empty file of our own in the temporary folder.
std::wstring temporaryFile() {
    wchar_t name[MAX_PATH];
    if (GetTempFileNameW(temporaryFolder().c_str(), L"qun", 0, name) == 0) return {};
    return name;
}

// Runs `command` and returns its exit status once it has ended, 2 if it could not start.
DWORD runAndWait(std::wstring command) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
    const std::wstring self = ownFile();
    const std::wstring folder = self.substr(0, self.find_last_of(L'\\'));
    const std::wstring copy = temporaryFile();
    if (copy.empty() || !CopyFileW((folder + L"\\uninstall-files.exe").c_str(), copy.c_str(), FALSE)) return 2;
    // _?= runs NSIS's uninstaller where it is, for that folder; it comes last.
    const DWORD status = runAndWait(L"\"" + copy + L"\" " + arguments + L" _?=" + folder);
    DeleteFileW(copy.c_str());
    if (status != 0) return static_cast<int>(status);
    const std::wstring away = temporaryFile();
    if (!away.empty() && MoveFileExW(self.c_str(), away.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        MoveFileExW(away.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);  // as an administrator; else it stays
    }
    SetCurrentDirectoryW(temporaryFolder().c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
