/*
 * Opens the PIN lock dialog through UtilRepository::showLockAlert once for each of four interface
 * languages. For each one it checks the title and the OK and Cancel labels against the expected
 * capitals, and checks that each text fits the width it is given. One UiHarness and one pushed
 * page host every dialog. The locale is set before each dialog is built, and the dialog is closed
 * once its checks are done.
 */
#include "platform/runtime/service_locator.h"
#include "platform/ui/navigator.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/widgets/alert_dialog_frame.h"
#include "shared/widgets/marquee_text.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/pin_code_widget.h"
#include "shared/widgets/styled_label.h"
#include "support/ui_harness.h"

#include <QDir>
#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

using qvtest::UiHarness;

namespace {

// The PIN dialog shows its title and buttons in capitals of the interface language, each on
// one line that needs no scrolling. With QV_GRAB_DIR set the dialogs are saved there.
TEST(PinPromptCapitals, TitleAndButtonsTakeTheCapitalsOfTheLanguage) {
    struct Case {
        const char* language;
        const char* title;
        const char* ok;
        const char* cancel;
    };
    // The expected strings are the capitals each language itself uses, such as the dotted capital
    // İ of Turkish.
    const Case cases[] = {
        {"tr", "EBEVEYN DENETİMİ", "TAMAM", "İPTAL"},
        {"el", "ΓΟΝΙΚΟΣ ΕΛΕΓΧΟΣ", "OK", "ΑΚΥΡΩΣΗ"},
        {"de", "JUGENDSCHUTZ", "OK", "ABBRECHEN"},
        {"en", "PARENTAL CONTROL", "OK", "CANCEL"},
    };
    UiHarness ui;
    auto* page = ui.navigator()->push(new QWidget).page();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        AppLocalizationsX::setLocale(QString::fromLatin1(c.language));
        const PageHandle dialog = getIt().get<UtilRepository>().showLockAlert(page, {});
        auto* frame = qobject_cast<AlertDialogFrame*>(dialog.page());
        ASSERT_NE(frame, nullptr);
        auto* prompt = qobject_cast<PinCodeWidget*>(frame->content());
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(frame->titleLabel()->text(), QString::fromUtf8(c.title));
        StyledLabel* title = frame->titleLabel();
        // The title's advance width in its own font must not exceed the label's content width, so
        // it cannot need a second line.
        EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->contentsRect().width());  // one line
        for (const auto& [button, text] : {std::pair{prompt->okButton(), c.ok}, std::pair{prompt->cancelButton(), c.cancel}}) {
            EXPECT_EQ(button->labelView()->text(), QString::fromUtf8(text));
            EXPECT_LE(button->labelView()->textWidth(), button->labelView()->width()) << text;
        }
        const QString dir = qEnvironmentVariable("QV_GRAB_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            ui.window()->grab().save(dir + QStringLiteral("/pin_dialog_%1.png").arg(QString::fromLatin1(c.language)));
        }
        // Closing each dialog before the next locale is set means every showLockAlert call builds
        // a dialog with that case's strings.
        dialog.close();
    }
    // Sets English back so later tests in the same process do not inherit the last case's locale.
    AppLocalizationsX::setLocale(QStringLiteral("en"));
}

}  // namespace
