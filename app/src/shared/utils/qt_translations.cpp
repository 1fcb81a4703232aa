/*
 * Loads Qt's own translation file for a locale and keeps at most one installed. candidateFiles
 * names the files, most specific first, and install tries them in Qt's translations directory. A
 * function-local QPointer remembers the translator it installed, so the next call can remove and
 * delete it before loading another.
 */
#include "shared/utils/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {
// The QPointer turns null if the translator is destroyed elsewhere, so a dangling translator is
// never removed or deleted.
QPointer<QTranslator>& installed() {
    static QPointer<QTranslator> translator;
    return translator;
}
}  // namespace

QString QtTranslations::directory() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

QStringList QtTranslations::candidateFiles(const QLocale& locale) {
    QStringList files;
    // The C locale gets no files, so install then loads nothing.
    if (locale.language() == QLocale::C) return files;
    const QString language = QLocale::languageToCode(locale.language());
    // For pt_BR the list is "qtbase_pt_BR.qm" then "qtbase_pt.qm"; a locale with no territory gets
    // only the language file.
    if (locale.territory() != QLocale::AnyTerritory)
        files << QStringLiteral("qtbase_%1_%2.qm").arg(language, QLocale::territoryToCode(locale.territory()));
    files << QStringLiteral("qtbase_%1.qm").arg(language);
    return files;
}

QString QtTranslations::install(const QLocale& locale) {
    auto* app = QCoreApplication::instance();
    if (!app) return {};
    if (qobject_cast<QGuiApplication*>(app)) QGuiApplication::setLayoutDirection(Qt::LeftToRight);

    // The previous translator is removed even when no new file is found, so switching to a
    // language without a file brings Qt back to English.
    if (QTranslator* previous = installed().data()) {
        QCoreApplication::removeTranslator(previous);
        delete previous;
    }

    // Exact names only, so what loads is predictable: QTranslator's own search would also try
    // names without ".qm" and a bare "qtbase" file.
    const QDir dir(directory());
    for (const QString& name : candidateFiles(locale)) {
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path)) continue;
        // Parented to the application, so a translator that is never replaced lives as long as the
        // application.
        auto* translator = new QTranslator(app);
        if (!translator->load(path)) {
            delete translator;
            continue;
        }
        QCoreApplication::installTranslator(translator);
        installed() = translator;
        return path;
    }
    return {};
}
