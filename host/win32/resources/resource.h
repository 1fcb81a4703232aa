#pragma once

// The program's icon; the window class and the shell both load it by this id.
#define IDI_APP_ICON 101
