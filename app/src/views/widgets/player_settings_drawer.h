#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class AppSlider;
class QLabel;

// One choice of the player's settings drawer: a radio mark, an optional picture and a label.
class DrawerChoiceRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;

    // `pictureTurns`: quarter turns clockwise of the picture.
    DrawerChoiceRow(const QString& label, const QString& picture, int pictureTurns, std::function<void()> onClick,
                    QWidget* parent = nullptr);

    QString label() const { return label_; }
    QString picture() const { return picture_; }
    int pictureTurns() const { return turns_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    QSize sizeHint() const override { return {260, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString label_;
    QString picture_;
    int turns_;
    std::function<void()> onClick_;
    bool selected_ = false;
    bool hovered_ = false;
};

// The body of the player's settings drawer: play speed, picture-in-picture corner, subtitle
// size and aspect ratio, each under its heading. It shows the bar's choices and reports the
// user's; the bar decides what they change.
class PlayerSettingsDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 630;
    static constexpr int kGroupSpacing = 30;
    static constexpr int kSubtitleMin = 20;
    static constexpr int kSubtitleMax = 100;
    static constexpr int kSubtitleDivisions = 10;
    static inline const QList<double> kRates{0.5, 1.0, 2.0};
    // The corners offered, by their stored numbers: bottom right, top right, top left.
    static inline const QList<int> kCorners{0, 1, 2};

    struct Callbacks {
        std::function<void(double rate)> onRate;
        std::function<void(int corner)> onCorner;
        std::function<void(int size)> onSubtitleSize;
        std::function<void(int aspectIndex)> onAspect;
    };

    explicit PlayerSettingsDrawer(Callbacks callbacks, QWidget* parent = nullptr);

    void setPlayRate(double rate);
    void setCorner(int corner);
    void setSubtitleSize(double size);
    void setAspectIndex(int index);

    const QList<DrawerChoiceRow*>& rateRows() const { return rateRows_; }
    const QList<DrawerChoiceRow*>& cornerRows() const { return cornerRows_; }
    const QList<DrawerChoiceRow*>& aspectRows() const { return aspectRows_; }
    AppSlider* subtitleSlider() const { return slider_; }
    QString subtitleHeading() const;

    // "x0.5", "x1.0", "x2.0".
    static QString rateLabel(double rate);

private:
    Callbacks callbacks_;
    QList<DrawerChoiceRow*> rateRows_;
    QList<DrawerChoiceRow*> cornerRows_;
    QList<DrawerChoiceRow*> aspectRows_;
    AppSlider* slider_ = nullptr;
    QLabel* subtitleHeading_ = nullptr;
};
