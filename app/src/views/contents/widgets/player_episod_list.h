#pragma once

#include "shared/extensions/after_layout_mixin.h"
#include "views/contents/widgets/episod_strip_cursor.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class EpisodStripModel;
class EpisodsBloc;
class PlayerButton;
class PlayerEpisodItem;
class QListView;
class QPropertyAnimation;

// The episode strip: a band along the bottom of the player with one tile per episode of the
// selected season, through which the user picks another episode with the pointer or the keys
// (Left and Right move the mark, Enter plays it, Escape closes). It reports one position among
// the season's episodes, or -1 to close without choosing; the control bar plays that episode.
//
// Opened in a bottom sheet by the control bar:
//   BottomSheet::open(bar, new PlayerEpisodList(episodsBloc, onSelect), options);
class PlayerEpisodList : public QWidget, public AfterLayoutMixin {
    Q_OBJECT
public:
    static constexpr int kLargeHeight = 260;
    static constexpr int kHeight = 240;
    static constexpr int kScrollMs = 300;
    static constexpr QRgb kBackground = 0xDE000000;  // black at 87 %

    PlayerEpisodList(EpisodsBloc* episods, std::function<void(int position)> onSelect, QWidget* parent = nullptr);

    int index() const { return cursor_.index(); }
    int count() const { return cursor_.count(); }
    QListView* list() const { return list_; }
    EpisodStripModel* model() const { return model_; }
    PlayerEpisodItem* tiles() const { return tiles_; }
    PlayerButton* closeButton() const { return close_; }
    // The tile drawn at the start of the list once the running scroll has ended.
    int scrollTarget() const { return scrollTarget_; }

    // A tap on the tile at `position`: it becomes the marked one and is reported.
    void selectEpisod(int position);
    // Marks `position` (when given) and scrolls so that the tile two before it is at the start.
    void episodScrollMove(std::optional<int> position = std::nullopt);

    QSize sizeHint() const override;

protected:
    void afterFirstLayout() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleKeyboard(int key);
    void readEpisods();
    void scrollToTile(int tile);
    void report(int position);
    void reportShown();
    void updateMarquee();
    // The tiles take the list's height (and 1.2 times it as width).
    void fitTiles();

    QPointer<EpisodsBloc> episods_;
    std::function<void(int)> onSelect_;
    EpisodStripCursor cursor_{-1, 0};
    QListView* list_;
    EpisodStripModel* model_;
    PlayerEpisodItem* tiles_;
    PlayerButton* close_;
    QPropertyAnimation* scroll_ = nullptr;
    int scrollTarget_ = 0;
    QTimer marquee_;
    bool reported_ = false;
};
