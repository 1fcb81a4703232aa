/*
 * Handles a language choice. The handler publishes SELECT, stores the lower-cased code under the
 * core key, and makes it current for the application's texts and Qt's translations. It then
 * publishes SELECTED with the code. localeOf maps a stored code to the QLocale handed to Qt.
 */
#include "blocs/localization/localization_bloc.h"

#include "platform/runtime/service_locator.h"
#include "repositories/storage_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/utils/qt_translations.h"

namespace {
const QString kLanguageCodeKey = QStringLiteral("language-code");
}

LocalizationBloc::LocalizationBloc(StorageRepository* storage)
    : Bloc<LocalizationState>(LocalizationState{}), storage_(storage ? storage : &getIt().get<StorageRepository>()) {
    on<SelectLanguage>([this](const SelectLanguage& event) { return onSelectLanguage(event); });
}

QLocale LocalizationBloc::localeOf(const QString& code) {
    const QString lower = code.toLower();
    if (lower == u"pt_br") return QLocale(QLocale::Portuguese, QLocale::Brazil);
    // Qt reads a bare "pt" as Brazilian; the plain code means the European variant.
    if (lower == u"pt") return QLocale(QLocale::Portuguese, QLocale::Portugal);
    // Any other code keeps only its language, so "en_gb" gives plain English with no region.
    return QLocale(QLocale(lower).language());
}

void LocalizationBloc::applyLanguage(const QString& code) {
    try {
        // The texts' own lookup knows the stored codes, old ones ("in", "iw") included.
        AppLocalizationsX::setLocale(code);
    } catch (const UnsupportedLocaleError&) {
        // Returning here skips Qt's translations as well, so both the texts and Qt's own stay on
        // the previous language.
        qWarning("LocalizationBloc: no texts for the language \"%s\"; the current ones stay", qPrintable(code));
        return;
    }
    QtTranslations::install(localeOf(code));
}

QCoro::Task<> LocalizationBloc::onSelectLanguage(SelectLanguage event) {
    const QString code = event.code.toLower();

    LocalizationState selecting = state();
    selecting.status = LocalizationProcessStatus::SELECT;
    emitState(std::move(selecting));

    // The code is stored before it is applied, so it persists and is published as selected even
    // when its texts are unsupported.
    storage_->saveCoreData(kLanguageCodeKey, code);
    applyLanguage(code);

    LocalizationState selected = state();
    selected.status = LocalizationProcessStatus::SELECTED;
    selected.selectedCode = code;
    emitState(std::move(selected));
    co_return;
}
