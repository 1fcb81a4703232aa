#pragma once

#include "blocs/episods/episods_state.h"
#include "models/content_model.h"
#include "models/enums.h"
#include "platform/ui/page_handle.h"
#include "views/contents/content_detail_pages.h"
#include "views/contents/content_detail_texts.h"
#include "views/contents/poster_hero.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class CoverBackdrop;
class DetailHeader;
class EpisodItem;
class EpisodsBloc;
class LoadingWidget;
class NavigationFlag;
class NormalBtn;
class PageGuard;
class QLabel;
class QScrollArea;
class RecordGridView;
class TabStrip;
template <typename Record>
class RecordList;

// The full-page detail view of one series: its cover behind everything, the poster, title and
// the texts of the panel's details, the Play, Trailer and favourite buttons, a tab per season
// and the grid of the selected season's episodes. The seasons and episodes live in the
// episodes state holder: for a panel account the page loads them from the series' details and
// opens on the episode last watched; for an M3U playlist the opening screen has loaded them
// already. Playing an episode opens the player page with the episode strip. Keys: Escape.
//
// Opened by the catalogue, search and latest screens through ContentDetailPages::open (the
// factory is SeriesDetailScreen::make; it loads an M3U series' episodes first), or directly
// for a panel series:
//   SeriesDetailScreen::open(this, series, hero);
class SeriesDetailScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLoadPauseMs = 100;   // after the episode area was emptied
    static constexpr int kSelectPauseMs = 50;  // after a selection was sent
    static constexpr int kTabPauseMs = 100;    // after a tap on a season's tab
    static constexpr int kToastBottom = 50;
    static constexpr int kColumns = 4;
    static constexpr int kLargeColumns = 5;

    SeriesDetailScreen(ContentsType contentType, ContentModelPtr content, PosterHero::Source hero = {},
                       QWidget* parent = nullptr);
    ~SeriesDetailScreen() override;

    // The page a tile opens through ContentDetailPages (registered at start-up); its poster
    // flies in from the tile.
    static QWidget* make(const ContentDetailPages::Request& request);
    // Pushes the page for `series` on the navigator of `context`.
    static PageHandle open(QWidget* context, ContentModelPtr series, PosterHero::Source hero = {});

    // What the buttons, tabs, tiles and keys do.
    void goBack();
    // Plays shown episode `index` (the Play button passes the selected one, -1 for none).
    void onClickEpisod(int index);
    void openYoutubeTrailer();
    void onLike();
    void onTapSeason(int index);

    ContentsType contentType() const { return contentType_; }
    const ContentModelPtr& content() const { return content_; }
    bool isLoading() const { return loading_; }
    bool liked() const { return liked_; }
    QString trailerKey() const { return trailer_; }
    QString coverImage() const { return cover_; }
    const ContentDetailTexts& texts() const { return texts_; }
    // The episodes of the selected season, as the grid shows them.
    const QList<EpisodModelPtr>& shownEpisods() const { return shown_; }
    bool isNavigationFree() const;
    bool isLarge() const { return large_; }

    DetailHeader* header() const { return header_; }
    CoverBackdrop* backdrop() const { return backdrop_; }
    NormalBtn* playButton() const { return play_; }
    NormalBtn* trailerButton() const { return trailerBtn_; }
    NormalBtn* favoriteButton() const { return favorite_; }
    TabStrip* seasonTabs() const { return tabs_; }
    RecordGridView* episodGrid() const { return grid_; }
    EpisodItem* episodTiles() const { return tiles_; }
    QScrollArea* scrollArea() const { return scroll_; }
    LoadingWidget* loadingWidget() const { return spinner_; }
    QWidget* backButton() const { return back_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void reportLater();
    void report();
    QCoro::Task<> loadDetails();
    QCoro::Task<> preselect();
    EpisodsBloc* episods() const;
    void onEpisods(const EpisodsState& state);
    void showTexts();
    void setLoading(bool loading);
    void updateFavorite();
    void updateLayout();
    void relabel();
    void play(int index);

    ContentsType contentType_;
    ContentModelPtr content_;
    PosterHero::Source hero_;
    bool loading_ = false;
    bool liked_ = false;
    QString trailer_;
    QString cover_;
    ContentDetailTexts texts_;
    bool large_ = false;

    // What the episode area shows of the episodes state.
    QList<SeasonModelPtr> seasons_;
    QList<EpisodModelPtr> allEpisods_;
    int seasonIndex_ = -1;
    QList<EpisodModelPtr> shown_;

    PageGuard* guard_;
    NavigationFlag* navigation_;
    QPointer<EpisodsBloc> bloc_;
    CoverBackdrop* backdrop_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* back_ = nullptr;
    QLabel* heading_ = nullptr;
    DetailHeader* header_ = nullptr;
    NormalBtn* play_ = nullptr;
    NormalBtn* trailerBtn_ = nullptr;
    NormalBtn* favorite_ = nullptr;
    TabStrip* tabs_ = nullptr;
    QWidget* gridArea_ = nullptr;
    RecordGridView* grid_ = nullptr;
    EpisodItem* tiles_ = nullptr;
    RecordList<EpisodModel>* model_ = nullptr;
    LoadingWidget* spinner_ = nullptr;
    bool heroFlown_ = false;
};
