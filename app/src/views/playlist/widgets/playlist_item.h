#pragma once

#include "models/play_list_model.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class StyledLabel;

// One tile of the playlist grid: a round 120-px tile (a music note for a playlist, a plus sign
// for the add tile) with the title below it. The selected tile has an accent border and an
// accent title; the current playlist's tile carries a check badge. A click is reported to the
// screen.
//
class PlaylistItem : public QWidget {
    Q_OBJECT
    // Drawn as selected; the screen's FocusList sets it on the tile it selects.
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)
public:
    static constexpr int kTileSize = 120;
    static constexpr QRgb kAccent = 0xE2DF095B;

    struct Params {
        std::optional<PlayListModel> playlist;  // none on the add tile
        bool isCurrent = false;
        bool isSelected = false;
        bool isAdd = false;
        std::function<void()> onClick;
    };

    explicit PlaylistItem(Params params, QWidget* parent = nullptr);

    bool isAdd() const { return params_.isAdd; }
    bool isCurrent() const { return params_.isCurrent; }
    bool isSelected() const { return params_.isSelected; }
    const std::optional<PlayListModel>& playlist() const { return params_.playlist; }
    QString title() const;
    void setSelected(bool selected);
    void setCurrent(bool current);
    // The round tile, in this widget's coordinates.
    QRect tile() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void restyle();

    Params params_;
    StyledLabel* title_;
};
