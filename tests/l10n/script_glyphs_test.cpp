/*
 * Checks that the interface fonts can draw every localized text. For each code in kLanguages,
 * every AppLocalizations message is shaped in a body font and a bold headline font, and each glyph
 * index 0 counts as missing. missingGlyphs lays the text out on one very wide line so no wrapping
 * splits it, then scans the shaped glyph runs. The Screenshot test runs only when
 * QV_L10N_SCREENSHOT names a file. It then renders sample texts of several scripts on a dark page
 * so they can be checked by eye.
 */
#include "app_localizations.h"
#include "shared/theme/app_fonts.h"

#include <QGlyphRun>
#include <QLabel>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Characters of `text` that the installed fonts draw as the missing-glyph box in `font`.
QString missingGlyphs(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // A width of 100000 keeps any message on one line. Glyph runs are read only after endLayout
    // has closed the layout.
    line.setLineWidth(100000);
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        // Font fallback is already applied in the runs, so glyph index 0 means no installed font
        // supplied the character. The bool adds 1 for each such glyph.
        for (quint32 glyph : run.glyphIndexes()) missing += glyph == 0;
    }
    // An empty string means nothing is missing, which the test checks with isEmpty. Otherwise the
    // count and text go into the failure message.
    return missing ? QStringLiteral("%1 missing glyphs in \"%2\"").arg(missing).arg(text) : QString();
}

const char* const kLanguages[] = {"ar", "bg", "da", "de", "el", "en", "es", "fr", "he", "hi", "id", "it", "nl",
                                  "pl", "pt", "pt_BR", "ru", "sk", "sq", "sr", "sv", "th", "tr", "uk", "zh"};

}  // namespace

TEST(ScriptGlyphs, EveryTextOfEveryLanguageHasGlyphsInTheInterfaceFonts) {
    // Two fonts, since weight 700 may resolve to a different font file than the body weight, with
    // its own coverage.
    const QFont fonts[] = {AppFonts::textDarkTheme().bodyLarge.font(), AppFonts::textDarkTheme().headlineMedium.withWeight(700).font()};
    for (const char* code : kLanguages) {
        const AppLocalizations& t = lookupAppLocalizations(QString::fromLatin1(code));
        for (const auto& m : AppLocalizations::messages()) {
            for (const QFont& font : fonts) {
                // m.text is a pointer to a member function of AppLocalizations, and calling it on
                // t gives that message in the current language.
                const QString problem = missingGlyphs((t.*m.text)(), font);
                EXPECT_TRUE(problem.isEmpty()) << code << " " << m.key << ": " << problem.toStdString();
            }
        }
    }
}

// With QV_L10N_SCREENSHOT=<file.png>, also writes a picture of texts in the non-Latin scripts.
TEST(ScriptGlyphs, Screenshot) {
    const QString path = qEnvironmentVariable("QV_L10N_SCREENSHOT");
    // Without the variable the test is reported as skipped rather than passed.
    if (path.isEmpty()) GTEST_SKIP() << "set QV_L10N_SCREENSHOT to write the picture";
    QWidget page;
    page.setStyleSheet(QStringLiteral("background: #0E1018; color: white;"));
    // The layout is installed on page, which then owns it and every label added to it, so nothing
    // here needs deleting.
    auto* column = new QVBoxLayout(&page);
    for (const char* code : {"ar", "hi", "th", "zh", "he", "el", "ru"}) {
        const AppLocalizations& t = lookupAppLocalizations(QString::fromLatin1(code));
        auto* label = new QLabel(QStringLiteral("%1: %2 | %3 | %4").arg(QString::fromLatin1(code), t.live_tv(), t.settings(),
                                                                         t.notification_title()));
        label->setFont(AppFonts::textDarkTheme().titleLarge.font());
        column->addWidget(label);
    }
    page.resize(1100, 420);
    // grab renders the widget without showing it. save returns false when the picture cannot be
    // written, which fails the test.
    EXPECT_TRUE(page.grab().save(path));
}
