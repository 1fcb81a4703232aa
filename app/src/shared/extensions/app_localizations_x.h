#pragma once

#include "app_localizations.h"

#include <QLocale>
#include <QString>

// The texts of the language the interface currently shows. Widgets have no context tree to
// carry a locale, so the process holds one current table: the language state holder sets it,
// the root rebuilds the screens, and every screen reads its texts as `loc().key()`.
class AppLocalizationsX {
public:
    // The current table; English until a language has been set.
    static const AppLocalizations& loc();

    // Make the table of `locale` current. Raises UnsupportedLocaleError (and keeps the current
    // table) for a language without texts. Use QLocale(Portuguese, Portugal) or the name "pt"
    // for European Portuguese: Qt reads a bare QLocale("pt") as Brazilian.
    static void setLocale(const QLocale& locale);
    static void setLocale(const QString& localeName);

    // The name of the current table: "en", "pt_BR", ...
    static QString localeName();
};

// Shorthand for AppLocalizationsX::loc().
const AppLocalizations& loc();
