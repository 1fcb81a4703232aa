#pragma once

#include <QObject>

#include <functional>

// The one signal that the interface language changed. Screens and controls that show texts of
// the current language subscribe with `watch` and set those texts again when it fires; the
// application root announces a change once the new texts and the new locale (and with it the
// casing of upper-case labels) are current, so a subscriber reads the new language at once.
//
//     Retranslation::watch(this, [this] { okButton_->setLabel(TextCase::upper(loc().ok())); });
//
// Qt's own LanguageChange event is no substitute: it reaches a widget only when a Qt
// translation file is swapped, and then only on a later turn of the event loop.
class Retranslation : public QObject {
    Q_OBJECT
public:
    static Retranslation& instance();

    // Runs `relabel` after every change of the language while `owner` lives (not now: the
    // owner labels itself when it is made).
    static void watch(QObject* owner, std::function<void()> relabel);
    // Tells every subscriber that another language is current.
    static void announce();

signals:
    void languageChanged();

private:
    Retranslation() = default;
};
