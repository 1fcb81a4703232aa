#pragma once

#include <QColor>
#include <QString>

class PlayerRepository;
class StorageRepository;

// The subtitle page's values: on or off, the size, the text and background colours.
//
// They start from what the players read (their defaults where nothing is stored), the size
// raised to the smallest the page offers. save() writes all four, also the unchanged ones,
// in the form the players read: colours as unsigned 32-bit ARGB in decimal and the size as
// a real number in decimal ("40.0").
class SubtitleSettingsModel {
public:
    static constexpr int kMinSize = 20;
    static constexpr int kMaxSize = 100;
    static constexpr int kSizeStep = 10;

    void load(const PlayerRepository& player);
    void save(StorageRepository& storage) const;

    // A colour as stored: its ARGB bits as an unsigned decimal.
    static QString colorText(const QColor& color);
    // A size as stored: a real number with at least one decimal.
    static QString sizeText(double size);

    bool enabled = true;
    double size = 40;
    QColor textColor = QColor::fromRgba(0xFFFFFFFF);
    QColor backgroundColor = QColor::fromRgba(0xDD000000);
};
