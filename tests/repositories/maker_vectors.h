#pragma once

#include <QJsonObject>

// Runs the stand-in's own codec (tools/standin/maker.py --vectors) on `vectors` with the test
// settings and gives its results, under the same keys. Empty when the script failed.
QJsonObject runStandinVectors(const QJsonObject& vectors);
