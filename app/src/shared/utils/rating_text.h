#pragma once

#include <QString>

#include <optional>

// Ratings as the screens show them. Panels and TMDB rate from 0 to 10; a number outside that
// (1e308, -5) is a broken field, shown as no rating rather than drawn across the screen.
class RatingText {
public:
    static constexpr double kHighest = 10;

    // The rating, when the text is a number from 0 to 10.
    static std::optional<double> value(const QString& text);
    // The text reads as a (finite) number, but not as one a rating can be.
    static bool isOutOfRange(const QString& text);
    // One decimal; "0.0" for a text that is no rating.
    static QString label(const QString& text);
};
