#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// Qt's own texts (colour dialog, context menus, standard buttons) in the interface language,
// from the translations Debian installs with Qt.
class QtTranslations {
public:
    // Replaces the Qt translation installed before with the one for `locale` and returns the
    // file it loaded; empty when there is no file for the language (Qt then speaks English).
    // The application keeps a left-to-right layout: without a fixed direction, loading the
    // Arabic or Hebrew file would mirror every screen.
    static QString install(const QLocale& locale);

    // The files that would serve `locale`, most specific first: "qtbase_pt_BR.qm", "qtbase_pt.qm".
    static QStringList candidateFiles(const QLocale& locale);

    // Where Qt's translations live (/usr/share/qt6/translations on Debian).
    static QString directory();
};
