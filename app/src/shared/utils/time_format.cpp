/*
 * Formats a time with the stored pattern through one US-English QLocale, made on first use and
 * shared by all instances.
 */
#include "shared/utils/time_format.h"

#include <QLocale>

QString TimeFormat::format(const QDateTime& time) const {
    static const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
    return usEnglish.toString(time, pattern_);
}
