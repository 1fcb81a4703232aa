#pragma once

#include <functional>

class QWidget;

// The main window as the application drives it: through the host program's frame table when
// the program has one, else directly on the application's own top-level widget (tests, tools).
class MainWindow {
public:
    enum class Alignment { center = 0, topLeft = 1, topRight = 2, bottomLeft = 3, bottomRight = 4 };

    static void show();
    static void hide();
    static void close();
    static void maximize();
    static void minimize();
    static void restore();
    static void toggleMaximized();
    static bool isMaximized();
    static bool isVisible();
    static void setMinimumSize(double width, double height);
    static void setMaximumSize(double width, double height);
    static void setSize(double width, double height);
    static void setAlignment(Alignment alignment);
    static void startDrag();
};

class WindowFrame {
public:
    // After the next drawn frame: allow showing the window, then run `setup`.
    static void runAfterFirstFrame(std::function<void()> setup);

    // True when the running program exports the frame table.
    static bool hostProvided();

    // The widget the fallback drives when no host frame exists (the application's root).
    static void setFallbackWindow(QWidget* window);
    static QWidget* fallbackWindow();
};
