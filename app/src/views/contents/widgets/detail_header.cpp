/*
 * Builds the header's widgets once in the constructor, with every text element hidden, and lays
 * them out as the poster beside a column: title row, information line, plot, genre row and the
 * page's button row. The setters only change texts and visibility. Each element is shown only
 * while its text is non-empty, so hidden ones take no room in their rows. The languages label is
 * rebuilt by relabel from the stored count, both when texts arrive and when the language changes.
 * The reading methods report what is visible, judged by the hidden flags.
 */
#include "views/contents/widgets/detail_header.h"

#include "platform/net/network_image.h"
#include "platform/ui/asset_picture.h"
#include "platform/ui/retranslation.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/content_default_image.h"
#include "shared/widgets/styled_label.h"
#include "views/widgets/elided_title.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kInfoSpacing = 7;
constexpr int kInfoTextSize = 18;
const QColor kPlotColor(255, 255, 255, 128);

// A short text on a rounded box: light (white at 20 %) or outlined (a faint white border).
class Chip : public StyledLabel {
public:
    Chip(bool light, QWidget* parent = nullptr)
        : StyledLabel(QString(), AppFonts::textDarkTheme().bodyMedium.withSize(15), Qt::AlignCenter, parent), light_(light) {
        setContentsMargins(8, 2, 8, 2);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            // Inset by half a pixel so the 1-px outline falls on whole pixels and is not cut at
            // the edges.
            const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            if (light_) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 255, 255, 51));
            } else {
                p.setPen(QPen(QColor(255, 255, 255, 128), 1));
                p.setBrush(Qt::NoBrush);
            }
            p.drawRoundedRect(box, 4, 4);
        }
        StyledLabel::paintEvent(event);
    }

private:
    bool light_;
};

AssetPicture* picture(const QString& name, int height) {
    auto* image = new AssetPicture(name);
    const QSize natural = image->naturalSize();
    // Keeps the asset's proportions at the given height: a 40 x 30 picture at height 20 gets width
    // qRound(26.67) = 27. With no usable natural size it is square.
    const int width = natural.isValid() && natural.height() > 0 ? qRound(double(height) * natural.width() / natural.height()) : height;
    image->setFixedSize(width, height);
    return image;
}

void showText(QWidget* widget, const QString& text) {
    // Only labels take the text, and only when it differs; any widget is then hidden on an empty
    // text.
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->text() != text) label->setText(text);
    widget->setVisible(!text.isEmpty());
}
}  // namespace

DetailHeader::DetailHeader(Params params, QWidget* parent) : QWidget(parent) {
    const TextTheme& theme = AppFonts::textDarkTheme();
    const TextStyle infoStyle = theme.bodyLarge.withSize(kInfoTextSize);

    poster_ = new NetworkImage;
    poster_->setObjectName(QStringLiteral("detailPoster"));
    poster_->setFixedSize(kPosterWidth, kPosterHeight);
    poster_->setFit(params.posterFit);
    poster_->setCornerRadius(8);
    poster_->setPlaceholder(new ContentDefaultImage);
    poster_->setErrorWidget(new ContentDefaultImage);

    title_ = new ElidedTitle(theme.displaySmall.withSize(40).withWeight(AppFonts::fontWeightMedium), 1,
                             Qt::AlignLeft | Qt::AlignVCenter);
    title_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    heart_ = picture(QStringLiteral("assets/images/favorite.svg"), 35);
    heart_->hide();
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(10);
    titleRow->addWidget(title_);
    titleRow->addWidget(heart_);
    // The stretch keeps the heart right after the title rather than at the row's end.
    titleRow->addStretch(1);

    info_ = new QWidget;
    auto* infoRow = new QHBoxLayout(info_);
    infoRow->setContentsMargins(0, 0, 0, 0);
    infoRow->setSpacing(kInfoSpacing);
    year_ = new StyledLabel(QString(), infoStyle);
    yearDot_ = new StyledLabel(QStringLiteral("."), infoStyle);
    timer_ = picture(QStringLiteral("assets/images/timmer.png"), 20);
    duration_ = new StyledLabel(QString(), infoStyle);
    durationDot_ = new StyledLabel(QStringLiteral("."), infoStyle);
    languages_ = new StyledLabel(QString(), infoStyle);
    codec_ = new Chip(params.lightCodecChip);
    rating_ = new Chip(true);
    for (QWidget* w : {static_cast<QWidget*>(year_), static_cast<QWidget*>(yearDot_), static_cast<QWidget*>(timer_),
                       static_cast<QWidget*>(duration_), static_cast<QWidget*>(durationDot_),
                       static_cast<QWidget*>(languages_), static_cast<QWidget*>(codec_), static_cast<QWidget*>(rating_)}) {
        infoRow->addWidget(w);
        // Everything starts hidden; setTexts shows what has a text, and the stretch below packs
        // the shown items to the left.
        w->hide();
    }
    infoRow->addStretch(1);

    plot_ = new ElidedTitle(theme.bodyLarge.withSize(18).withColor(kPlotColor), 6, Qt::AlignLeft | Qt::AlignTop);
    plot_->setFitsLines(true);

    genreRow_ = new QWidget;
    auto* genreLayout = new QHBoxLayout(genreRow_);
    genreLayout->setContentsMargins(0, 0, 0, 0);
    genreLayout->setSpacing(10);
    genreLayout->addWidget(picture(QStringLiteral("assets/images/detail_icon.png"), 20));
    genre_ = new StyledLabel(QString(), infoStyle);
    // Ignored horizontally so a long genre does not widen the header; the label takes the width
    // the row gives it.
    genre_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    genreLayout->addWidget(genre_, 1);
    genreRow_->hide();

    buttons_ = new QHBoxLayout;
    buttons_->setContentsMargins(0, 0, 0, 0);
    buttons_->setSpacing(10);
    auto* buttonLine = new QHBoxLayout;
    buttonLine->setContentsMargins(0, 0, 0, 0);
    buttonLine->addLayout(buttons_);
    buttonLine->addStretch(1);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(14);
    texts->addLayout(titleRow);
    texts->addWidget(info_);
    texts->addWidget(plot_);
    texts->addWidget(genreRow_);
    texts->addSpacing(6);
    texts->addLayout(buttonLine);
    texts->addStretch(1);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(params.posterGap);
    row->addWidget(poster_, 0, Qt::AlignTop);
    row->addLayout(texts, 1);

    // The languages text holds a translated word, so it is rebuilt on each language change.
    Retranslation::watch(this, [this] { relabel(); });
}

void DetailHeader::setPoster(const QString& url) { poster_->setUrl(url); }

void DetailHeader::setTitle(const QString& title) { title_->setText(title); }

void DetailHeader::setLiked(bool liked) { heart_->setVisible(liked); }

void DetailHeader::setTexts(const ContentDetailTexts& texts) {
    showText(year_, texts.year);
    // The dots and the timer follow the text they belong to, so an empty year or duration leaves
    // no stray separator.
    yearDot_->setVisible(!texts.year.isEmpty());
    showText(duration_, texts.duration);
    timer_->setVisible(!texts.duration.isEmpty());
    durationDot_->setVisible(!texts.duration.isEmpty());
    // The count is kept because relabel needs it again when the language changes.
    languageCount_ = texts.languageCount;
    relabel();
    showText(codec_, texts.codec);
    showText(rating_, texts.rating);
    plot_->setText(texts.plot);
    plot_->setVisible(!texts.plot.isEmpty());
    showText(genre_, texts.genre);
    genreRow_->setVisible(!texts.genre.isEmpty());
}

void DetailHeader::relabel() {
    // An empty count hides the label; otherwise it shows the count, a space and the translated
    // word.
    showText(languages_, languageCount_.isEmpty() ? QString() : languageCount_ + u' ' + loc().language());
}

QString DetailHeader::title() const { return title_->text(); }

bool DetailHeader::showsHeart() const { return !heart_->isHidden(); }

QStringList DetailHeader::infoTexts() const {
    QStringList out;
    const auto add = [&out](const QLabel* label) {
        // isHidden reads the element's own flag, so the list is right even while the header itself
        // is not on screen.
        if (!label->isHidden()) out.append(label->text());
    };
    add(year_);
    add(yearDot_);
    // The timer is a picture, so it is listed as a marker.
    if (!timer_->isHidden()) out.append(QStringLiteral("[timer]"));
    add(duration_);
    add(durationDot_);
    add(languages_);
    add(codec_);
    add(rating_);
    return out;
}

// A hidden plot or genre reads as empty, whatever text the label still holds.
QString DetailHeader::plot() const { return plot_->isHidden() ? QString() : plot_->text(); }

QString DetailHeader::genre() const { return genreRow_->isHidden() ? QString() : genre_->text(); }
