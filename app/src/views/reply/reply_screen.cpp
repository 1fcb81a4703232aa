#include "views/reply/reply_screen.h"

#include "blocs/content/content_bloc.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/navigation_flag.h"
#include "platform/ui/navigator.h"
#include "platform/ui/page_guard.h"
#include "platform/ui/retranslation.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/widgets/back_btn.h"
#include "shared/widgets/category_item.h"
#include "shared/widgets/category_list.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/styled_label.h"
#include "shared/widgets/tab_strip.h"
#include "views/channels/channel_lists.h"
#include "views/channels/widgets/channel_item.h"
#include "views/channels/widgets/channel_list.h"
#include "views/channels/widgets/channel_player.h"
#include "views/reply/reply_channels.h"
#include "views/reply/widgets/reply_program_detail.h"
#include "views/reply/widgets/reply_program_grid.h"
#include "views/widgets/background_widget.h"
#include "views/widgets/playback_info.h"
#include "views/widgets/player_control_bar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPalette>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr int kBodyInset = 10;
constexpr int kBodyGap = 20;
constexpr int kPanelGap = 10;
constexpr int kProgramGap = 5;
constexpr int kGridTop = 20;

TextStyle headingStyle() { return AppFonts::textDarkTheme().titleLarge.withSize(38).withColor(QColor(255, 255, 255, 153)); }
TextStyle channelStyle() { return AppFonts::textDarkTheme().titleLarge.withSize(25).withColor(QColor(255, 255, 255, 51)); }

QString placeOf(const QWidget* widget) {
    if (!widget || !widget->isVisible()) return QStringLiteral("-");
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(widget->width()).arg(widget->height());
}

CategoryModelPtr placeholderCategory() {
    auto none = std::make_shared<CategoryModel>();
    none->id = QStringLiteral("none");
    none->title = QString();
    return none;
}

}  // namespace

ReplyScreen::ReplyScreen(ChannelModelPtr catchUpChannel, QWidget* parent)
    : QWidget(parent),
      catchUpChannel_(std::move(catchUpChannel)),
      isSingleChannel_(catchUpChannel_ != nullptr),
      guard_(new PageGuard(this)),
      programGuard_(new PageGuard(this)),
      navigation_(new NavigationFlag(this)),
      currentCategory_(placeholderCategory()) {
    setObjectName(isSingleChannel_ ? QStringLiteral("replyScreen.single") : QStringLiteral("replyScreen"));
    // The screen takes the focus but answers no key: every key goes on to the home screen.
    setFocusPolicy(Qt::StrongFocus);
    lockedCategoryIds_ = getIt().get<StorageRepository>().getLockedCategories(ContentsType::channel);
    if (isSingleChannel_) selectedChannel_ = catchUpChannel_;

    // --- the lists (lists mode) ----------------------------------------------------------
    leftPart_ = new QWidget;
    auto* leftColumn = new QVBoxLayout(leftPart_);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(kPanelGap);
    title_ = new StyledLabel(loc().catch_up(), headingStyle());
    leftColumn->addWidget(title_);
    listsView_ = new QWidget;
    auto* panels = new QHBoxLayout(listsView_);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(kPanelGap);
    categoryList_ = new CategoryList(ContentsType::channel, /*isReply*/ true);
    categoryList_->setObjectName(QStringLiteral("replyCategoryList"));
    channelList_ = new ChannelList;
    channelList_->setObjectName(QStringLiteral("replyChannelList"));
    channelList_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    panels->addWidget(categoryList_, 2);
    panels->addWidget(channelList_, 3);
    leftColumn->addWidget(listsView_, 1);
    leftColumn->addStretch(0);

    // --- the programme panel -------------------------------------------------------------
    programPanel_ = new QWidget;
    programPanel_->setObjectName(QStringLiteral("replyProgramPanel"));
    auto* column = new QVBoxLayout(programPanel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kProgramGap);
    if (isSingleChannel_) {
        auto* header = new QHBoxLayout;
        header->setSpacing(kPanelGap);
        backBtn_ = new BackBtn(QStringLiteral("Back"), QStringLiteral("assets/images/ic_arrow_back.png"), [this] { goBack(false); });
        epgTitle_ = new StyledLabel(loc().epg(), headingStyle());
        header->addWidget(backBtn_, 0, Qt::AlignVCenter);
        header->addWidget(epgTitle_, 1);
        column->addLayout(header);
    }
    channelTitle_ = new StyledLabel(QString(), channelStyle());
    column->addWidget(channelTitle_);
    detail_ = new ReplyProgramDetail;
    column->addWidget(detail_);
    programArea_ = new QStackedWidget;
    programLoading_ = new LoadingWidget(60);
    daysView_ = new QWidget;
    nothing_ = new QWidget;
    programArea_->addWidget(programLoading_);
    programArea_->addWidget(daysView_);
    programArea_->addWidget(nothing_);
    auto* daysColumn = new QVBoxLayout(daysView_);
    daysColumn->setContentsMargins(0, 0, 0, 0);
    daysColumn->setSpacing(kGridTop);
    TabStrip::Params tabs;
    tabs.indicatorColor = QColor::fromRgba(kTabColor);
    tabs.indicatorThickness = 3;
    tabs.onTap = [this](int index) { selectDay(index); };
    tabs_ = new TabStrip(tabs);
    tabs_->setObjectName(QStringLiteral("replyDayTabs"));
    grid_ = new ReplyProgramGrid;
    grid_->setColumns(isSingleChannel_ ? kSingleColumns : kListsColumns);
    daysColumn->addWidget(tabs_);
    daysColumn->addWidget(grid_, 1);
    column->addWidget(programArea_, 1);

    // --- the page ------------------------------------------------------------------------
    body_ = new QWidget;
    auto* row = new QHBoxLayout(body_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBodyGap);
    row->addWidget(leftPart_, 2);
    row->addWidget(programPanel_, 2);
    leftPart_->setVisible(!isSingleChannel_);

    auto* inset = new QWidget;
    auto* insetLayout = new QVBoxLayout(inset);
    insetLayout->setContentsMargins(kBodyInset, kBodyInset, kBodyInset, kBodyInset);
    bodyStack_ = new QStackedWidget;
    loading_ = new LoadingWidget(80);
    bodyStack_->addWidget(loading_);
    bodyStack_->addWidget(body_);
    bodyStack_->setCurrentWidget(body_);
    insetLayout->addWidget(bodyStack_);

    BackgroundWidget::Params page;
    page.body = inset;
    page.showTitleBar = isSingleChannel_;
    page.showBackground = false;
    page.backgroundImage = QString::fromLatin1(kBackground);
    frame_ = new BackgroundWidget(page, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);

    connect(categoryList_, &CategoryList::categorySelected, this, &ReplyScreen::selectCategory);
    connect(channelList_, &ChannelList::channelSelected, this, &ReplyScreen::selectChannel);
    connect(grid_, &RecordView::rowHovered, this, [this](int row) {
        if (row >= 0) highlightProgram(row);
    });
    connect(grid_, &RecordView::rowClicked, this, &ReplyScreen::onClickProgram);

    // One channel's guide is a page over the live screen; Escape there goes back to it (in
    // the lists, inside the home screen, Escape is the home screen's).
    if (isSingleChannel_) {
        new KeyListener(this, [this](const QKeyEvent& event) {
            if (event.key() == Qt::Key_Escape) goBack(false);
        });
    }

    Retranslation::watch(this, [this] { retranslate(); });
    scheduleAfterFirstLayout(this);
    showLists();
    showPrograms();
    attach();
}

ReplyScreen::~ReplyScreen() {
    guard_->close();
    programGuard_->close();
    // What this screen opened goes with it, each through its own handle.
    categoryList_->pinDialog().close();
    channelList_->pinDialog().close();
    playerPage_.close();
}

ContentBloc* ReplyScreen::bloc() {
    if (!bloc_) bloc_ = BlocProvider::read<ContentBloc>(this);
    return bloc_;
}

void ReplyScreen::attach() {
    if (attached_) return;
    // Made without a parent, the screen finds the content state once it sits in the window.
    if (!bloc()) {
        guard_->after(0, [this] { attach(); });
        return;
    }
    attached_ = true;
    bloc_->listen(this, [this](const ContentState& state) { onState(state); });
    onState(bloc_->state());
    // The single channel's guide is fetched once, at the first showing.
    if (isSingleChannel_) loadProgram();
}

void ReplyScreen::retranslate() {
    title_->setText(loc().catch_up());
    if (epgTitle_) epgTitle_->setText(loc().epg());
}

void ReplyScreen::afterFirstLayout() { setFocus(); }

// ---- the lists ---------------------------------------------------------------------------

void ReplyScreen::onState(const ContentState& state) {
    if (state.status == ContentProcessStatus::LOADING) {
        bodyStack_->setCurrentWidget(loading_);
        return;
    }
    bodyStack_->setCurrentWidget(body_);
    if (isSingleChannel_) return;
    // Another catalogue (the records themselves changed) is worked out anew as well: rows must
    // never point into a list that is gone. The search texts are the live screen's; these lists
    // do not follow them, and working the lists out again would replace the programmes of a
    // recording that plays.
    const bool catalogueChanged = !ChannelLists::sameRecords(catalogue_, state.channels) ||
                                  !ChannelLists::sameRecords(catalogueCategories_, state.channelCategories);
    if (needsRefresh_ || catalogueChanged) {
        getContentData(state);
    } else {
        // Counts and marks change in place on the records.
        categoryList_->refresh();
        channelList_->refresh();
    }
}

void ReplyScreen::getContentData(const ContentState& state) {
    categories_ = ReplyChannels::categories(state.channelCategories, state.channels, lockedCategoryIds_);
    catalogue_ = state.channels;
    catalogueCategories_ = state.channelCategories;
    // What the screen opens by itself is never a category or a channel whose row would ask the
    // parental PIN: those open only by the user's tap, and their guide is not fetched before.
    if (selectedCategoryIndex_ == -1 && !categories_.isEmpty())
        selectedCategoryIndex_ = ChannelLists::firstWithoutPin(0, int(categories_.size()),
                                                              [this](int row) { return CategoryItem::asksPin(*categories_[row]); });
    if (selectedCategoryIndex_ >= 0 && selectedCategoryIndex_ < categories_.size()) {
        currentCategory_ = categories_[selectedCategoryIndex_];
        channelRows_ = ReplyChannels::channelRows(catalogue_, currentCategory_->id);
    } else {
        channelRows_.clear();
    }
    needsRefresh_ = false;
    if (!channelRows_.isEmpty()) {
        selectedChannelIndex_ = ChannelLists::firstWithoutPin(0, int(channelRows_.size()), [this](int row) {
            return ChannelItem::asksPin(*catalogue_[channelRows_[row]], currentCategory_.get(), catalogueCategories_);
        });
        selectedChannel_ = selectedChannelIndex_ >= 0 ? catalogue_[channelRows_[selectedChannelIndex_]] : nullptr;
        isLoading_ = selectedChannel_ != nullptr;
        clearPrograms();
        if (selectedChannel_) loadProgram();
    } else {
        isLoading_ = false;  // no channel, no guide on its way
    }
    showLists();
    showPrograms();
    emit listsRefreshed();
    reportLater();
}

QList<ChannelModelPtr> ReplyScreen::channels() const {
    QList<ChannelModelPtr> out;
    out.reserve(channelRows_.size());
    for (int position : channelRows_) out.append(catalogue_[position]);
    return out;
}

void ReplyScreen::showLists() {
    if (isSingleChannel_) return;
    listsView_->setVisible(!categories_.isEmpty());
    categoryList_->setCategories(categories_);
    categoryList_->setSelectedRow(selectedCategoryIndex_);
    categoryList_->setHighlightedRow(isCategoryFocused_ ? selectedCategoryIndex_ : -1);
    categoryList_->refresh();
    channelList_->setShownCategory(currentCategory_);
    channelList_->setCatalogueCategories(catalogueCategories_);
    channelList_->setChannels(catalogue_, channelRows_);
    channelList_->setSelectedRow(selectedChannelIndex_);
}

// ---- selection ---------------------------------------------------------------------------

void ReplyScreen::clearPrograms() {
    programs_.clear();
    split_ = ReplyDays::Split{};
    shownPrograms_.clear();
    // A fetch still on its way belongs to what was selected before.
    programGuard_->select(QString());
}

void ReplyScreen::selectCategory(int position) {
    selectedCategoryIndex_ = position;
    selectedChannelIndex_ = 0;
    isCategoryFocused_ = true;
    isLoading_ = true;
    needsRefresh_ = true;
    clearPrograms();
    selectedDayIndex_ = -1;
    highlightedProgramIndex_ = -1;
    showLists();
    showPrograms();
    if (ContentBloc* content = bloc()) {
        content->selectChannel(true, position);
        // The same category again publishes nothing: the lists are worked out anew all the same.
        if (needsRefresh_) onState(content->state());
    }
    guard_->after(kSelectCategoryDelayMs, [this, position] {
        channelList_->scrollToRow(0, kScrollMs);
        categoryList_->focusRowLater(position, 0);
    });
}

void ReplyScreen::selectChannel(int position) {
    const ChannelModelPtr channel = channelList_->channelAt(position);
    if (!channel) return;
    isCategoryFocused_ = false;
    selectedChannelIndex_ = position;
    selectedChannel_ = channel;
    isLoading_ = true;
    clearPrograms();
    selectedDayIndex_ = 0;
    highlightedProgramIndex_ = 0;
    showLists();
    showPrograms();
    loadProgram();
    reportLater();
}

QCoro::Task<> ReplyScreen::loadProgram() {
    const ChannelModelPtr channel = selectedChannel_;
    if (!channel) co_return;
    // One key per fetch: a late reply for a channel selected before, even the same channel
    // selected again since, never mixes into the lists shown.
    const QString key = channel->id + u'#' + QString::number(++fetches_);
    programGuard_->select(key);
    const PageGuard::Token live = programGuard_->tokenFor(key);
    const ProgramGuide guide = co_await getIt().get<ContentRepository>().getPrograms(channel->id, true);
    if (!live) co_return;

    programs_ = guide.programs;
    std::optional<ReplyDays::Split> split = ReplyDays::split(programs_);
    if (split) {
        split_ = std::move(*split);
        selectedDayIndex_ = ReplyDays::initialDay(split_.days, QDate::currentDate());
        shownPrograms_ = programs_.isEmpty()
                             ? QList<ProgramModelPtr>()
                             : ReplyDays::programsOf(programs_, split_, selectedDayIndex_, PlaybackInfo::nowSeconds());
    } else {
        // A guide whose times cannot be read shows nothing, as a failed fetch does.
        programs_.clear();
        split_ = ReplyDays::Split{};
        shownPrograms_.clear();
    }
    // The player finds the programme it plays, and its neighbours, in the content state.
    if (ContentBloc* content = bloc()) content->updatePrograms(shownPrograms_);
    isLoading_ = false;
    showPrograms();
    emit programsShown();
    reportLater();
}

void ReplyScreen::selectDay(int position) {
    if (position < 0 || position >= split_.days.size()) return;
    selectedDayIndex_ = position;
    // The programme running now belongs to the grid the channel opens on only.
    shownPrograms_ = ReplyDays::programsOf(programs_, split_, position);
    highlightedProgramIndex_ = shownPrograms_.isEmpty() ? -1 : 0;
    if (!shownPrograms_.isEmpty())
        if (ContentBloc* content = bloc()) content->updatePrograms(shownPrograms_);
    showPrograms();
    reportLater();
}

void ReplyScreen::highlightProgram(int position) {
    if (position < 0 || position >= shownPrograms_.size()) return;
    highlightedProgramIndex_ = position;
    showHighlighted();
    grid_->focusRowLater(position, 0);
}

// ---- the programme panel -----------------------------------------------------------------

void ReplyScreen::showPrograms() {
    programPanel_->setVisible(isSingleChannel_ || (!channelRows_.isEmpty() && selectedChannel_));
    channelTitle_->setText(selectedChannel_ ? selectedChannel_->title : QString());
    if (!ChannelLists::sameRecords(grid_->programs(), shownPrograms_)) grid_->setPrograms(shownPrograms_);
    if (isLoading_) programArea_->setCurrentWidget(programLoading_);
    else if (!split_.days.isEmpty()) programArea_->setCurrentWidget(daysView_);
    else programArea_->setCurrentWidget(nothing_);
    if (tabs_->labels() != split_.days) tabs_->setLabels(split_.days);
    tabs_->setCurrentIndex(split_.days.isEmpty() ? -1 : qBound(0, selectedDayIndex_, int(split_.days.size()) - 1));
    showHighlighted();
}

void ReplyScreen::showHighlighted() {
    const bool any = !shownPrograms_.isEmpty();
    if (any && (highlightedProgramIndex_ < 0 || highlightedProgramIndex_ >= shownPrograms_.size())) highlightedProgramIndex_ = 0;
    detail_->setVisible(any);
    grid_->setSelectedRow(any ? highlightedProgramIndex_ : -1);
    if (!any) return;
    if (const ReplyProgramItem::Texts* texts = grid_->textsAt(highlightedProgramIndex_)) detail_->setTexts(*texts);
}

// ---- playing -----------------------------------------------------------------------------

void ReplyScreen::onClickProgram(int position) {
    if (position < 0 || position >= shownPrograms_.size()) return;
    // A second tap while the player page opens, or is open, does nothing.
    ContentBloc* content = bloc();
    if (!content || !navigation_->take()) return;
    const ProgramModelPtr program = shownPrograms_[position];
    content->selectProgram(position);
    guard_->after(kPlayDelayMs, [this, position, program] {
        ContentBloc* content = bloc();
        // The day may have changed meanwhile: only the programme tapped plays.
        const bool still = content && position < shownPrograms_.size() && shownPrograms_[position] == program &&
                           content->state().selectedProgramIndex == position &&
                           content->state().programs.value(position) == program;
        if (!still) {
            navigation_->release();
            return;
        }
        if (!program->hasArchive) {
            getIt().get<UtilRepository>().showToast(this, QString::fromLatin1(kNoRecordingToast));
            navigation_->release();
            return;
        }
        openPlayer();
        navigation_->freeWhenClosed(playerPage_);
        reportLater();
        playerPage_.onClosed(this, [this] { reportLater(); });
    });
}

void ReplyScreen::openPlayer() {
    Navigator* navigator = Navigator::of(this);
    if (!navigator || !selectedChannel_) return;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("replyPlayerPage"));
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::black);
    page->setPalette(palette);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // In the window first: the player reads the programme through the page it sits in.
    playerPage_ = navigator->push(page);

    ChannelPlayer::Params params;
    params.contentType = ContentsType::program;
    params.channel = selectedChannel_;
    params.playEnabled = true;
    params.disposePlayerOnBack = true;  // its own player, released once its bar has stopped
    params.isPreview = false;
    params.autoPlay = true;
    QPointer<ReplyScreen> self(this);
    params.onPlayerBack = [self] {
        if (self) self->goBack(true);
    };
    params.onChannelSkip = [](bool) {};
    auto* player = new ChannelPlayer(std::move(params), page);
    layout->addWidget(player);
    // Shown now, not on the layout's next turn: the bar's focus request comes first and skips
    // a hidden bar, which would leave the keys (Escape) with nobody.
    player->show();
}

void ReplyScreen::goBack(bool fromPlayer) {
    // The EPG page lies over the live screen, whose category, search and selection the user
    // comes back to: only the lists' own page lets go of the live search and selection.
    if (!isSingleChannel_)
        if (ContentBloc* content = bloc()) content->clearSearch(true);
    // Through the handles: whatever lies on top (a dialog of the player, nothing at all once
    // the page is gone) is never closed in its place.
    if (fromPlayer) playerPage_.close();
    else PageHandle::of(this).close();
}

// ---- outside look ------------------------------------------------------------------------

// The end-to-end runs watch the screen from outside the program (QV_REPORT_HOME set): what it
// shows and where its lists, tabs and tiles are.
void ReplyScreen::reportLater() {
    if (qEnvironmentVariableIsEmpty("QV_REPORT_HOME")) return;
    guard_->after(50, [this] { report(); });
}

void ReplyScreen::report() {
    QStringList tabBoxes;
    for (int i = 0; i < tabs_->count() && tabs_->isVisible(); ++i) {
        const QRect box = tabs_->tabRect(i);
        const QPoint at = tabs_->row()->mapToGlobal(box.topLeft());
        tabBoxes.append(QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(box.width()).arg(box.height()));
    }
    const QSizeF tile = grid_->tileSize();
    const QString line =
        QStringLiteral("qv: catchup mode=%1 categories=%2 channels=%3 category=%4 channel=%5 loading=%6 days=%7 day=%8 "
                       "programs=%9 category-list=%10 channel-list=%11 row=%12 grid=%13 tile=%14,%15 player=%16 back=%17 "
                       "tabs=%18\n")
            .arg(isSingleChannel_ ? QStringLiteral("single") : QStringLiteral("lists"))
            .arg(categories_.size())
            .arg(channelRows_.size())
            .arg(currentCategory_ ? currentCategory_->id : QStringLiteral("-"),
                 selectedChannel_ ? selectedChannel_->id : QStringLiteral("-"))
            .arg(isLoading_ ? 1 : 0)
            .arg(split_.days.size())
            .arg(selectedDayIndex_)
            .arg(shownPrograms_.size())
            .arg(placeOf(categoryList_->viewport()), placeOf(channelList_->viewport()))
            .arg(ChannelItem::kRowExtent)
            .arg(placeOf(grid_->viewport()))
            .arg(qRound(tile.width()))
            .arg(qRound(tile.height()))
            .arg(playerPage_.isOpen() ? 1 : 0)
            .arg(placeOf(backBtn_), tabBoxes.isEmpty() ? QStringLiteral("-") : tabBoxes.join(u';'));
    std::fputs(line.toUtf8().constData(), stdout);
    std::fflush(stdout);
}
