#pragma once

#include <QByteArray>

#include <cstdio>

#include <unistd.h>

namespace qvtest {

// Collects what is written to standard output (file descriptor 1, C stdio included) while it
// lives, or until take(). Keep the capture around the code under test only: a test failure
// printed meanwhile would land in the capture too.
class StdoutCapture {
public:
    StdoutCapture() {
        std::fflush(stdout);
        file_ = std::tmpfile();
        saved_ = ::dup(STDOUT_FILENO);
        if (file_ && saved_ >= 0) ::dup2(::fileno(file_), STDOUT_FILENO);
    }
    ~StdoutCapture() {
        restore();
        if (file_) std::fclose(file_);
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Ends the capture and gives everything written during it.
    QByteArray take() {
        restore();
        QByteArray text;
        if (!file_) return text;
        std::rewind(file_);
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, qsizetype(n));
        return text;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

}  // namespace qvtest
