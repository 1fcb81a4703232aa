/*
 * Builds the four single-choice settings pages, each with a core key, a default value, its rows
 * and its start rule, and keeps a chosen value and a selected row. load() reads the stored value
 * into chosen_ and places the selection, and save() writes chosen_ back. The chosen value is text
 * rather than a row, so it can hold a stored value that no row has.
 */
#include "views/setting/setting_choice_model.h"

#include "repositories/storage_repository.h"
#include "shared/extensions/app_localizations_x.h"

SettingChoiceModel SettingChoiceModel::liveSort() {
    return SettingChoiceModel(QStringLiteral("sort-channel-type"), QStringLiteral("default"),
                              {{loc().string_default(), QStringLiteral("default")},
                               {loc().sort_a_z(), QStringLiteral("a-z")},
                               {loc().sort_z_a(), QStringLiteral("z-a")}},
                              StartRow::first);
}

SettingChoiceModel SettingChoiceModel::streamFormat() {
    return SettingChoiceModel(QStringLiteral("stream-format"), QStringLiteral("0"),
                              {{loc().string_default(), QStringLiteral("0")},
                               {QStringLiteral("MPEGTS(.ts)"), QStringLiteral("1")},
                               {QStringLiteral("HLS(.m3u8)"), QStringLiteral("2")}},
                              StartRow::first);
}

SettingChoiceModel SettingChoiceModel::timeFormat() {
    return SettingChoiceModel(QStringLiteral("time-format"), QStringLiteral("12-hour"),
                              {{loc().hour_format_12(), QStringLiteral("12-hour")},
                               {loc().hour_format_24(), QStringLiteral("24-hour")}},
                              StartRow::chosen);
}

SettingChoiceModel SettingChoiceModel::updatePeriod() {
    return SettingChoiceModel(QStringLiteral("content-update-period"), QStringLiteral("1"),
                              {{loc().auto_update_everytime(), QStringLiteral("0")},
                               {loc().auto_update_everyday(), QStringLiteral("1")},
                               {loc().auto_update_2day(), QStringLiteral("2")}},
                              StartRow::chosen);
}

// chosen_ is initialised from default_, which works because default_ is declared earlier and so is
// constructed first.
SettingChoiceModel::SettingChoiceModel(QString storageKey, QString defaultValue, QList<Row> rows, StartRow start)
    : key_(std::move(storageKey)), default_(std::move(defaultValue)), rows_(std::move(rows)), start_(start),
      chosen_(default_) {
    // If the default matches no row, rowOf() gives -1 and select() ignores it, so the selection
    // stays at 0.
    select(start_ == StartRow::first ? 0 : rowOf(default_));
}

void SettingChoiceModel::load(const StorageRepository& storage) {
    const QString stored = storage.getCoreData(key_);
    // An empty stored value counts as none stored.
    chosen_ = stored.isEmpty() ? default_ : stored;
    if (start_ == StartRow::first) {
        selected_ = 0;
        return;
    }
    // A stored value of another version or another writer may match no row: the selection
    // then starts on the default's row, never on a row that is not there.
    const int row = rowOf(chosen_);
    // For the update period, a stored "2" selects row 2; a stored "7" stays chosen (no row
    // checked) while row 1, the default's, is selected; qMax keeps row 0 when even the default is
    // missing.
    selected_ = row >= 0 ? row : qMax(0, rowOf(default_));
}

// Writes chosen_ as it stands, including a loaded value that matches no row.
void SettingChoiceModel::save(StorageRepository& storage) const { storage.saveCoreData(key_, chosen_); }

bool SettingChoiceModel::isChecked(int row) const {
    return row >= 0 && row < rowCount() && rows_[row].value == chosen_;
}

void SettingChoiceModel::choose(int row) {
    if (row >= 0 && row < rowCount()) chosen_ = rows_[row].value;
}

void SettingChoiceModel::select(int row) {
    if (row >= 0 && row < rowCount()) selected_ = row;
}


// Linear search returning the first row with an equal value, or -1.
int SettingChoiceModel::rowOf(const QString& value) const {
    for (int i = 0; i < rowCount(); ++i)
        if (rows_[i].value == value) return i;
    return -1;
}
