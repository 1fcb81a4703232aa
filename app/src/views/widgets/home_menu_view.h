#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class AssetPicture;
class HomeMenuBtn;
class QVariantAnimation;

// The home screen's main menu on the left: the product logo, eight entries in a column from
// the top, then account and settings at the bottom. Collapsed it shows only the tiles; the
// pointer entering it asks to expand it (wide, with titles, over a dark fade), leaving it to
// collapse. The screen owns the expanded flag and the selection and hands them back in.
class HomeMenuView : public QWidget {
    Q_OBJECT
public:
    enum Entry { search = 0, home, liveTv, movies, series, catchUp, playlist, reload, account, settings, count };

    static constexpr int kCollapsedWidth = 150;
    static constexpr int kExpandedWidth = 500;
    static constexpr int kAnimationMs = 200;
    static constexpr int kPadding = 20;
    static constexpr int kColumnTop = 90;  // below the inner top edge
    static constexpr int kEntryGap = 15;
    static constexpr int kBottomGap = 20;  // between account and settings

    HomeMenuView(std::function<void(bool)> onExpandChanged, std::function<void(int)> onItemClick,
                 QWidget* parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const { return selected_; }
    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }
    // The large layout's bigger tiles.
    void setLarge(bool large);
    // The settings entry's picture with the update mark.
    void setHasUpdate(bool hasUpdate);

    HomeMenuBtn* button(int index) const { return buttons_.value(index); }
    AssetPicture* logo() const { return logo_; }

    // The picture of every entry (under "assets/images/").
    static QString pictureOf(int index, bool hasUpdate);
    // The localized title of every entry.
    static QString titleOf(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void placeEntries();

    std::function<void(bool)> onExpandChanged_;
    std::function<void(int)> onItemClick_;
    QList<HomeMenuBtn*> buttons_;
    AssetPicture* logo_;
    QVariantAnimation* widthAnimation_;
    int selected_ = -1;
    bool expanded_ = false;
    bool large_ = false;
    bool hasUpdate_ = false;
};
