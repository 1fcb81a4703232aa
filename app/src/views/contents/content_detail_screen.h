#pragma once

#include "models/cast_model.h"
#include "models/content_model.h"
#include "models/enums.h"
#include "platform/ui/page_handle.h"
#include "views/contents/cast_row_cursor.h"
#include "views/contents/content_detail_pages.h"
#include "views/contents/content_detail_texts.h"
#include "views/contents/poster_hero.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class BackgroundWidget;
class CastItem;
class CoverBackdrop;
class DetailHeader;
class LoadingWidget;
class NavigationFlag;
class NormalBtn;
class PageGuard;
class QLabel;
class RecordListView;
template <typename Record>
class RecordList;

// The full-page detail view of one movie: its cover behind everything, the poster, title and
// the texts of the panel's details, the Watch, Trailer and favourite buttons, and the row of
// the cast from TMDB. Watch plays the movie in the player page; a cast member opens the cast
// movies page. Keys: the arrows, Tab, Enter and Escape (CastRowCursor).
//
// Opened by the catalogue, search and latest screens through ContentDetailPages::open (the
// factory is ContentDetailScreen::make), or directly:
//   ContentDetailScreen::open(this, movie, hero);
class ContentDetailScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCastRowHeight = 180;
    static constexpr int kLargeCastRowHeight = 210;
    static constexpr int kCastScrollMs = 200;
    static constexpr int kToastBottom = 50;

    ContentDetailScreen(ContentsType contentType, ContentModelPtr content, PosterHero::Source hero = {},
                        QWidget* parent = nullptr);
    ~ContentDetailScreen() override;

    // The page a tile opens through ContentDetailPages (registered at start-up); its poster
    // flies in from the tile.
    static QWidget* make(const ContentDetailPages::Request& request);
    // Pushes the page for `movie` on the navigator of `context`.
    static PageHandle open(QWidget* context, ContentModelPtr movie, PosterHero::Source hero = {});

    // The page a cast member opens (the cast movies screen registers it). Without one, a
    // click on a member only selects it. The page is pushed through the navigation flag, so
    // a double click opens one.
    using CastPageFactory = std::function<QWidget*(const CastModelPtr& member)>;
    static void setCastPageFactory(CastPageFactory factory);

    // What the buttons, tiles and keys do.
    void goBack();
    void goToNext();
    void onClickCast(int index);
    void openYoutubeTrailer();
    void onLike();
    void selectCast(int index, bool willScroll = false);

    ContentsType contentType() const { return contentType_; }
    const ContentModelPtr& content() const { return content_; }
    bool isLoading() const { return loading_; }
    bool liked() const { return liked_; }
    QString trailerKey() const { return trailer_; }
    QString coverImage() const { return cover_; }
    const ContentDetailTexts& texts() const { return texts_; }
    const QList<CastModelPtr>& casts() const { return casts_; }
    const CastRowCursor& castCursor() const { return cursor_; }
    bool isNavigationFree() const;
    bool isLarge() const { return large_; }

    DetailHeader* header() const { return header_; }
    CoverBackdrop* backdrop() const { return backdrop_; }
    NormalBtn* watchButton() const { return watch_; }
    NormalBtn* trailerButton() const { return trailerBtn_; }
    NormalBtn* favoriteButton() const { return favorite_; }
    RecordListView* castView() const { return castView_; }
    QWidget* castRow() const { return castRow_; }
    LoadingWidget* loadingWidget() const { return spinner_; }
    QWidget* backButton() const { return back_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void report();
    QCoro::Task<> loadDetails();
    void onKey(int key);
    void showTexts();
    void showCasts();
    void setLoading(bool loading);
    void updateFavorite();
    void updateLayout();
    void relabel();
    void showEnterTarget();

    ContentsType contentType_;
    ContentModelPtr content_;
    PosterHero::Source hero_;
    bool loading_ = false;
    bool liked_ = false;
    QString trailer_;
    QString cover_;
    ContentDetailTexts texts_;
    QList<CastModelPtr> casts_;
    CastRowCursor cursor_;
    bool large_ = false;

    PageGuard* guard_;
    NavigationFlag* navigation_;
    BackgroundWidget* frame_ = nullptr;
    CoverBackdrop* backdrop_ = nullptr;
    QWidget* back_ = nullptr;
    QLabel* heading_ = nullptr;
    DetailHeader* header_ = nullptr;
    NormalBtn* watch_ = nullptr;
    NormalBtn* trailerBtn_ = nullptr;
    NormalBtn* favorite_ = nullptr;
    QWidget* castRow_ = nullptr;
    QLabel* castHeading_ = nullptr;
    RecordListView* castView_ = nullptr;
    CastItem* castItem_ = nullptr;
    RecordList<CastModel>* castModel_ = nullptr;
    LoadingWidget* spinner_ = nullptr;
    bool heroFlown_ = false;
};
