#pragma once

#include "models/cast_model.h"
#include "models/cast_movie_model.h"
#include "platform/ui/page_handle.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class BackBtn;
class CastMovieItem;
class CoverBackdrop;
class ElidedTitle;
class LoadingWidget;
class NavigationFlag;
class NetworkImage;
class NormalBtn;
class PageGuard;
class QLabel;
class QStackedLayout;
class RecordListView;
class StyledLabel;
template <typename Record>
class RecordList;

// The full page of one cast member's movies as TMDB knows them, pushed by the movie page's
// cast row: the member's name, the row of their movies, and for the selected movie its poster
// over the whole page, its title, release date, vote average and overview, with Find Movie
// (the search page with the movie's title, to look for it in the playlist) and, when the
// movie has one, Trailer. Keys: arrows, Tab, Enter and Escape (CastMoviesKeys), while no page
// opened from here is open.
//
// Opened through ContentDetailScreen::setCastPageFactory (registered at start-up).
class CastMoviesScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFocusDelayMs = 50;

    // `onChangeScreen` is handed on to the search page (the movie page gives one that does
    // nothing).
    CastMoviesScreen(CastModelPtr member, std::function<void(QWidget*)> onChangeScreen, QWidget* parent = nullptr);
    ~CastMoviesScreen() override;

    void selectMovie(int index);
    // With an index, selects that movie first; then opens the search page for the selected
    // movie's title, one page at a time.
    void findMovie(int index = -1);
    void openYoutubeTrailer();
    void goBack();

    bool isLoading() const { return loading_; }
    int selectedIndex() const { return selected_; }
    CastMovieModelPtr selectedMovie() const;
    const QList<CastMovieModelPtr>& movies() const { return movies_; }
    bool isNavigationFree() const;
    // The search page while it is open.
    PageHandle searchPage() const { return search_; }

    StyledLabel* nameLabel() const { return name_; }
    RecordListView* movieRow() const { return row_; }
    QWidget* detailArea() const { return details_; }
    NormalBtn* findButton() const { return find_; }
    NormalBtn* trailerButton() const { return trailer_; }
    ElidedTitle* titleView() const { return title_; }
    StyledLabel* releaseLabel() const { return release_; }
    QLabel* voteLabel() const { return vote_; }
    ElidedTitle* overviewView() const { return overview_; }
    CoverBackdrop* backdrop() const { return backdrop_; }
    LoadingWidget* loadingWidget() const { return spinner_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> loadMovies();
    void onKey(int key);
    void showSelection();
    void updateLayout();
    void relabel();

    CastModelPtr member_;
    std::function<void(QWidget*)> onChangeScreen_;
    bool loading_ = true;
    QList<CastMovieModelPtr> movies_;
    int selected_ = -1;
    bool large_ = false;
    PageHandle search_;

    PageGuard* guard_;
    NavigationFlag* navigation_;
    CoverBackdrop* backdrop_ = nullptr;
    BackBtn* back_ = nullptr;
    StyledLabel* name_ = nullptr;
    QStackedLayout* detailStack_ = nullptr;
    LoadingWidget* spinner_ = nullptr;
    QWidget* details_ = nullptr;
    QWidget* emptyDetails_ = nullptr;
    NetworkImage* poster_ = nullptr;
    QWidget* textColumn_ = nullptr;
    ElidedTitle* title_ = nullptr;
    StyledLabel* release_ = nullptr;
    QLabel* vote_ = nullptr;
    ElidedTitle* overview_ = nullptr;
    NormalBtn* find_ = nullptr;
    NormalBtn* trailer_ = nullptr;
    RecordListView* row_ = nullptr;
    CastMovieItem* tiles_ = nullptr;
    RecordList<CastMovieModel>* model_ = nullptr;
};
