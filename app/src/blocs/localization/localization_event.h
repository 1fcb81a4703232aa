#pragma once

#include <QString>

// The settings chose an interface language.
struct SelectLanguage {
    QString code;

    bool operator==(const SelectLanguage&) const = default;
};
