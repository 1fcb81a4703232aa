#pragma once

#include <QString>

// The checks of the playlist editor's OK, before anything is sent.
//
// The name counts without blanks at its ends; the address must be a URL with a scheme and a
// host exactly as typed (blanks in front fail), and is sent without blanks at its ends. A
// failed address check sets the message "Invalid URL"; an empty name sets none, so the
// message of the previous attempt stays.
class PlaylistEditorCheck {
public:
    struct Result {
        bool nameValid = true;
        bool addressValid = true;
        QString message;  // the message line's text after this attempt
        QString name;     // trimmed, as sent
        QString address;  // trimmed, as sent
        bool passed() const { return nameValid && addressValid; }
    };

    static Result check(const QString& nameText, const QString& addressText, const QString& previousMessage);
};
