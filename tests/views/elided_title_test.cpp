// A title of a few lines: it fits the box it asks for, and takes the height of the lines it
// needs when asked to.
#include "shared/theme/app_fonts.h"
#include "views/widgets/elided_title.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace {

TEST(ElidedTitle, ABoxOfItsOwnSizeShowsTheWholeText) {
    // Titles in the pages' large type, whose advances are no whole numbers of pixels, and the
    // live preview's channel name (letter-spaced, up to two lines), one line in its own box.
    const TextStyle page = AppFonts::textDarkTheme().displaySmall.withSize(40).withWeight(AppFonts::fontWeightMedium);
    const TextStyle channel = AppFonts::textDarkTheme().titleLarge.withWeight(AppFonts::fontWeightBold);
    const struct {
        TextStyle style;
        int maxLines;
        const char* text;
    } cases[] = {
        {page, 1, "Language"},
        {page, 1, "Ravi's Island (2013)"},
        {page, 1, "Movie Title"},
        {page, 1, "Η τελευταία παράσταση (2008)"},
        {channel, 2, "FR: Nova Family"},
        {channel, 1, "FR: Nova Family"},
        {channel, 2, "PL: Zenith History 1 SD"},
        {channel, 2, "TR: Aurora News 3 SD"},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        ElidedTitle title(c.style, c.maxLines, Qt::AlignLeft | Qt::AlignVCenter);
        title.setText(text);
        title.resize(title.sizeHint());
        EXPECT_EQ(title.lines(), QStringList{text}) << c.text << " in " << c.maxLines << " lines";
    }
}

TEST(ElidedTitle, FittingTheLinesItNeeds) {
    const TextStyle style = AppFonts::textDarkTheme().bodyLarge.withSize(18);
    const int line = QFontMetrics(style.font()).lineSpacing();
    ElidedTitle plot(style, 6, Qt::AlignLeft | Qt::AlignTop);
    plot.setText(QStringLiteral("Two short words"));
    EXPECT_FALSE(plot.hasHeightForWidth());
    EXPECT_EQ(plot.sizeHint().height(), 6 * line);  // the usual box: every line it may show
    plot.setFitsLines(true);
    EXPECT_TRUE(plot.hasHeightForWidth());
    EXPECT_EQ(plot.heightForWidth(600), line);
    plot.setText(QString(QStringLiteral("a long plot of many words ")).repeated(40));
    EXPECT_EQ(plot.heightForWidth(600), 6 * line);  // six lines at most, the last one cut
    plot.resize(600, plot.heightForWidth(600));
    EXPECT_TRUE(plot.lines().last().endsWith(QChar(0x2026)));
}

}  // namespace
