#include "shared/utils/text_case.h"

#include "shared/extensions/app_localizations_x.h"

QString TextCase::upper(const QString& text) { return upper(text, QLocale(AppLocalizationsX::localeName())); }

// Qt hands the language's own mappings to ICU, which leaves some capitals as a letter plus a
// combining accent (Greek "ή" -> "Η" U+0301); composed again they draw as the one glyph the
// fonts have for them.
QString TextCase::upper(const QString& text, const QLocale& language) {
    return language.toUpper(text).normalized(QString::NormalizationForm_C);
}
