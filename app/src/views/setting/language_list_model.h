#pragma once

#include <QString>

class StorageRepository;

// The language page: the 25 languages in their shown order, the checked row (the language to
// apply on OK) and the selected row, both -1 when none.
class LanguageListModel {
public:
    static constexpr int kRowCount = 25;
    // The list opens scrolled when the checked row is below this one.
    static constexpr int kScrollFromRow = 5;

    static QString name(int row);
    // The code passed on when the row is applied ("pt_BR" for Brazilian Portuguese).
    static QString code(int row);
    // The first row whose code equals `code` ignoring case; -1 when none does.
    static int rowOfCode(const QString& code);

    // Checks and selects the stored language's row.
    void load(const StorageRepository& storage);

    int checked() const { return checked_; }
    int selected() const { return selected_; }
    // The row to bring to the top when the list opens (three above the checked one), or -1.
    int openingScrollRow() const;

    void check(int row);
    void select(int row);
    // The code OK applies; empty while no row is checked.
    QString chosenCode() const;

private:
    int checked_ = -1;
    int selected_ = -1;
};
