#pragma once

#include <QList>
#include <QString>

class StorageRepository;

// One settings page that chooses one value of a few rows and stores it under one core key:
// the live channel order, the live stream format, the clock format and the catalogue
// refresh period.
//
// The page opens with the stored value chosen (the default when none is stored) and one row
// selected: the first row, or, where the page starts on its chosen row, that row, or the
// default's row when the stored value is none of the rows. Only save() writes anything.
class SettingChoiceModel {
public:
    struct Row {
        QString label;
        QString value;
    };
    enum class StartRow { first, chosen };

    static SettingChoiceModel liveSort();
    static SettingChoiceModel streamFormat();
    static SettingChoiceModel timeFormat();
    static SettingChoiceModel updatePeriod();

    SettingChoiceModel(QString storageKey, QString defaultValue, QList<Row> rows, StartRow start);

    // Reads the stored value: the chosen value and the selected row start from it.
    void load(const StorageRepository& storage);
    // Stores the chosen value under the page's key (the OK action).
    void save(StorageRepository& storage) const;

    QString storageKey() const { return key_; }
    QString defaultValue() const { return default_; }
    const QList<Row>& rows() const { return rows_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    QString chosen() const { return chosen_; }
    int selected() const { return selected_; }
    bool isChecked(int row) const;

    void choose(int row);
    void select(int row);

private:
    int rowOf(const QString& value) const;

    QString key_;
    QString default_;
    QList<Row> rows_;
    StartRow start_;
    QString chosen_;
    int selected_ = 0;
};
