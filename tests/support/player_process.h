#pragma once

#include <QImage>
#include <QProcess>
#include <QString>

namespace qvtest {

// The real program for the display tests: its data folder again, pointed at a stand-in, and
// its start with the store and caches in a scratch folder.

// The program next to the build's data folder.
QString playerProgram();
// The build's data folder again under `scratch`, its files linked in, with an environment
// file whose maker's API is the stand-in at `base`. Empty on failure.
QString playerDataFolder(const QString& scratch, const QString& base);
// Starts the program over `data`, its store and caches under `scratch` and QV_REPORT_HOME set
// (it says "qv: home" and "qv: catalogues ..." on its standard output).
bool startPlayer(QProcess& player, const QString& data, const QString& scratch);
// Pictures of the whole screen: qvtest::screenshot of player_program.h.

}  // namespace qvtest
