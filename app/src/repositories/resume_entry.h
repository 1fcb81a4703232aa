#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// One entry of a continue-watching list: the item's key, "-" and the share already seen
// with two decimals ("12345-0.45"; an episode's key is "<series id>:<episode id>", so
// "77:1203-0.80"). Keys are ids that panels and M3U titles choose, and those hold "-" of
// their own ("8-1", "s-1:e-2"); the share never does, so an entry is split at its last "-".
class ResumeEntry {
public:
    static QString make(const QString& key, double progress);
    // Everything before the last "-"; an entry without one is all key.
    static QStringView keyOf(QStringView entry);
    // The share after the last "-", when there is one and it reads as a number.
    static std::optional<double> progressOf(QStringView entry);
    static bool isOf(QStringView entry, QStringView key) { return keyOf(entry) == key; }

    // An episode's key in the continue-watching list.
    static QString episodKey(const QString& seriesId, const QString& episodId) { return seriesId + u':' + episodId; }
    // The episode id of an episode key of `seriesId`; nothing when the key is another series'.
    // Both ids may hold ":", so a key names an episode only together with its series.
    static std::optional<QStringView> episodOf(QStringView key, QStringView seriesId);
};
