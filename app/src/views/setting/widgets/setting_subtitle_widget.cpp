/*
 * The subtitle settings page. The model is loaded from PlayerRepository and each control writes
 * straight into model_. refresh copies model_ back into the size label, the two swatches and the
 * preview. SubtitlePreview holds a reference to model_ and reads it at every paint, so refresh
 * only needs to schedule an update. Colours come from ColorPickerDialog through a callback guarded
 * by a QPointer. onSave writes model_ to StorageRepository and closes the page, so nothing is
 * stored before OK.
 */
#include "views/setting/widgets/setting_subtitle_widget.h"

#include "platform/runtime/service_locator.h"
#include "platform/ui/asset_picture.h"
#include "repositories/player_repository.h"
#include "repositories/storage_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/utils/text_case.h"
#include "shared/widgets/app_slider.h"
#include "shared/widgets/app_switch.h"
#include "shared/widgets/color_picker_dialog.h"
#include "shared/widgets/color_swatch.h"
#include "shared/widgets/marquee_text.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/styled_label.h"
#include "views/setting/widgets/setting_dialog_buttons.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A function-local static builds the text on first use. The painter and the font fitting both use
// it, so both measure the same string.
const QString& previewText() {
    static const QString text = QStringLiteral("Subtitle Test");
    return text;
}
// Measuring and drawing use the same flags, so the fitted size matches what is painted, wrapping
// included.
constexpr int kPreviewFlags = Qt::AlignCenter | Qt::TextWordWrap;

// The chosen size, made smaller only as far as the whole text needs to fit in `box`: at the
// largest sizes its two lines are taller than the room the page leaves.
QFont fittedPreviewFont(double size, const QSize& box) {
    QFont font = AppFonts::textDarkTheme().bodyMedium.font(previewText());
    // Steps down one pixel at a time from the rounded size until the wrapped text fits in both
    // directions; a size of 31.6, for example, starts at 32. qMax makes sizes of 0 or less start
    // at 1. If even 1 px does not fit, the loop ends with the font at 1 px.
    for (int pixels = qMax(1, int(std::lround(size))); pixels >= 1; --pixels) {
        font.setPixelSize(pixels);
        // The text is measured inside box so that word wrap uses box's width. If both words do not
        // fit on one line, the height counts two lines.
        const QSize needed = QFontMetrics(font).boundingRect(QRect(QPoint(0, 0), box), kPreviewFlags, previewText()).size();
        if (needed.height() <= box.height() && needed.width() <= box.width()) break;
    }
    return font;
}

// The subtitle as it will look: "Subtitle Test" in the text colour and size on the
// background colour.
class SubtitlePreview : public QWidget {
public:
    explicit SubtitlePreview(const SubtitleSettingsModel& model, QWidget* parent = nullptr)
        : QWidget(parent), model_(model) {
        setAttribute(Qt::WA_NoSystemBackground);
        // The width is fixed at 350. Vertically the preview takes whatever height the column
        // leaves, which fittedPreviewFont then has to fit into.
        setFixedWidth(350);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), model_.backgroundColor);
        // The font is fitted again at every paint from the current size setting and the current
        // widget size, so both slider moves and resizes take effect.
        p.setFont(fittedPreviewFont(model_.size, size()));
        p.setPen(model_.textColor);
        p.drawText(rect(), kPreviewFlags, previewText());
    }

private:
    // The preview holds a reference, not a copy. The preview sits in its owner's layout, so it is
    // destroyed along with the widget that holds the model.
    const SubtitleSettingsModel& model_;
};

}  // namespace

SettingSubtitleWidget::SettingSubtitleWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingSubtitle"));
    setAttribute(Qt::WA_NoSystemBackground);
    // The model is loaded before any control is built, because every control takes its starting
    // value from model_.
    model_.load(getIt().get<PlayerRepository>());

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The switch changes model_ only. Nothing is stored until OK.
    switch_ = new AppSwitch(model_.enabled, [this](bool on) { model_.enabled = on; });
    column->addWidget(item(QStringLiteral("subtitle.png"), loc().enable_subtitles(), switch_));

    auto* sizeControl = new QWidget;
    sizeControl->setAttribute(Qt::WA_NoSystemBackground);
    auto* sizeRow = new QHBoxLayout(sizeControl);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    sizeRow->setSpacing(8);
    AppSlider::Params slider;
    slider.minimum = SubtitleSettingsModel::kMinSize;
    slider.maximum = SubtitleSettingsModel::kMaxSize;
    // The number of kSizeStep-sized steps between the two limits.
    slider.divisions = (SubtitleSettingsModel::kMaxSize - SubtitleSettingsModel::kMinSize) / SubtitleSettingsModel::kSizeStep;
    // The stored size may be fractional, so the slider starts at the rounded value.
    slider.value = int(std::lround(model_.size));
    slider.valueLabel = [](int value) { return QString::number(value); };
    slider.onChanged = [this](int value) { setSize(value); };
    slider_ = new AppSlider(std::move(slider));
    slider_->setFixedWidth(160);
    // The label starts empty; the refresh at the end of the constructor fills it in.
    sizeLabel_ = new StyledLabel(QString(), AppFonts::textDarkTheme().bodyMedium, Qt::AlignRight | Qt::AlignVCenter);
    sizeLabel_->setFixedWidth(48);
    sizeRow->addWidget(slider_);
    sizeRow->addWidget(sizeLabel_);
    column->addWidget(item(QStringLiteral("subtitle_size.png"), loc().subtitel_size(), sizeControl));

    textSwatch_ = new ColorSwatch(model_.textColor, [this] { pickColor(true); });
    column->addWidget(item(QStringLiteral("subtitle_color.png"), loc().subtitel_color(), textSwatch_));
    backgroundSwatch_ = new ColorSwatch(model_.backgroundColor, [this] { pickColor(false); });
    column->addWidget(item(QStringLiteral("subtitle_background.png"), loc().subtitel_background(), backgroundSwatch_));

    column->addSpacing(20);
    preview_ = new SubtitlePreview(model_);
    preview_->setObjectName(QStringLiteral("settingSubtitle.preview"));
    column->addWidget(preview_, 1, Qt::AlignHCenter);
    column->addSpacing(20);

    // Its controls are the pointer's: the keys answer with the buttons.
    const SettingDialogButtons buttons = SettingDialogButtons::addTo(
        column, [this] { onSave(); }, [this] { PageHandle::of(this).close(); }, DialogButtonKeys::Start::firstButton);
    // The button pointers are kept for okButton and cancelButton.
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    // Needed once after every control exists: it fills the size label and touches the swatches and
    // the preview, which do not exist earlier.
    refresh();
}

QWidget* SettingSubtitleWidget::item(const QString& picture, const QString& label, QWidget* control) {
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_NoSystemBackground);
    // Each setting row is 60 high. The label takes the spare width with stretch 1, and the control
    // keeps its own size at the right.
    row->setFixedHeight(60);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* icon = new AssetPicture(picture);
    icon->setTint(Qt::white);
    icon->setFixedSize(30, 30);
    layout->addWidget(icon);
    auto* text = new MarqueeText(label);
    text->setColor(Qt::white);
    text->setFont(AppFonts::textDarkTheme().bodyLarge.font());
    layout->addWidget(text, 1);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

// Gives the same font that paintEvent would use at the preview's current size.
QFont SettingSubtitleWidget::previewFont() const { return fittedPreviewFont(model_.size, preview_->size()); }

void SettingSubtitleWidget::setSize(int size) {
    // The slider only gives whole numbers; model_ keeps the value until OK stores it.
    model_.size = size;
    refresh();
}

void SettingSubtitleWidget::refresh() {
    sizeLabel_->setText(QString::number(std::lround(model_.size)) + QStringLiteral("px"));
    textSwatch_->setColor(model_.textColor);
    backgroundSwatch_->setColor(model_.backgroundColor);
    preview_->update();
}

PageHandle SettingSubtitleWidget::pickColor(bool textColor) {
    // The picker's callback can run after this page is gone, so self is checked before model_ is
    // written.
    QPointer<SettingSubtitleWidget> self(this);
    const QString title = textColor ? loc().select_subtitle_color() : loc().select_background_color();
    return ColorPickerDialog::open(this, title, textColor ? model_.textColor : model_.backgroundColor,
                                   [self, textColor](const QColor& color) {
                                       if (!self) return;
                                       (textColor ? self->model_.textColor : self->model_.backgroundColor) = color;
                                       self->refresh();
                                   });
}

void SettingSubtitleWidget::onSave() {
    // All four values are written in one save, and then the dialog is closed.
    model_.save(getIt().get<StorageRepository>());
    PageHandle::of(this).close();
}
