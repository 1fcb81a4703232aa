#pragma once

#include <string>
#include <vector>

// Gives the program a console for standard output and error (when started under a debugger
// without one of its own).
void AttachOutputConsole();

// The command line after the program path, as UTF-8 texts; empty when it cannot be split.
std::vector<std::string> CommandLineArgumentsUtf8();

// A null text or one that is not valid UTF-16 gives the empty text.
std::string Utf16ToUtf8(const wchar_t* utf16);
