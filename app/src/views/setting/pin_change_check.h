#pragma once

#include <QString>

// The checks of the PIN change form's OK, in their order; the first that fails decides the
// message and which fields turn red. The current PIN must equal the expected one exactly
// (no trimming, case counts).
class PinChangeCheck {
public:
    enum class Failure {
        none,
        currentRequired,    // current_password_is_required
        currentMismatch,    // current_password_does_not_match
        newRequired,        // new_password_is_required
        confirmMismatch,    // password_not_match
        confirmRequired,    // password_confirm_is_required
    };

    struct Result {
        Failure failure = Failure::none;
        bool currentValid = true;
        bool newValid = true;
        bool confirmValid = true;
        bool passed() const { return failure == Failure::none; }
    };

    static Result check(const QString& current, const QString& newPin, const QString& confirmation,
                        const QString& expected);
    // The localized message of a failure (empty for none).
    static QString message(Failure failure);
};
