#pragma once

#include "platform/ui/page_handle.h"

#include <functional>

class QWidget;

// "Exit the app?": Yes (or Enter while it is open) ends the program with code 0 once every
// pending write has reached the disk; No, a press outside it or Escape only closes it.
class ExitQuestion {
public:
    static constexpr int kHeight = 250;

    // Opens the question on the navigator of `context`; while one is open, gives that one.
    static PageHandle ask(QWidget* context);

    // How Yes ends the program: AppExit::exit unless a test replaced it (an empty function
    // puts AppExit::exit back).
    static void setQuit(std::function<void(int code)> quit);
    static void quit(int code);
};
