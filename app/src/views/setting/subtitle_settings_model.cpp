/*
 * Holds the subtitle page's values, read through PlayerRepository and written as text under four
 * storage keys.
 */
#include "views/setting/subtitle_settings_model.h"

#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"

#include <cmath>

void SubtitleSettingsModel::load(const PlayerRepository& player) {
    enabled = player.getSubtitleEnabled();
    // A stored size of 12 becomes 20; 40 stays 40.
    size = qMax<double>(player.getSubtitleSize(), kMinSize);
    textColor = player.getSubtitleColor(false);
    backgroundColor = player.getSubtitleColor(true);
}

void SubtitleSettingsModel::save(StorageRepository& storage) const {
    storage.saveCoreData(QStringLiteral("subtitle-background-color"), colorText(backgroundColor));
    storage.saveCoreData(QStringLiteral("subtitle-color"), colorText(textColor));
    storage.saveCoreData(QStringLiteral("subtitle-enabled"), enabled ? QStringLiteral("1") : QStringLiteral("0"));
    storage.saveCoreData(QStringLiteral("subtitle-size"), sizeText(size));
}

// 0xDD000000 is stored as 3707764736; a signed cast would make it negative.
QString SubtitleSettingsModel::colorText(const QColor& color) {
    // QRgb is unsigned: opaque colours stay positive numbers.
    return QString::number(static_cast<quint32>(color.rgba()));
}

QString SubtitleSettingsModel::sizeText(double value) {
    // 40 gives "40.0"; 42.5 takes the 'g' branch and gives "42.5", as do infinite or NaN values.
    if (std::isfinite(value) && value == std::floor(value)) return QString::number(value, 'f', 1);
    return QString::number(value, 'g', 15);
}
