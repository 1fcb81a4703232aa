/*
 * Checks that QtTranslations::install loads Qt's own translation file for a locale, that Qt's
 * built-in strings follow it, and that no earlier language stays behind. Each test reads the
 * "Cancel" text of the QPlatformTheme context through qtCancel and treats the unchanged English
 * source text as proof that no translation answers. The translator state is process-wide and
 * shared by every test. Each test therefore holds an EnglishQtAfterwards guard whose destructor
 * reinstalls United States English before the next test runs.
 */
#include "shared/utils/qt_translations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// translate returns the source text unchanged when no installed translator has an entry, which is
// how the tests detect English.
QString qtCancel() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

// Leaves Qt in English for the tests that follow.
struct EnglishQtAfterwards {
    ~EnglishQtAfterwards() { QtTranslations::install(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

}  // namespace

TEST(QtTranslations, LoadsTheExactFileOfTheLanguage) {
    // Declared first, so it is destroyed last, after every install in the loop, even when an
    // assertion returns early.
    EnglishQtAfterwards restore;
    struct Case {
        QLocale locale;
        const char* file;  // empty: Debian ships none, Qt stays English
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "qtbase_de.qm"},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), "qtbase_pt_BR.qm"},
        {QLocale(QLocale::Chinese, QLocale::China), "qtbase_zh_CN.qm"},
        {QLocale(QLocale::Portuguese, QLocale::Portugal), ""},
        {QLocale(QLocale::Thai), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        const QString loaded = QtTranslations::install(c.locale);
        // install returns the path of the file it loaded. Only the file name is compared, so the
        // directory does not matter, and an empty path gives the empty name of the rows without a
        // file.
        EXPECT_EQ(QFileInfo(loaded).fileName(), QString::fromLatin1(c.file));
        // For rows without a file, Cancel must be English again. This catches a translator left
        // over from the previous row: pt_PT runs right after zh_CN.
        if (*c.file) {
            EXPECT_NE(qtCancel(), QStringLiteral("Cancel"));
        } else {
            EXPECT_EQ(qtCancel(), QStringLiteral("Cancel")) << "an earlier translation stayed installed";
        }
    }
}

TEST(QtTranslations, ReplacesTheEarlierLanguage) {
    EnglishQtAfterwards restore;
    QtTranslations::install(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(qtCancel(), QStringLiteral("Abbrechen"));
    // Installing French must replace the German translator, or German could still answer for
    // Cancel.
    QtTranslations::install(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(qtCancel(), QStringLiteral("Annuler"));
}

TEST(QtTranslations, RightToLeftLanguagesKeepTheLayoutLeftToRight) {
    EnglishQtAfterwards restore;
    for (const QLocale& locale : {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Hebrew, QLocale::Israel)}) {
        SCOPED_TRACE(locale.name().toStdString());
        ASSERT_FALSE(QtTranslations::install(locale).isEmpty());
        // Delivers the events posted by the install, such as the language change, so the layout
        // direction checked below reflects the new translation.
        QCoreApplication::processEvents();
        EXPECT_NE(qtCancel(), QStringLiteral("Cancel"));
        // Arabic and Hebrew translations would normally turn Qt's layout right to left, and
        // install must keep it left to right.
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }
}
