#pragma once

// A polite request to end the program (SIGTERM at logout or shutdown, SIGINT from a
// terminal) leaves like the exit question's Yes: pending store writes are flushed, then the
// event loop ends with code 0. Without it the process would simply die.
class TerminationSignals {
public:
    // Installs the handlers once; later calls do nothing.
    static void install();
};
