#pragma once

#include "blocs/localization/localization_event.h"
#include "blocs/localization/localization_state.h"
#include "platform/runtime/bloc.h"

#include <QLocale>

class StorageRepository;

// The interface language. A selection is stored (core "language-code") and made current for
// the application's texts and for Qt's own, before the result state reaches the observers, so
// screens rebuilt on it already read the new language.
class LocalizationBloc : public Bloc<LocalizationState> {
public:
    // Without a store the locator's StorageRepository is used.
    explicit LocalizationBloc(StorageRepository* storage = nullptr);

    void selectLanguage(QString code) { add(SelectLanguage{std::move(code)}); }

    // The locale of a stored language code: "pt_br" is Brazilian and "pt" European
    // Portuguese; any other code is its language without a region.
    static QLocale localeOf(const QString& code);
    // Makes the texts of `code` current; a language without texts leaves the current ones.
    static void applyLanguage(const QString& code);

private:
    QCoro::Task<> onSelectLanguage(SelectLanguage event);

    StorageRepository* storage_;
};
