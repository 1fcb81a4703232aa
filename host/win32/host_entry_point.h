#pragma once

#include <windows.h>

// The program's start: the main window, the engine inside it, the message loop.
int HostEntryPoint(HINSTANCE instance, HINSTANCE previous, wchar_t* commandLine, int showCommand);
