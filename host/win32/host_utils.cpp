/*
 * Win32 helpers for the host's start: a console bound to the C and C++ standard streams, and the
 * command line split into UTF-8 strings.
 */
#include "host_utils.h"

#include "qv_engine.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

void AttachOutputConsole() {
    if (!::AllocConsole()) return;
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
    // The C++ streams and then the engine's output streams are resynchronised with the reopened C
    // streams.
    std::ios::sync_with_stdio();
    QvDesktopResyncOutputStreams();
}

std::vector<std::string> CommandLineArgumentsUtf8() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (!argv) return {};
    std::vector<std::string> arguments;
    // The first one is the program's own path.
    for (int i = 1; i < argc; ++i) arguments.push_back(Utf16ToUtf8(argv[i]));
    ::LocalFree(argv);
    return arguments;
}

std::string Utf16ToUtf8(const wchar_t* utf16) {
    if (!utf16) return std::string();
    // The first call only measures. With -1 the count includes the terminating null, hence the
    // minus one, so "ab" gives 2.
    const int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, -1, nullptr, 0, nullptr, nullptr) - 1;
    if (length <= 0) return std::string();
    std::string utf8(static_cast<size_t>(length), '\0');
    // The size length + 1 lets the terminator go into std::string's own null slot.
    const int written = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16, -1, utf8.data(), length + 1,
                                              nullptr, nullptr);
    if (written == 0) return std::string();
    return utf8;
}
