#pragma once
// The hostile pictures and streams of qv-bench-hostile, each step measured in a fresh process.

#include <QString>

// Prints the picture, frame and release figures; non-zero when one could not be measured.
// Needs a QApplication and the media player facility.
int hostileMediaFigures();

// One step in a child process started with "--media-step <step> <stand-in base>".
int hostileMediaStep(const QString& step, const QString& base);
