/*
 * Holds the fixed table of language names and codes and the page's checked and selected rows.
 * Lookups by row return empty text outside 0..24, and load() sets both rows from the stored code,
 * leaving them -1 when it matches no row.
 */
#include "views/setting/language_list_model.h"

#include "repositories/storage_repository.h"

#include <array>

namespace {
struct Language {
    const char* name;  // UTF-8
    const char* code;
};
// Sized by kRowCount, so the compiler rejects a table with more than 25 entries.
constexpr std::array<Language, LanguageListModel::kRowCount> kLanguages = {{
    {"العربية", "ar"},
    {"Français", "fr"},
    {"Brasil", "pt_BR"},
    {"Português", "pt"},
    {"Español", "es"},
    {"English", "en"},
    {"Italiano", "it"},
    {"Deutsch", "de"},
    {"Thai", "th"},
    {"Türkce", "tr"},
    {"Ελληνικά", "el"},
    {"Slovák", "sk"},
    {"Danska", "da"},
    {"Српски", "sr"},
    {"हिन्दी", "hi"},
    {"עברית", "he"},
    {"Polskie", "pl"},
    {"Shqiptare", "sq"},
    {"български", "bg"},
    {"Український", "uk"},
    {"Nederlands", "nl"},
    {"bahasa Indonesia", "id"},
    {"Русский", "ru"},
    {"Svenska", "sv"},
    {"中文", "zh"},
}};
}  // namespace

QString LanguageListModel::name(int row) {
    if (row < 0 || row >= kRowCount) return {};
    return QString::fromUtf8(kLanguages[row].name);
}

QString LanguageListModel::code(int row) {
    if (row < 0 || row >= kRowCount) return {};
    // Codes are plain ASCII, so Latin-1 conversion is enough.
    return QString::fromLatin1(kLanguages[row].code);
}

int LanguageListModel::rowOfCode(const QString& code) {
    for (int row = 0; row < kRowCount; ++row)
        if (QString::fromLatin1(kLanguages[row].code).compare(code, Qt::CaseInsensitive) == 0) return row;
    return -1;
}

void LanguageListModel::load(const StorageRepository& storage) {
    checked_ = rowOfCode(storage.getCoreData(QStringLiteral("language-code")));
    selected_ = checked_;
}

// For checked row 8 this gives 5; a checked row of 5 or less, or none (-1), gives -1 so the list
// opens unscrolled.
int LanguageListModel::openingScrollRow() const { return checked_ > kScrollFromRow ? checked_ - 3 : -1; }

void LanguageListModel::check(int row) {
    if (row >= 0 && row < kRowCount) checked_ = row;
}

void LanguageListModel::select(int row) {
    if (row >= 0 && row < kRowCount) selected_ = row;
}


// With no row checked, code(-1) hits the range check and returns empty text.
QString LanguageListModel::chosenCode() const { return code(checked_); }
