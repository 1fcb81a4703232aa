/*
 * Reads rating texts as numbers: number parses a trimmed text to a finite double, inRange holds it
 * to 0 through kHighest, and value, isOutOfRange and label are built from those two.
 */
#include "shared/utils/rating_text.h"

#include <cmath>

namespace {

// "inf" and "nan" count as texts that are no number, as they always have.
std::optional<double> number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

bool inRange(double value) { return value >= 0 && value <= RatingText::kHighest; }

}  // namespace

std::optional<double> RatingText::value(const QString& text) {
    const auto read = number(text);
    return read && inRange(*read) ? read : std::nullopt;
}

bool RatingText::isOutOfRange(const QString& text) {
    const auto read = number(text);
    // A text that is no number is neither a rating nor out of range: "abc" gives false here, while
    // "11" gives true.
    return read && !inRange(*read);
}

// Both "12" and "abc" give "0.0", and "7.46" gives "7.5".
QString RatingText::label(const QString& text) { return QString::number(value(text).value_or(0.0), 'f', 1); }
