#include "views/channels/channels_screen.h"

#include "blocs/content/content_bloc.h"
#include "platform/media/media_player.h"
#include "platform/runtime/bloc_provider.h"
#include "platform/runtime/service_locator.h"
#include "platform/ui/asset_image.h"
#include "platform/ui/navigation_flag.h"
#include "platform/ui/page_guard.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/run_report.h"
#include "repositories/content_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_globals.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/theme/app_fonts.h"
#include "shared/utils/text_case.h"
#include "shared/widgets/category_list.h"
#include "shared/widgets/corner_mask.h"
#include "shared/widgets/loading_widget.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/search_view.h"
#include "shared/widgets/styled_label.h"
#include "views/channels/widgets/channel_item.h"
#include "views/channels/widgets/channel_list.h"
#include "views/channels/widgets/channel_player.h"
#include "views/channels/widgets/program_list.h"
#include "views/widgets/elided_title.h"
#include "views/widgets/playback_info.h"
#include "views/widgets/player_button.h"
#include "views/widgets/player_control_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QLabel>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

ChannelsScreen::CatchUpPage& catchUpFactory() {
    static ChannelsScreen::CatchUpPage make;
    return make;
}

StorageRepository& storage() { return getIt().get<StorageRepository>(); }

constexpr int kPanelGap = 10;
constexpr int kPreviewTop = 50;
constexpr int kLowerInset = 20;
constexpr int kButtonRowHeight = 60;
constexpr int kButtonGap = 20;
constexpr int kPictureHeight = 25;
constexpr int kPreviewRadius = 12;

QLabel* pictureLabel(const QString& name, QSize size) {
    auto* label = new QLabel;
    label->setPixmap(AssetImage::pixmap(name, size, Qt::white));
    label->setFixedSize(size);
    return label;
}

}  // namespace

void ChannelsScreen::setCatchUpPage(CatchUpPage make) { catchUpFactory() = std::move(make); }

ChannelsScreen::ChannelsScreen(std::function<void()> onFullScreenToggle, QWidget* parent)
    : QWidget(parent),
      onFullScreenToggle_(std::move(onFullScreenToggle)),
      guard_(new PageGuard(this)),
      programGuard_(new PageGuard(this)),
      navigation_(new NavigationFlag(this)) {
    setObjectName(QStringLiteral("channelsScreen"));
    // The screen takes the focus but answers no key: every key goes on to the home screen.
    setFocusPolicy(Qt::StrongFocus);

    // Settings read when the screen opens.
    const QString autoPlay = storage().getCoreData(QStringLiteral("channel-auto-play"));
    globals().channelAutoPlay = autoPlay.isEmpty() || autoPlay == QLatin1String("1");
    sortType_ = ChannelLists::sortOf(storage().getCoreData(QStringLiteral("sort-channel-type")));
    lockedCategoryIds_ = storage().getLockedCategories(ContentsType::channel);

    MediaPlayerConfiguration configuration;
    configuration.bufferSize = MediaPlayerConfiguration::kLiveBufferSize;
    player_ = ChannelPlayer::makePlayer(configuration);
    player_->setParent(this);

    // Browsing: the lists on the left, the current channel on the right.
    browse_ = new QWidget;
    auto* row = new QHBoxLayout(browse_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kPanelGap);

    auto* left = new QWidget;
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 10, 0, 10);
    leftColumn->setSpacing(10);
    title_ = new StyledLabel(loc().live(), AppFonts::textDarkTheme().titleLarge.withSize(26).withWeight(AppFonts::fontWeightBold));
    leftColumn->addWidget(title_);
    listArea_ = new QStackedWidget;
    loading_ = new LoadingWidget(80);
    listsView_ = new QWidget;
    listArea_->addWidget(loading_);
    listArea_->addWidget(listsView_);
    leftColumn->addWidget(listArea_, 1);

    auto* panels = new QHBoxLayout(listsView_);
    panels->setContentsMargins(0, 0, 0, 0);
    panels->setSpacing(kPanelGap);
    auto* categoryPanel = new QVBoxLayout;
    categoryPanel->setSpacing(6);
    SearchView::Params categorySearch;
    categorySearch.contentType = ContentsType::channel;
    categorySearch.isItemSearch = false;
    categorySearch.searchIconFirst = true;
    categorySearch.hint = loc().search_category();
    categorySearch_ = new SearchView(categorySearch);
    categoryList_ = new CategoryList(ContentsType::channel, false);
    categoryList_->setReorderable(true);
    categoryPanel->addWidget(categorySearch_);
    categoryPanel->addWidget(categoryList_, 1);
    auto* channelPanel = new QVBoxLayout;
    channelPanel->setSpacing(6);
    SearchView::Params channelSearch;
    channelSearch.contentType = ContentsType::channel;
    channelSearch.isItemSearch = true;
    channelSearch.searchIconFirst = true;
    channelSearch.hint = loc().search_channels();
    channelSearch_ = new SearchView(channelSearch);
    channelList_ = new ChannelList;
    channelList_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    channelPanel->addWidget(channelSearch_);
    channelPanel->addWidget(channelList_, 1);
    panels->addLayout(categoryPanel, 2);
    panels->addLayout(channelPanel, 3);
    row->addWidget(left, 4);

    // The current channel: nothing until there is one.
    auto* right = new QWidget;
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    channelPanel_ = new QWidget;
    rightColumn->addWidget(channelPanel_);
    auto* current = new QVBoxLayout(channelPanel_);
    current->setContentsMargins(0, kPreviewTop, 0, 0);
    current->setSpacing(0);
    previewSlot_ = new QWidget;
    previewSlot_->setObjectName(QStringLiteral("channelsScreen.preview"));
    auto* previewLayout = new QVBoxLayout(previewSlot_);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    // The preview alone is rounded; the player it shows leaves for full screen square.
    new CornerMask(kPreviewRadius, previewSlot_);
    current->addWidget(previewSlot_, 1);
    auto* lower = new QWidget;
    auto* lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(kLowerInset, kLowerInset, kLowerInset, kLowerInset);
    lowerColumn->setSpacing(0);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    channelTitle_ = new ElidedTitle(AppFonts::textDarkTheme().titleLarge.withWeight(AppFonts::fontWeightBold), 2,
                                    Qt::AlignLeft | Qt::AlignVCenter);
    likedMark_ = pictureLabel(QString::fromLatin1(ChannelItem::kFavoritePicture), QSize(kPictureHeight, kPictureHeight));
    titleRow->addWidget(channelTitle_, 0);
    titleRow->addWidget(likedMark_, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    lowerColumn->addLayout(titleRow);
    lowerColumn->addSpacing(20);
    programList_ = new ProgramList;
    programList_->setFixedHeight(kPreviewProgrammes * ProgramItem::rowExtent());
    programList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lowerColumn->addWidget(programList_);
    lowerColumn->addStretch(1);
    auto* buttons = new QWidget;
    buttons->setFixedHeight(kButtonRowHeight);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(kButtonGap);
    NormalBtn::Params epg;
    epg.label = TextCase::upper(loc().epg());
    epg.leadingImage = pictureLabel(QStringLiteral("assets/images/epg_icon.png"), QSize(kPictureHeight, kPictureHeight));
    epg.idleColor = QColor::fromRgba(kButtonColor);
    epg.buttonWidth = 180;
    epg.onClick = [this] { onCatchUp(); };
    epgButton_ = new NormalBtn(epg);
    NormalBtn::Params favorite;
    favorite.label = loc().favorite();
    favorite.leadingImage = pictureLabel(QString::fromLatin1(ChannelItem::kFavoritePicture), QSize(kPictureHeight, kPictureHeight));
    favorite.idleColor = QColor::fromRgba(kButtonColor);
    favorite.buttonWidth = 240;
    favorite.onClick = [this] { toggleFavorite(); };
    favoriteButton_ = new NormalBtn(favorite);
    buttonRow->addWidget(epgButton_);
    buttonRow->addWidget(favoriteButton_);
    buttonRow->addStretch(1);
    lowerColumn->addWidget(buttons);
    current->addWidget(lower, 1);
    channelPanel_->hide();
    row->addWidget(right, 4);

    // Full screen: the player alone.
    fullScreen_ = new QWidget;
    fullScreen_->setObjectName(QStringLiteral("channelsScreen.fullScreen"));
    auto* fullLayout = new QVBoxLayout(fullScreen_);
    fullLayout->setContentsMargins(0, 0, 0, 0);

    modes_ = new QStackedLayout(this);
    modes_->setContentsMargins(0, 0, 0, 0);
    modes_->addWidget(browse_);
    modes_->addWidget(fullScreen_);

    connect(categoryList_, &CategoryList::categorySelected, this, &ChannelsScreen::selectCategory);
    connect(categoryList_, &RecordView::rowDropped, this, [this](int from, int to) {
        const CategoryModelPtr dropped = categoryList_->categoryAt(from);
        QStringList shownIds;
        for (const CategoryModelPtr& category : shown_.categories) shownIds.append(category->id);
        const QStringList before = rules_.order().ids();
        rules_.order().drop(shownIds, from, to, storage());
        if (rules_.order().ids() == before) return;
        // The new order shows at once, the category selected until now still selected; the
        // dropped one then opens as a tap on its row would, after its PIN where it asks for one.
        needsRefresh_ = true;
        if (ContentBloc* content = bloc()) onState(content->state());
        const int row = ChannelLists::positionOf(shown_.categories, dropped.get());
        if (row >= 0) categoryList_->open(row);
    });
    connect(channelList_, &ChannelList::channelSelected, this, &ChannelsScreen::selectChannel);
    // Runs from outside find the category rows where a scroll took them.
    if (RunReport::enabled())
        connect(categoryList_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { reportLater(); });

    Retranslation::watch(this, [this] { retranslate(); });
    scheduleAfterFirstLayout(this);
    listArea_->setCurrentWidget(loading_);
    attach();
}

ChannelsScreen::~ChannelsScreen() {
    guard_->close();
    programGuard_->close();
    // Dialogs and pages this screen opened go with it, each through its own handle.
    channelList_->pinDialog().close();
    categoryList_->pinDialog().close();
    catchUp_.close();
    // The control bar lets go of the player before it is released, once.
    if (channelPlayer_) channelPlayer_->releasePlayer();
    else if (player_) player_->dispose();
}

ContentBloc* ChannelsScreen::bloc() {
    if (!bloc_) bloc_ = BlocProvider::read<ContentBloc>(this);
    return bloc_;
}

void ChannelsScreen::attach() {
    if (attached_) return;
    // Made without a parent, the screen finds the content state once it sits in the window.
    if (!bloc()) {
        guard_->after(0, [this] { attach(); });
        return;
    }
    attached_ = true;
    bloc_->listen(this, [this](const ContentState& state) { onState(state); });
    onState(bloc_->state());
}

// The end-to-end runs and the benchmarks watch the screen from outside the program
// (QV_REPORT_HOME set): what it shows and where its lists, preview and player buttons are.
void ChannelsScreen::reportLater() {
    if (!RunReport::enabled()) return;
    guard_->after(50, [this] { report(); });
}

void ChannelsScreen::report() {
    if (!RunReport::enabled()) return;
    const PlayerControlBar* bar = channelPlayer_ ? channelPlayer_->controlBar() : nullptr;
    // The category rows on screen, where a run finds a category the list had to scroll to.
    const QString categoryRows = RunReport::rows(categoryList_, [this](int row) {
        const CategoryModelPtr category = categoryList_->categoryAt(row);
        return category ? category->id : QString();
    });
    RunReport::write(
        QStringLiteral("live categories=%1 channels=%2 category=%3 selected=%4 current=%5 fullscreen=%6 "
                       "category-list=%7 channel-list=%8 row=%9 preview=%10 next=%11 epg=%12 category-rows=%13 player=%14")
            .arg(QString::number(shown_.categories.size()), QString::number(shown_.channelRows.size()),
                 currentCategory_ ? currentCategory_->id : QStringLiteral("-"), QString::number(selectedChannelIndex_),
                 currentChannel_ ? currentChannel_->id : QStringLiteral("-"), QString::number(inFullScreen_ ? 1 : 0),
                 RunReport::place(categoryList_->viewport()), RunReport::place(channelList_->viewport()),
                 QString::number(ChannelItem::kRowExtent), RunReport::place(inFullScreen_ ? nullptr : channelPlayer_),
                 RunReport::place(bar ? bar->button(PlayerControlBar::Button::next) : nullptr),
                 RunReport::place(inFullScreen_ ? nullptr : epgButton_), categoryRows, RunReport::place(channelPlayer_)));
}

void ChannelsScreen::retranslate() {
    title_->setText(loc().live());
    categorySearch_->field()->setPlaceholderText(loc().search_category());
    channelSearch_->field()->setPlaceholderText(loc().search_channels());
    epgButton_->setLabel(TextCase::upper(loc().epg()));
    showCurrentChannel();
}

// ---- the lists ---------------------------------------------------------------------------

void ChannelsScreen::openChannel(const QString& channelId) {
    handOverId_ = channelId;
    if (attached_ && bloc_) onState(bloc_->state());
}

std::optional<ChannelLists::Place> ChannelsScreen::channelPlace(const ContentState& state, const QString& channelId) {
    StorageRepository& store = storage();
    const ChannelLists::Input in = inputFor(state, store.getLockedCategories(ContentsType::channel),
                                            ChannelLists::sortOf(store.getCoreData(QStringLiteral("sort-channel-type"))));
    ChannelLists rules;
    return rules.locate(in, channelId);
}

void ChannelsScreen::takeHandOver(const ContentState& state) {
    const QString id = std::exchange(handOverId_, QString());
    const ChannelLists::Input in = inputFor(state, lockedCategoryIds_, sortType_);
    const std::optional<ChannelLists::Place> place = rules_.locate(in, id);
    ContentBloc* content = bloc();
    if (place && content) {
        // The channel and its category are the ones the user opened elsewhere (after the PIN
        // there, where it asked for one): chosen as if tapped here, not worked out again.
        chosenCategory_ = rules_.compute(in).categories.value(place->categoryIndex);
        ChannelModelPtr channel;
        for (const ChannelModelPtr& c : state.channels)
            if (c && c->id == id) {
                channel = c;
                break;
            }
        // The selection goes into the content state as well; the states the two selections
        // publish meanwhile are read once, afterwards.
        handingOver_ = true;
        content->selectChannel(true, place->categoryIndex);
        content->selectChannel(false, place->channelIndex);
        handingOver_ = false;
        isFirstLoad_ = false;
        if (channel && channel != currentChannel_) {
            if (channelPlayer_ && channelPlayer_->controlBar()) channelPlayer_->controlBar()->resetWatchdog();
            setCurrentChannel(channel);
            getPrograms();
        }
    }
    needsRefresh_ = true;
    onState(content ? content->state() : state);
}

void ChannelsScreen::onState(const ContentState& state) {
    if (handingOver_) return;
    if (state.status == ContentProcessStatus::LOADING) {
        listArea_->setCurrentWidget(loading_);
        return;
    }
    if (!handOverId_.isEmpty()) {
        takeHandOver(state);
        return;
    }
    listArea_->setCurrentWidget(listsView_);
    const bool catalogueChanged = !ChannelLists::sameRecords(shownChannels_, state.channels) ||
                                  !ChannelLists::sameRecords(shownCatalogue_, state.channelCategories);
    const bool searched = state.searchTitle != channelSearchText_ || state.secondSearchTitle != categorySearchText_;
    // A favourite or watched mark is under way: Favorites and Recently Viewed are worked out
    // from its result, once the mark and the stored lists have changed.
    const bool markPending = state.status == ContentProcessStatus::LIKE || state.status == ContentProcessStatus::WATCH;
    if (catalogueChanged || searched || (needsRefresh_ && !markPending)) {
        getContentData(state);
    } else {
        // Counts and marks change in place on the records.
        categoryList_->refresh();
        channelList_->refresh();
    }
    showCurrentChannel();
}

ChannelLists::Input ChannelsScreen::inputFor(const ContentState& state, const QStringList& locked, ChannelLists::Sort sort) {
    ChannelLists::Input in;
    in.categories = state.channelCategories;
    in.channels = state.channels;
    in.categorySearch = state.secondSearchTitle;
    in.channelSearch = state.searchTitle;
    in.selectedCategoryIndex = state.selectedChannelCategoryIndex;
    in.selectedChannelIndex = state.selectedChannelIndex;
    if (!state.channelCategories.isEmpty()) in.storedOrder = storage().getListData(CategoryOrder::storageKey(ContentsType::channel));
    in.lockedIds = locked;
    if (!state.channels.isEmpty()) in.watchedIds = storage().getWatchedContents(ContentsType::channel);
    in.sort = sort;
    return in;
}

void ChannelsScreen::getContentData(const ContentState& state) {
    ChannelLists::Input in = inputFor(state, lockedCategoryIds_, sortType_);
    in.chosenCategory = chosenCategory_;
    shown_ = rules_.compute(in);

    shownChannels_ = state.channels;
    shownCatalogue_ = state.channelCategories;
    channelSearchText_ = state.searchTitle;
    categorySearchText_ = state.secondSearchTitle;
    selectedCategoryIndex_ = shown_.categories.isEmpty() ? state.selectedChannelCategoryIndex : shown_.selectedCategoryIndex;
    if (!shown_.categories.isEmpty()) currentCategory_ = shown_.currentCategory;

    // The first showing plays a channel at once, one whose row would open without the PIN;
    // that choice is not the content state's.
    if (isFirstLoad_ && !shown_.channelRows.isEmpty()) {
        const int count = int(shown_.channelRows.size());
        const int row = ChannelLists::firstWithoutPin(ChannelLists::firstLoadChannel(state.selectedChannelIndex, count), count,
                                                     [this](int r) { return asksPin(r); });
        if (row >= 0) {
            setCurrentChannel(shownChannels_[shown_.channelRows[row]]);
            getPrograms();
        }
    }
    // The marked row is wherever the playing channel stands in the list shown: a search, a
    // re-sort or a re-watch moves it with its channel, and a tap on another row never puts
    // the playing one full screen.
    selectedChannelIndex_ = ChannelLists::rowOf(shownChannels_, shown_.channelRows, currentChannel_.get());
    isFirstLoad_ = false;
    needsRefresh_ = false;
    showLists();
    if (!listsShown_) {
        listsShown_ = true;
        if (firstFrameDrawn_) revealSelection();
    }
    emit listsRefreshed();
    reportLater();
}

void ChannelsScreen::showLists() {
    categoryList_->setCategories(shown_.categories);
    categoryList_->setSelectedRow(selectedCategoryIndex_);
    categoryList_->refresh();
    channelList_->setShownCategory(currentCategory_);
    channelList_->setCatalogueCategories(shownCatalogue_);
    channelList_->setChannels(shownChannels_, shown_.channelRows);
    channelList_->setSelectedRow(selectedChannelIndex_);
}

bool ChannelsScreen::asksPin(int row) const {
    const int at = shown_.channelRows.value(row, -1);
    if (at < 0 || at >= shownChannels_.size()) return true;
    return ChannelItem::asksPin(*shownChannels_[at], currentCategory_.get(), shownCatalogue_);
}

QList<ChannelModelPtr> ChannelsScreen::channels() const {
    QList<ChannelModelPtr> out;
    out.reserve(shown_.channelRows.size());
    for (int position : shown_.channelRows) out.append(shownChannels_[position]);
    return out;
}

// ---- selection ---------------------------------------------------------------------------

void ChannelsScreen::selectChannel(int position) {
    const ChannelModelPtr channel = channelList_->channelAt(position);
    if (!channel) return;
    // A tap turns the preview on until the setting is read again.
    globals().channelAutoPlay = true;
    needsRefresh_ = true;
    if (position == selectedChannelIndex_) {
        enterFullScreen();
        addToRecent();
    } else {
        if (channelPlayer_ && channelPlayer_->controlBar()) channelPlayer_->controlBar()->resetWatchdog();
        setCurrentChannel(channel);
        getPrograms();
        // The row becomes the selected one when the content state comes back.
        if (ContentBloc* content = bloc()) content->selectChannel(false, position);
    }
    if (needsRefresh_ && bloc()) onState(bloc()->state());
    channelList_->focusRowLater(position, kFocusDelayMs);
}

void ChannelsScreen::selectCategory(int position) {
    if (const CategoryModelPtr category = categoryList_->categoryAt(position)) chosenCategory_ = category;
    programs_.clear();
    programsLoaded_ = false;
    needsRefresh_ = true;
    showPrograms();
    if (ContentBloc* content = bloc()) {
        content->selectChannel(true, position);
        // The same category again publishes nothing: the lists are worked out anew all the same.
        if (needsRefresh_) onState(content->state());
    }
    guard_->after(kFocusDelayMs, [this, position] {
        channelList_->scrollToRow(0, kScrollMs);
        categoryList_->focusRowLater(position, 0);
    });
}

void ChannelsScreen::setCurrentChannel(const ChannelModelPtr& channel) {
    currentChannel_ = channel;
    selectedChannelIndex_ = ChannelLists::rowOf(shownChannels_, shown_.channelRows, channel.get());
    channelList_->setSelectedRow(selectedChannelIndex_);
    programGuard_->select(channel ? channel->id : QString());
    programs_.clear();
    currentProgram_.reset();
    programsLoaded_ = false;
    showPrograms();
    showCurrentChannel();
    updatePlayer();
    reportLater();
}

QCoro::Task<> ChannelsScreen::getPrograms() {
    if (programsLoaded_ || !currentChannel_) co_return;
    const ChannelModelPtr channel = currentChannel_;
    // Dead once another channel is current, or once the screen closed.
    const PageGuard::Token live = programGuard_->tokenFor(channel->id);
    const ProgramGuide guide = co_await getIt().get<ContentRepository>().getPrograms(channel->id);
    if (!live || currentChannel_ != channel) co_return;
    if (!guide.programs.isEmpty() && guide.currentProgram) {
        qsizetype at = guide.programs.indexOf(guide.currentProgram);
        if (at < 0) {
            for (qsizetype i = 0; i < guide.programs.size() && at < 0; ++i)
                if (guide.programs[i]->id == guide.currentProgram->id) at = i;
        }
        if (at >= 0) {
            const QList<ProgramModelPtr> slice = guide.programs.mid(at, kCachedProgrammes);
            currentProgram_ = guide.currentProgram;
            programs_ = slice;
            channel->programs = slice;
            channel->currentProgram = guide.currentProgram;
        }
    }
    programsLoaded_ = true;
    showPrograms();
    if (channelPlayer_) channelPlayer_->refreshProgrammes();
}

void ChannelsScreen::addToRecent() {
    const ChannelModelPtr channel = currentChannel_;
    if (!channel) return;
    if (currentCategory_ && UtilRepository::isAdult(currentCategory_->title)) return;
    const CategoryModel* own = nullptr;
    for (const CategoryModelPtr& category : shownCatalogue_)
        if (category->id == channel->categoryId) {
            own = category.get();
            break;
        }
    // A channel whose category is not loaded is not marked.
    if (!own || UtilRepository::isAdult(own->title) || UtilRepository::isAdult(channel->title)) return;
    if (ContentBloc* content = bloc()) content->watched(ContentsType::channel, channel->id);
}

// ---- full screen -------------------------------------------------------------------------

void ChannelsScreen::onPreviewTap() {
    if (inFullScreen_ || !globals().channelAutoPlay) return;
    enterFullScreen();
    addToRecent();
}

void ChannelsScreen::enterFullScreen() {
    if (inFullScreen_ || !currentChannel_) return;
    inFullScreen_ = true;
    if (onFullScreenToggle_) onFullScreenToggle_();
    placePlayer();
    updatePlayer();
    reportLater();
}

void ChannelsScreen::leaveFullScreen() {
    if (!inFullScreen_) return;
    inFullScreen_ = false;
    if (onFullScreenToggle_) onFullScreenToggle_();
    needsRefresh_ = true;
    placePlayer();
    updatePlayer();
    if (ContentBloc* content = bloc()) onState(content->state());
    guard_->after(kLeaveFullScreenDelayMs, [this] {
        if (selectedCategoryIndex_ > 8) categoryList_->scrollToRow(selectedCategoryIndex_ - 3, kLeaveScrollMs);
        if (selectedChannelIndex_ > 8) channelList_->scrollToRow(selectedChannelIndex_ - 3, kLeaveScrollMs);
        if (!currentChannel_) return;
        const QList<ProgramModelPtr>& cached = currentChannel_->programs;
        const qint64 now = PlaybackInfo::nowSeconds();
        for (qsizetype i = 0; i < cached.size(); ++i) {
            if (!cached[i] || !PlaybackInfo::isRunning(*cached[i], now)) continue;
            currentProgram_ = cached[i];
            programs_ = cached.mid(i, kPreviewProgrammes);
            break;
        }
        showPrograms();
    });
}

void ChannelsScreen::onSkip(bool next) {
    // The position comes from the list on screen: the content state's index may belong to a
    // list before a search.
    const QList<int>& rows = shown_.channelRows;
    int position = ChannelLists::rowOf(shownChannels_, rows, currentChannel_.get());
    if (position < 0) position = selectedChannelIndex_;
    // No PIN prompt comes up over the full-screen player: a channel a tap on its row would ask
    // the PIN for is passed over, as the rows themselves would not open it.
    const std::optional<int> target = ChannelLists::step(position, int(rows.size()), next, [this](int row) { return asksPin(row); });
    if (!target) return;
    const ChannelModelPtr channel = shownChannels_[rows[*target]];
    // The new stream opens now; its guide follows, and a guide for a channel no longer shown
    // is dropped.
    setCurrentChannel(channel);
    if (ContentBloc* content = bloc()) {
        content->selectChannel(false, *target);
        content->watched(ContentsType::channel, channel->id);
    }
    getPrograms();
}

// ---- the player --------------------------------------------------------------------------

ChannelPlayer* ChannelsScreen::ensurePlayer() {
    if (channelPlayer_ || !currentChannel_) return channelPlayer_;
    ChannelPlayer::Params params;
    params.player = player_;
    params.channel = currentChannel_;
    params.isPreview = !inFullScreen_;
    params.playEnabled = playEnabled_;
    params.autoPlay = globals().channelAutoPlay;
    channelPlayer_ = new ChannelPlayer(params, inFullScreen_ ? fullScreen_ : previewSlot_);
    (inFullScreen_ ? fullScreen_ : previewSlot_)->layout()->addWidget(channelPlayer_);
    channelPlayer_->show();
    connect(channelPlayer_, &ChannelPlayer::tapped, this, &ChannelsScreen::onPreviewTap);
    return channelPlayer_;
}

void ChannelsScreen::updatePlayer() {
    if (!ensurePlayer()) return;
    QPointer<ChannelsScreen> self(this);
    ChannelPlayer::Params params;
    params.player = player_;
    params.contentType = ContentsType::channel;
    params.playEnabled = playEnabled_;
    params.channel = currentChannel_;
    params.disposePlayerOnBack = false;
    params.isPreview = !inFullScreen_;
    params.autoPlay = globals().channelAutoPlay;
    if (inFullScreen_)
        params.onPlayerBack = [self] {
            if (self) self->leaveFullScreen();
        };
    params.onChannelSkip = [self](bool next) {
        if (self) self->onSkip(next);
    };
    params.onReloadRequest = [self] {
        if (self && self->channelPlayer_) self->channelPlayer_->reload();
    };
    channelPlayer_->update(std::move(params));
    // Runs from outside learn where the full-screen player's buttons are once they show.
    PlayerControlBar* bar = channelPlayer_->controlBar();
    if (bar && bar != reportedBar_ && !qEnvironmentVariableIsEmpty("QV_REPORT_HOME")) {
        reportedBar_ = bar;
        auto shown = std::make_shared<bool>(false);
        connect(bar, &PlayerControlBar::rebuilt, this, [this, bar, shown] {
            const bool now = bar->isOverlayVisible();
            if (now && !*shown) reportLater();
            *shown = now;
        });
    }
}

void ChannelsScreen::placePlayer() {
    if (!ensurePlayer()) return;
    QWidget* slot = inFullScreen_ ? fullScreen_ : previewSlot_;
    if (channelPlayer_->parentWidget() != slot) {
        slot->layout()->addWidget(channelPlayer_);
        channelPlayer_->show();
    }
    modes_->setCurrentWidget(inFullScreen_ ? fullScreen_ : browse_);
}

// ---- the current channel -----------------------------------------------------------------

void ChannelsScreen::showCurrentChannel() {
    const bool shown = currentChannel_ != nullptr;
    channelPanel_->setVisible(shown);
    if (!shown) return;
    channelTitle_->setText(currentChannel_->title);
    // The favourite mark follows the title: the row is laid out for the new text.
    channelTitle_->updateGeometry();
    likedMark_->setVisible(currentChannel_->liked);
    favoriteButton_->setLabel(currentChannel_->liked ? loc().remove_favorites() : loc().favorite());
}

void ChannelsScreen::showPrograms() {
    programList_->setPrograms(programs_.mid(0, kPreviewProgrammes));
    programList_->setCurrentRow(programs_.isEmpty() ? -1 : 0);
    emit programsChanged();
}

void ChannelsScreen::toggleFavorite() {
    if (!currentChannel_) return;
    needsRefresh_ = true;
    if (ContentBloc* content = bloc()) content->liked(ContentsType::channel, currentChannel_->id, !currentChannel_->liked);
}

void ChannelsScreen::onCatchUp() {
    if (!catchUpFactory() || !currentChannel_ || !navigation_->isFree()) return;
    const ChannelModelPtr channel = currentChannel_;
    playEnabled_ = false;
    updatePlayer();
    catchUp_ = navigation_->push([channel] { return catchUpFactory()(channel); });
    QPointer<ChannelsScreen> self(this);
    auto resume = [self] {
        if (!self) return;
        self->playEnabled_ = true;
        self->updatePlayer();
        // Back from the recordings the live stream starts afresh, not from where it paused.
        if (self->channelPlayer_) self->channelPlayer_->reload();
    };
    if (!catchUp_.isOpen()) {
        resume();
        return;
    }
    catchUp_.onClosed(this, resume);
}

// ---- first frame -------------------------------------------------------------------------

void ChannelsScreen::afterFirstLayout() {
    setFocus();
    firstFrameDrawn_ = true;
    if (listsShown_) revealSelection();
}

// The screen's first frame with its lists (the screen is drawn once before it reaches the
// content state, and the catalogue may still be loading then): a selection far down each list
// comes near the top, and the selected category takes the focus.
void ChannelsScreen::revealSelection() {
    ContentBloc* content = bloc();
    if (!content) return;
    const int channel = content->state().selectedChannelIndex;
    const int category = content->state().selectedChannelCategoryIndex;
    if (channel > 7) channelList_->scrollToRow(channel - 3, kScrollMs);
    if (category > 7) categoryList_->scrollToRow(category - 3, kScrollMs);
    if (category >= 0) categoryList_->focusRowLater(category, 0);
    else if (categoryList_->count() > 0) categoryList_->focusRowLater(0, 0);
}
