/*
 * Builds and splits continue-watching entries: make writes the key, "-" and the share with two
 * decimals, keyOf and progressOf split at the last "-", and episodOf takes an episode id out of a
 * key only for the given series.
 */
#include "repositories/resume_entry.h"

QString ResumeEntry::make(const QString& key, double progress) {
    return key + u'-' + QString::number(progress, 'f', 2);
}

QStringView ResumeEntry::keyOf(QStringView entry) {
    const qsizetype dash = entry.lastIndexOf(u'-');
    return dash < 0 ? entry : entry.left(dash);
}

std::optional<double> ResumeEntry::progressOf(QStringView entry) {
    const qsizetype dash = entry.lastIndexOf(u'-');
    if (dash < 0) return std::nullopt;
    bool ok = false;
    const double progress = entry.mid(dash + 1).toDouble(&ok);
    return ok ? std::optional<double>(progress) : std::nullopt;
}

std::optional<QStringView> ResumeEntry::episodOf(QStringView key, QStringView seriesId) {
    // For series "77", key "77:1203" gives "1203"; "770:1" fails because the character after "77"
    // is not ":", and "77" alone fails the size check.
    if (key.size() <= seriesId.size() || !key.startsWith(seriesId) || key[seriesId.size()] != u':') return std::nullopt;
    return key.mid(seriesId.size() + 1);
}
