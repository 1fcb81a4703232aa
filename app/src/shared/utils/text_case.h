#pragma once

#include <QLocale>
#include <QString>

// Upper case for texts shown in capitals, by the casing rules of their language: Turkish
// dotted capitals ("yükle" -> "YÜKLE", "i" -> "İ"), Greek capitals without their accents
// ("Άκυρο" -> "ΑΚΥΡΟ", with the dialytika a diphthong needs), German "ß" -> "SS". A plain
// QString::toUpper knows none of the first two.
class TextCase {
public:
    // By the rules of the language the interface shows now (the language of its texts).
    static QString upper(const QString& text);
    static QString upper(const QString& text, const QLocale& language);
};
