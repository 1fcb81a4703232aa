/*
 * Builds the rounded search field: a styled line edit between a search icon and a clear icon,
 * whose order and left margin depend on searchIconFirst. The starting text comes from initialText
 * when the owner gave onSearch, else from the content-search hooks, which are shared by every view
 * and set through setContentSearch. Each edit by the user and each press on the clear icon goes
 * through search(), which shows or hides the clear icon and forwards the text to onSearch or,
 * failing that, to the searchTitle hook. paintEvent draws the translucent rounded box under the
 * children with the same insets as the layout margins.
 */
#include "shared/widgets/search_view.h"

#include "platform/ui/asset_image.h"
#include "platform/ui/retranslation.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/styled_line_edit.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// A function-local static holds the hooks, so one pair serves every SearchView; until
// setContentSearch fills them both functions are empty, and each caller checks them before
// calling.
SearchView::ContentSearch& contentSearch() {
    static SearchView::ContentSearch search;
    return search;
}

// An icon drawn `raise` px above the middle of its box; presses run `onPress` when given.
class SearchIcon : public QWidget {
public:
    // The box is 10 px wider than the icon and as tall as the field, leaving 5 px on each side;
    // the 18 px clear icon, for instance, takes a 28 x 40 box.
    SearchIcon(QString name, int size, int raise, std::function<void()> onPress, QWidget* parent)
        : QWidget(parent), name_(std::move(name)), size_(size), raise_(raise), onPress_(std::move(onPress)) {
        setFixedSize(size + 10, SearchView::kHeight);
        setAttribute(Qt::WA_NoSystemBackground);
        if (onPress_) setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPixmap icon = AssetImage::pixmap(name_, QSize(size_, size_), Qt::white, devicePixelRatioF());
        // Centred in the box, then lifted by raise_: for the 23 px search icon in a 33 x 40 box, x
        // = 5 and y = (40 - 23) / 2 - 5 = 3.
        p.drawPixmap(QRect((width() - size_) / 2, (height() - size_) / 2 - raise_, size_, size_), icon);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Without a handler, or for any button other than the left one, the press goes on to
        // QWidget's default handling instead of being accepted here.
        if (!onPress_ || event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
        event->accept();
        onPress_();
    }

private:
    QString name_;
    int size_;
    int raise_;
    std::function<void()> onPress_;
};
}  // namespace

void SearchView::setContentSearch(ContentSearch search) { contentSearch() = std::move(search); }

SearchView::SearchView(Params params, QWidget* parent) : QWidget(parent), params_(std::move(params)) {
    setAttribute(Qt::WA_NoSystemBackground);
    // Three pixels taller than kHeight, matching the 3 px top margin of the layout and of the
    // painted box.
    setFixedHeight(kHeight + 3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    field_ = new StyledLineEdit(AppFonts::textDarkTheme().bodyMedium, this);
    field_->setFrame(false);
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: white;"
                                         " padding-bottom: 5px; }"));
    QPalette pal = field_->palette();
    pal.setColor(QPalette::PlaceholderText, QColor::fromRgba(0x89FFFFFF));
    field_->setPalette(pal);
    // Only an empty hint follows the language: a given hint is set once and not re-translated.
    field_->setPlaceholderText(params_.hint.isEmpty() ? loc().search() : params_.hint);
    if (params_.hint.isEmpty()) Retranslation::watch(this, [this] { field_->setPlaceholderText(loc().search()); });

    // With an onSearch handler the content state's text is never read; a missing initialText
    // starts the field empty.
    QString start;
    if (params_.onSearch) {
        start = params_.initialText.value_or(QString());
    } else if (contentSearch().currentText) {
        start = contentSearch().currentText(params_.isItemSearch);
    }
    field_->setText(start);

    searchIcon_ = new SearchIcon(QStringLiteral("ic_search.svg"), 23, 5, {}, this);
    clear_ = new SearchIcon(QStringLiteral("ic_close.svg"), 18, 3, [this] {
        field_->clear();
        search(QString());
    }, this);
    // The clear icon is shown only while there is text, the same rule search() keeps for every
    // later text.
    clear_->setVisible(!start.isEmpty());

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(params_.searchIconFirst ? 2 : 30, 3, 5, 0);
    row->setSpacing(0);
    QWidget* leading = params_.searchIconFirst ? searchIcon_ : clear_;
    QWidget* trailing = params_.searchIconFirst ? clear_ : searchIcon_;
    row->addWidget(leading);
    row->addWidget(field_, 1);
    row->addWidget(trailing);

    // Edits by the user only: setting the starting text is no search.
    connect(field_, &QLineEdit::textEdited, this, &SearchView::search);
    // Return only takes the focus away; the search has already run on each edit.
    connect(field_, &QLineEdit::returnPressed, field_, [this] { field_->clearFocus(); });
}

void SearchView::search(const QString& text) {
    clear_->setVisible(!text.isEmpty());
    update();
    if (params_.onSearch) {
        // Runs a copy of the handler, so the call does not depend on params_ staying unchanged
        // while it runs.
        auto onSearch = params_.onSearch;
        onSearch(text);
        return;
    }
    if (contentSearch().searchTitle) contentSearch().searchTitle(params_.isItemSearch, text);
}

void SearchView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The same insets as the layout margins (2 or 30 left, 3 top, 5 right), shrunk by half a pixel
    // so the 1 px outline falls on whole pixels.
    const QRectF box = QRectF(rect().adjusted(params_.searchIconFirst ? 2 : 30, 3, -5, 0)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 20, 20);
    p.fillPath(path, QColor(255, 255, 255, 5));
    p.setPen(QPen(QColor(255, 255, 255, 31), 1));
    p.drawPath(path);
}
