// Starts a program under wine the way Windows would, with a UTF-16 command line built here
// (so an argument can hold what a Unix command line cannot, such as a lone surrogate), after
// setting or deleting registry values of the current user. Relays output and exit code.
//
//   qv-wine-launch [--set KEY NAME DWORD]... [--delete KEY NAME]... -- PROGRAM ARG...
// In arguments, \uXXXX is the UTF-16 code unit XXXX.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::wstring unescape(const wchar_t* text) {
    std::wstring out;
    for (const wchar_t* p = text; *p; ++p) {
        if (p[0] == L'\\' && p[1] == L'u' && std::wcslen(p) >= 6) {
            out += static_cast<wchar_t>(std::wcstoul(std::wstring(p + 2, 4).c_str(), nullptr, 16));
            p += 5;
        } else {
            out += *p;
        }
    }
    return out;
}

// The quoting that CommandLineToArgvW undoes.
std::wstring quoted(const std::wstring& arg) {
    std::wstring out = L"\"";
    size_t slashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int i = 1;
    for (; i < argc && std::wcscmp(argv[i], L"--") != 0; ++i) {
        if (std::wcscmp(argv[i], L"--set") == 0 && i + 3 < argc) {
            const DWORD value = std::wcstoul(argv[i + 3], nullptr, 10);
            ::RegSetKeyValueW(HKEY_CURRENT_USER, argv[i + 1], argv[i + 2], REG_DWORD, &value, sizeof value);
            i += 3;
        } else if (std::wcscmp(argv[i], L"--delete") == 0 && i + 2 < argc) {
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, argv[i + 1], argv[i + 2]);
            i += 2;
        }
    }
    if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: qv-wine-launch [--set KEY NAME DWORD] [--delete KEY NAME] -- PROGRAM ARG...\n");
        return 2;
    }
    std::wstring commandLine = quoted(argv[i + 1]);
    for (int a = i + 2; a < argc; ++a) commandLine += L" " + quoted(unescape(argv[a]));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(argv[i + 1], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &process)) {
        std::fprintf(stderr, "cannot start the program: error %lu\n", ::GetLastError());
        return 2;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 2;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(code);
}
