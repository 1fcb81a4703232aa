/*
 * Builds the settings screen and routes its input. The constructor lays twelve IconBtn entries
 * into two columns and hands them to a FocusList, whose move callback asks SettingEntryKeys for
 * the next entry; clicks and activations go to onClick. onClick maps each entry to one action,
 * which opens a page through openPage and keeps its handle in lastDialog_. redraw sizes the block
 * and pictures for full screen or a window, and runs on construction, on resize and after
 * retranslation; retranslate relabels everything after a language change.
 */
#include "views/setting/setting_screen.h"

#include "blocs/content/content_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/focus_request.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/run_report.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/widgets/app_version_widget.h"
#include "shared/widgets/focus_list.h"
#include "shared/widgets/header_view.h"
#include "shared/widgets/icon_btn.h"
#include "shared/widgets/styled_label.h"
#include "views/setting/setting_entry_keys.h"
#include "views/setting/widgets/lock_category_list_widget.h"
#include "views/setting/widgets/setting_automatic_widget.h"
#include "views/setting/widgets/setting_clear_history_widget.h"
#include "views/setting/widgets/setting_language_widget.h"
#include "views/setting/widgets/setting_live_stream_widget.h"
#include "views/setting/widgets/setting_live_widget.h"
#include "views/setting/widgets/setting_lock_widget.h"
#include "views/setting/widgets/setting_subtitle_widget.h"
#include "views/setting/widgets/setting_time_widget.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// Entries 0 to 6 go to the left column, and 7 to 11 to the right.
constexpr int kLeftColumnEntries = 7;
// The right column holds five entries and room for three more.
constexpr int kRightColumnSlots = 8;
}  // namespace

// Returns an empty string for any number outside the Entry values, as pictureOf does.
QString SettingScreen::labelOf(int entry) {
    switch (entry) {
    case entryParentControl: return loc().parent_control();
    case entrySorting: return loc().sorting();
    case entryHideLive: return loc().hide_live_category();
    case entryHideMovie: return loc().hide_movie_category();
    case entryHideSeries: return loc().hide_series_category();
    case entryClearHistory: return loc().clear_history();
    case entryAutomatic: return loc().automatic();
    case entryChangeLanguage: return loc().change_language();
    case entryLiveStreamFormat: return loc().live_stream_format();
    case entrySubtitleSettings: return loc().subtitle_settings();
    case entryTimeFormat: return loc().time_format();
    case entryUpdateNow: return loc().update_now();
    default: return {};
    }
}

QString SettingScreen::pictureOf(int entry, bool hasUpdate) {
    switch (entry) {
    case entryParentControl: return QStringLiteral("parental.png");
    case entrySorting: return QStringLiteral("sort.png");
    case entryHideLive:
    case entryHideMovie:
    case entryHideSeries: return QStringLiteral("hiding.png");
    case entryClearHistory: return QStringLiteral("clear_history.png");
    case entryAutomatic: return QStringLiteral("automatic.svg");
    case entryChangeLanguage: return QStringLiteral("change_language.png");
    case entryLiveStreamFormat: return QStringLiteral("live_stream.png");
    case entrySubtitleSettings: return QStringLiteral("subtitle.png");
    case entryTimeFormat: return QStringLiteral("timmer.png");
    // Only the update entry depends on hasUpdate; redraw re-sets just this picture, from the flag
    // as it is then.
    case entryUpdateNow: return hasUpdate ? QStringLiteral("update_with_noti.png") : QStringLiteral("update.png");
    default: return {};
    }
}

SettingScreen::SettingScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingScreen"));
    setAttribute(Qt::WA_NoSystemBackground);
    // StrongFocus lets the screen itself take keys while no entry holds the focus.
    setFocusPolicy(Qt::StrongFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 0, 0, 20);
    column->setSpacing(0);
    header_ = new HeaderView(loc().settings(), 45, 30, 30);
    column->addWidget(header_);

    block_ = new QWidget;
    block_->setAttribute(Qt::WA_NoSystemBackground);
    columns_ = new QHBoxLayout(block_);
    columns_->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(0);
    right->setSpacing(0);
    // The loop index is the Entry value, so entries_[i] and onClick(i) agree with labelOf and
    // pictureOf.
    for (int i = 0; i < kEntryCount; ++i) {
        IconBtn::Params params;
        params.label = labelOf(i);
        params.imageName = pictureOf(i, globals().hasUpdate);
        params.imageWidth = 25;
        params.labelStyle = AppFonts::textDarkTheme().titleLarge.withSize(17);
        // The update picture keeps its own colours, so that its mark shows.
        params.imageTint = i == entryUpdateNow ? QColor() : QColor(Qt::white);
        // Captures i by value so each button reports its own entry.
        params.onClick = [this, i] { onClick(i); };
        auto* button = new IconBtn(std::move(params));
        button->setObjectName(QStringLiteral("setting.entry.%1").arg(i));
        // ClickFocus keeps the buttons out of Qt's Tab chain; Tab and the arrows are decided by
        // the move() callback given to the FocusList.
        button->setFocusPolicy(Qt::ClickFocus);
        entries_.append(button);
        if (i < kLeftColumnEntries) left->addWidget(button, 1);
        else right->addWidget(button, 1);
    }
    // Five right entries against eight slots: a stretch of 3 sits beside five stretch-1 buttons,
    // so each right entry gets about one eighth of the column height while each left one gets one
    // seventh.
    right->addStretch(kRightColumnSlots - (kEntryCount - kLeftColumnEntries));
    columns_->addLayout(left, 1);
    columns_->addLayout(right, 1);
    column->addWidget(block_);
    column->addStretch(1);
    version_ = new AppVersionWidget(loc().version());
    column->addWidget(version_);

    FocusList::Params keys;
    keys.move = [this](int from, int key) { return move(from, key); };
    keys.leaveClears = true;
    keys.focusDelayMs = kFocusDelayMs;
    keys.onActivated = [this](int index) { onClick(index); };
    focus_ = new FocusList(this, std::move(keys));
    // The FocusList index matches the Entry value because entries_ is in Entry order.
    focus_->setItems(QList<QWidget*>(entries_.begin(), entries_.end()));

    Retranslation::watch(this, [this] { retranslate(); });
    FocusRequest::after(this, 0);
    scheduleAfterFirstLayout(this);
    // Runs last because it indexes entries_ at entryUpdateNow, which must already exist.
    redraw();
}

void SettingScreen::afterFirstLayout() {
    // Selection waits for the first layout; the report below also needs the entries' final places.
    focus_->select(0);
    // Runs from outside choose an entry with the pointer where the program says it is.
    if (!RunReport::enabled()) return;
    QStringList places;
    // Each entry's place is joined with ';' in Entry order, so the n-th field belongs to entry n.
    for (const IconBtn* entry : entries_) places.append(RunReport::place(entry));
    RunReport::write(QStringLiteral("settings entries=%1").arg(places.join(u';')));
}

int SettingScreen::selectedEntry() const { return focus_->selectedIndex(); }

int SettingScreen::move(int from, int key) const {
    // No entry holds the focus (the pointer left one, or the focus went elsewhere): the key
    // brings the selection back to the first entry.
    const int focused = focus_->focusedIndex();
    if (focused < 0) return 0;
    // Tab steps from the focused entry, not from `from`; on entry 11 tabTarget gives nothing, and
    // -1 means no move.
    if (key == Qt::Key_Tab) return SettingEntryKeys::tabTarget(focused).value_or(-1);
    // At the end of an order the selected entry takes the focus again.
    return SettingEntryKeys::arrowTarget(key, from).value_or(from);
}

void SettingScreen::redraw() {
    // Full screen uses a 600 px block, a 20 px column gap and 30 px pictures; otherwise 480, 10
    // and 25.
    const bool large = UtilRepository::isFullScreen(this);
    block_->setFixedHeight(large ? 600 : 480);
    columns_->setSpacing(large ? 20 : 10);
    for (int i = 0; i < entries_.size(); ++i) {
        entries_[i]->setImageWidth(large ? 30 : 25);
    }
    // An invalid QColor leaves the update picture untinted, matching the constructor, and the
    // picture follows the current hasUpdate.
    entries_[entryUpdateNow]->setImage(pictureOf(entryUpdateNow, globals().hasUpdate), QColor());
}

void SettingScreen::retranslate() {
    header_->titleLabel()->setText(loc().settings());
    for (int i = 0; i < entries_.size(); ++i) entries_[i]->setLabel(labelOf(i));
    // The version line is rebuilt with its label.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    auto* version = new AppVersionWidget(loc().version());
    layout->replaceWidget(version_, version);
    // The old line is deleted later, and version_ now points at the new one, so versionLine()
    // returns the line in the layout.
    version_->deleteLater();
    version_ = version;
    // The relabelled entries and the new line get the current sizes again.
    redraw();
}

void SettingScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    redraw();
}

void SettingScreen::changeFocus(int index) { focus_->select(index); }

void SettingScreen::onClick(int index) {
    switch (index) {
    case entryParentControl: changePassword(); break;
    case entrySorting: setLiveSort(); break;
    // The three hide entries share one page, told apart by the content kind.
    case entryHideLive: hideCatgegories(ContentsType::channel); break;
    case entryHideMovie: hideCatgegories(ContentsType::movie); break;
    case entryHideSeries: hideCatgegories(ContentsType::series); break;
    case entryClearHistory: clearHistory(); break;
    case entryAutomatic: setUpdatePeriod(); break;
    case entryChangeLanguage: selectLanguage(); break;
    case entryLiveStreamFormat: setLiveStream(); break;
    case entrySubtitleSettings: setSubtitle(); break;
    case entryTimeFormat: setTimeFormat(); break;
    case entryUpdateNow: updateNow(); break;
    default: break;
    }
}

PageHandle SettingScreen::openPage(QWidget* content, const QString& title, int height, int width, bool headline) {
    UtilRepository::AlertDialogStyle style;
    if (headline) style.titleStyle = AppFonts::textDarkTheme().headlineMedium;
    // Each opening replaces lastDialog_, so it only tracks the most recent page.
    lastDialog_ = getIt().get<UtilRepository>().showAlertDialog(content, this, title, height, width, style);
    return lastDialog_;
}

void SettingScreen::changePassword() {
    openPage(new SettingLockWidget, loc().parent_control(), 500, 500, true);
}

void SettingScreen::setLiveSort() { openPage(new SettingLiveWidget, loc().live_sort(), 370, 600, true); }

void SettingScreen::hideCatgegories(ContentsType kind) {
    QString title;
    switch (kind) {
    case ContentsType::channel: title = loc().hide_live_category(); break;
    case ContentsType::movie: title = loc().hide_movie_category(); break;
    case ContentsType::series: title = loc().hide_series_category(); break;
    // Any other kind leaves the title empty.
    default: break;
    }
    const ContentBloc* content = BlocProvider::read<ContentBloc>(this);
    // Without a ContentBloc above the screen, the chooser gets an empty default state.
    const ContentState state = content ? content->state() : ContentState();
    openPage(new LockCategoryListWidget(kind, state), title, 530, 600, true);
}

void SettingScreen::clearHistory() {
    openPage(new SettingClearHistoryWidget, loc().clear_history(), 370, 600, true);
}

void SettingScreen::setUpdatePeriod() { openPage(new SettingAutomaticWidget, loc().automatic(), 400, 550, false); }

void SettingScreen::selectLanguage() {
    // The guard lets the language page's callback do nothing once this screen has been destroyed.
    QPointer<SettingScreen> self(this);
    openPage(new SettingLanguageWidget([self] {
                 // Relabels the screen when the language page calls back.
                 if (self) self->retranslate();
             }),
             loc().change_language(), 600, 600, true);
}

void SettingScreen::setLiveStream() {
    openPage(new SettingLiveStreamWidget, loc().live_stream_format(), 370, 600, true);
}

void SettingScreen::setSubtitle() {
    openPage(new SettingSubtitleWidget, loc().subtitle_settings(), 600, 500, false);
}

void SettingScreen::setTimeFormat() { openPage(new SettingTimeWidget, loc().time_format(), 330, 450, false); }

// Starts the update directly; this entry alone opens no page here.
void SettingScreen::updateNow() { getIt().get<UtilRepository>().updateApp(this); }
