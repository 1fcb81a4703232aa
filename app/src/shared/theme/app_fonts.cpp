#include "shared/theme/app_fonts.h"

#include <QDir>
#include <QFontDatabase>

QFont::Weight qtWeight(int cssWeight) {
    if (cssWeight <= 150) return QFont::Thin;
    if (cssWeight <= 250) return QFont::ExtraLight;
    if (cssWeight <= 350) return QFont::Light;
    if (cssWeight <= 450) return QFont::Normal;
    if (cssWeight <= 550) return QFont::Medium;
    if (cssWeight <= 650) return QFont::DemiBold;
    if (cssWeight <= 750) return QFont::Bold;
    if (cssWeight <= 850) return QFont::ExtraBold;
    return QFont::Black;
}

QFont TextStyle::font() const {
    QFont f(QString::fromLatin1(AppFonts::family));
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(qtWeight(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

const TextTheme& AppFonts::textDarkTheme() {
    static const TextTheme theme = [] {
        auto s = [](double size, int weight, double spacing) { return TextStyle{size, weight, spacing, Qt::white}; };
        TextTheme t;
        t.displayMedium = s(16, fontWeightLight, 0.8);
        t.displaySmall = s(14, fontWeightLight, -0.4);
        t.headlineLarge = s(32, fontWeightBold, 0.4);
        t.headlineMedium = s(22, fontWeightMedium, 1.0);
        t.headlineSmall = s(18, fontWeightMedium, 0.4);
        t.titleLarge = s(20, fontWeightMedium, 0.8);
        t.titleMedium = s(16, fontWeightMedium, 0.8);
        t.titleSmall = s(14, fontWeightMedium, 0.8);
        t.bodyLarge = s(16, fontWeightRegular, 0.8);
        t.bodyMedium = s(14, fontWeightRegular, -0.4);
        t.bodySmall = s(12, fontWeightRegular, -0.4);
        return t;
    }();
    return theme;
}

bool AppFonts::loadBundledFonts(const QString& dataFolder) {
    bool any = false;
    const QDir dir(dataFolder + QStringLiteral("/fonts"));
    for (const QString& name : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        if (QFontDatabase::addApplicationFont(dir.filePath(name)) >= 0) any = true;
    }
    return any;
}
