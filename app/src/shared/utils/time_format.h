#pragma once

#include <QDateTime>
#include <QString>

// A clock pattern of the time-format setting. Clock texts always use US-English symbols
// (month abbreviations, "AM"/"PM") whatever the interface language.
class TimeFormat {
public:
    explicit TimeFormat(QString pattern) : pattern_(std::move(pattern)) {}

    // A QDateTime pattern ("hh:mm AP", "MMM dd . HH:mm", ...).
    const QString& pattern() const { return pattern_; }
    QString format(const QDateTime& time) const;

    bool operator==(const TimeFormat& other) const { return pattern_ == other.pattern_; }

private:
    QString pattern_;
};
