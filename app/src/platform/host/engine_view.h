#pragma once

class QWidget;

// Where the application draws: the engine's view inside the host window, or, when the
// application runs without a host (tests, tools), a top-level widget of its own.
class EngineView {
public:
    static constexpr const char* kPropertyName = "qv.engineView";

    // The host's view, or nothing.
    static QWidget* hostView();
    // The widget the application root fills; made on first use when there is no host view.
    static QWidget* container();
    // Forgets an own container (tests).
    static void reset();
};
