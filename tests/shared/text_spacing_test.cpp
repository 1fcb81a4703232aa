// Letter spacing and joined scripts: the text styles drop their spacing for text whose letters
// join (Arabic and the other cursive scripts) and keep it for every other script, and the
// shared text controls apply that to the text they show now.
#include "shared/theme/app_fonts.h"
#include "shared/widgets/marquee_text.h"
#include "shared/widgets/record_delegate.h"
#include "shared/widgets/styled_label.h"
#include "shared/widgets/styled_line_edit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SpacingCase {
    const char* what;
    const char* text;  // UTF-8
    bool joined;
};

TEST(TextSpacing, JoinedScriptsGetNoLetterSpacingAndEveryOtherScriptKeepsIt) {
    const SpacingCase cases[] = {
        {"Latin", "OK", false},
        {"Arabic", "موافق", true},
        {"Arabic in a Latin catalogue name", "beIN SPORTS 1 HD عربي", true},
        {"Syriac", "ܐܪܡܝܐ", true},
        {"N'Ko", "ߒߞߏ", true},
        {"Mongolian", "ᠮᠣᠩᠭᠣᠯ", true},
        {"Adlam, beyond the first plane", "𞤀𞤣𞤤𞤢𞤥", true},
        {"Hebrew", "שלום", false},
        {"Devanagari", "हिन्दी", false},
        {"Cyrillic", "Привет", false},
        {"Thai", "ภาษาไทย", false},
        {"Arabic-Indic digits alone", "١٢:٣٠", false},
        {"a lone surrogate", "\xED\xA0\xBC", false},
        {"empty", "", false},
    };
    const TextStyle spaced = AppFonts::textDarkTheme().titleLarge;
    const TextStyle tight = AppFonts::textDarkTheme().bodyMedium;
    ASSERT_GT(spaced.font().letterSpacing(), 0);
    ASSERT_LT(tight.font().letterSpacing(), 0);
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(hasJoiningLetters(text), c.joined);
        for (const TextStyle& style : {spaced, tight}) {
            const QFont font = style.font(text);
            EXPECT_DOUBLE_EQ(font.letterSpacing(), c.joined ? 0.0 : style.font().letterSpacing());
            // The rest of the style stays.
            EXPECT_EQ(font.pixelSize(), style.font().pixelSize());
            EXPECT_EQ(font.weight(), style.font().weight());
            EXPECT_EQ(font.families(), style.font().families());
        }
    }
}

// `text` drawn by `draw` into a picture of `size`.
template <typename Draw>
QImage picture(QSize size, Draw draw) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setPen(Qt::white);
    draw(p);
    return image;
}

TEST(TextSpacing, SharedTextControlsFollowTheTextTheyShowNow) {
    const TextStyle style = AppFonts::textDarkTheme().titleLarge;
    const QString arabic = QStringLiteral("دليل البرامج");
    const QString latin = QStringLiteral("EPG");

    StyledLabel label(latin, style);
    EXPECT_DOUBLE_EQ(label.font().letterSpacing(), style.font().letterSpacing());
    label.setText(arabic);
    EXPECT_DOUBLE_EQ(label.font().letterSpacing(), 0.0);
    label.setText(latin);
    EXPECT_DOUBLE_EQ(label.font().letterSpacing(), style.font().letterSpacing());
    // A text set through the base class is caught when the label is drawn.
    static_cast<QLabel&>(label).setText(arabic);
    label.resize(300, 40);
    label.grab();
    EXPECT_DOUBLE_EQ(label.font().letterSpacing(), 0.0);

    // The marquee measures (and so scrolls and elides) the text as drawn.
    MarqueeText marquee(arabic);
    marquee.setFont(style.font());
    QFont unspaced = style.font();
    unspaced.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    EXPECT_EQ(marquee.textWidth(), int(std::ceil(QFontMetricsF(unspaced).horizontalAdvance(arabic))));

    // A field: its hint while empty, then what is typed.
    StyledLineEdit field(AppFonts::textDarkTheme().bodyLarge);
    field.setPlaceholderText(QStringLiteral("البحث في القنوات"));
    field.resize(300, 40);
    field.grab();
    EXPECT_DOUBLE_EQ(field.font().letterSpacing(), 0.0);
    QTest::keyClicks(&field, QStringLiteral("news"));
    EXPECT_DOUBLE_EQ(field.font().letterSpacing(), AppFonts::textDarkTheme().bodyLarge.font().letterSpacing());

    // The painted rows' one-line texts.
    const QSize size(320, 40);
    const QRectF box(0, 0, 320, 40);
    const QImage row = picture(size, [&](QPainter& p) {
        p.setFont(style.font());
        RecordDelegate::drawMarquee(p, RecordItem(), box, arabic, false);
    });
    const QImage plain = picture(size, [&](QPainter& p) {
        p.setFont(unspaced);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, arabic);
    });
    EXPECT_EQ(row, plain);
}

}  // namespace
