/*
 * Checks the PIN change form's fields in a fixed order and reports the first failure with the
 * fields to mark invalid, and message() maps each failure to its localized text.
 */
#include "views/setting/pin_change_check.h"

#include "shared/extensions/app_localizations_x.h"

PinChangeCheck::Result PinChangeCheck::check(const QString& current, const QString& newPin,
                                             const QString& confirmation, const QString& expected) {
    Result r;
    if (current.isEmpty()) {
        r.failure = Failure::currentRequired;
        r.currentValid = false;
    } else if (current != expected) {
        r.failure = Failure::currentMismatch;
        r.currentValid = false;
    } else if (newPin.isEmpty()) {
        r.failure = Failure::newRequired;
        r.newValid = false;
    } else if (!confirmation.isEmpty() && confirmation != newPin) {
        r.failure = Failure::confirmMismatch;
        r.newValid = false;
        r.confirmValid = false;
    } else if (confirmation.isEmpty()) {
        r.failure = Failure::confirmRequired;
        r.confirmValid = false;
    }
    return r;
}

QString PinChangeCheck::message(Failure failure) {
    switch (failure) {
    case Failure::none: return {};
    case Failure::currentRequired: return loc().current_password_is_required();
    case Failure::currentMismatch: return loc().current_password_does_not_match();
    case Failure::newRequired: return loc().new_password_is_required();
    case Failure::confirmMismatch: return loc().password_not_match();
    case Failure::confirmRequired: return loc().password_confirm_is_required();
    }
    // Reached only for a value outside the enum, since the switch covers every named failure.
    return {};
}
