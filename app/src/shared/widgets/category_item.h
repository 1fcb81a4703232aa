#pragma once

#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/enums.h"

#include <QList>
#include <QWidget>

#include <functional>

class MarqueeText;
class StyledLabel;

// One row of a category list: the category's label, how many items it holds, and the accent
// bar of the selected row. A category whose title looks adult opens only after the parental
// PIN.
class CategoryItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 50;

    // The loaded catalogues the counts are taken from (the content state's lists).
    struct Catalogue {
        QList<ContentModelPtr> movies;
        QList<ContentModelPtr> series;
        QList<ChannelModelPtr> channels;
    };
    // Where rows read the current catalogues when they draw; the content state holder
    // installs its own. Without one, every count is 0.
    static void setCatalogueSource(std::function<Catalogue()> source);
    static Catalogue currentCatalogue();

    struct Params {
        CategoryModelPtr category;
        ContentsType contentType = ContentsType::channel;
        bool isSelected = false;
        bool isFocused = false;  // framed as if the pointer were over it
        bool isReply = false;    // catch-up list: only channels with catch-up count
        std::function<void()> onSelect;
    };

    explicit CategoryItem(Params params, QWidget* parent = nullptr);

    // The label of a category: the localized name of the fixed ones, else its title.
    static QString labelOf(const CategoryModel& category);
    // How many items of `kind` the category holds in `catalogue`.
    static int countItems(const CategoryModel& category, ContentsType kind, bool isReply, const Catalogue& catalogue);

    // Opens the category: at once, or after the right PIN for an adult-looking title.
    void select();
    // Reads the catalogues again (the owning list calls this when the content state changed).
    void refresh();

    QString label() const;
    QString countText() const;
    bool isHovered() const { return hovered_; }
    bool isMarqueeOn() const;
    QRect row() const { return rect().adjusted(5, 3, -5, -3); }
    QRect accentBar() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void restyle();

    Params params_;
    bool hovered_ = false;
    MarqueeText* label_;
    StyledLabel* count_;
};
