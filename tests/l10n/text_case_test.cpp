#include "shared/extensions/app_localizations_x.h"
#include "shared/utils/text_case.h"

#include <gtest/gtest.h>

namespace {

// Capitals by the rules of the language shown: Turkish dotted capitals, Greek capitals without
// accents (a diphthong keeps apart with a dialytika, the lone word "ή" keeps its accent),
// German "ß" as "SS".
TEST(TextCase, UpperCaseFollowsTheRulesOfTheCurrentLanguage) {
    struct Case {
        const char* language;
        const char* text;
        const char* upper;
    };
    const Case cases[] = {
        {"tr", "Yeniden yükle", "YENİDEN YÜKLE"},
        {"tr", "Ebeveyn denetimi", "EBEVEYN DENETİMİ"},
        {"tr", "İptal", "İPTAL"},
        {"tr", "Kapalı", "KAPALI"},
        {"el", "Γονικός έλεγχος", "ΓΟΝΙΚΟΣ ΕΛΕΓΧΟΣ"},
        {"el", "Ακύρωση", "ΑΚΥΡΩΣΗ"},
        {"el", "Μάιος", "ΜΑΪΟΣ"},
        {"el", "προϊόν", "ΠΡΟΪΟΝ"},
        {"el", "ένα ή δύο", "ΕΝΑ Ή ΔΥΟ"},
        {"de", "Straße", "STRASSE"},
        {"de", "Abbrechen", "ABBRECHEN"},
        {"en", "Reload", "RELOAD"},
        {"en", "Cancel", "CANCEL"},
        {"en", "istanbul", "ISTANBUL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + ": " + c.text);
        AppLocalizationsX::setLocale(QString::fromLatin1(c.language));
        EXPECT_EQ(TextCase::upper(QString::fromUtf8(c.text)), QString::fromUtf8(c.upper));
    }
    AppLocalizationsX::setLocale(QStringLiteral("en"));
}

}  // namespace
