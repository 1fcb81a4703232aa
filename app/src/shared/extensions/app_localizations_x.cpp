/*
 * Keeps one current localisation table pointer for the process; the first read falls back to
 * English when none was set.
 */
#include "shared/extensions/app_localizations_x.h"

namespace {
const AppLocalizations*& current() {
    static const AppLocalizations* table = nullptr;
    return table;
}
}  // namespace

const AppLocalizations& AppLocalizationsX::loc() {
    const AppLocalizations* table = current();
    if (!table) {
        table = &lookupAppLocalizations(QStringLiteral("en"));
        current() = table;
    }
    return *table;
}

// The lookup runs before the assignment, so a lookup that throws leaves the current table in
// place.
void AppLocalizationsX::setLocale(const QLocale& locale) { current() = &lookupAppLocalizations(locale); }

void AppLocalizationsX::setLocale(const QString& localeName) { current() = &lookupAppLocalizations(localeName); }

QString AppLocalizationsX::localeName() { return loc().localeName(); }

const AppLocalizations& loc() { return AppLocalizationsX::loc(); }
