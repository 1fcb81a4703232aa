#pragma once

#include "platform/ui/page_handle.h"
#include "shared/theme/app_fonts.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class AssetPicture;
class MarqueeText;
class QListView;

// A pill-shaped button that opens a menu of texts under it and shows the text last chosen
// (the sort chooser of the catalogue, search and latest screens). It starts with `caption`;
// choosing an entry makes that entry's text the button's and runs `onChanged` with the
// entry's position (also when it was the current one). Closing the menu without a choice, by
// a press outside it or Escape, changes nothing.
//
// The button: `width` x `height`, white at 2 % (10 % while the pointer is over it) with a
// faint white border, showing the optional picture `leadingImage` (25 high), the text on one
// line (scrolling sideways when it does not fit) and a white arrow pointing down.
//
// The menu: `menuWidth` wide, at most `menuMaxHeight` high (it scrolls beyond that, with a
// scroll bar that stays visible), near-black with 8-px corners and a faint border, each entry
// `entryHeight` high; the entry whose text equals the button's is drawn in the accent
// colour, the others in white. It opens under the button, or over it when there is no room
// below; the arrow keys, Enter and Escape work in it. It is a dialog of the navigator: the
// screen beneath sees no key while it is open.
class DropDownBtn : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString caption;
        QStringList items;
        QString leadingImage;  // an asset picture; empty: none
        int width = 250;
        int height = 43;
        int menuWidth = 200;
        int menuMaxHeight = 280;
        int entryHeight = 50;
        TextStyle textStyle = AppFonts::textDarkTheme().bodyLarge;
        std::function<void(int index)> onChanged;
    };

    explicit DropDownBtn(Params params, QWidget* parent = nullptr);
    // An open menu closes with its button.
    ~DropDownBtn() override;

    // New entry texts (another language); the button's text stays as it is.
    void setItems(const QStringList& items);
    QStringList items() const { return params_.items; }
    QString currentText() const { return current_; }
    // The entry drawn as current: the first whose text equals the button's; -1.
    int markedIndex() const { return params_.items.indexOf(current_); }
    bool isHovered() const { return hovered_; }
    MarqueeText* textView() const { return text_; }

    void openMenu();
    void closeMenu();
    bool isMenuOpen() const { return menu_.isOpen(); }
    // The open menu's list and its frame (in the navigator host's coordinates); null / empty
    // while it is closed.
    QListView* menuList() const;
    QRect menuGeometry() const;
    // Chooses entry `index` as a click in the menu does (the menu need not be open).
    void choose(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Params params_;
    QString current_;
    bool hovered_ = false;
    bool pressed_ = false;
    AssetPicture* picture_ = nullptr;
    MarqueeText* text_;
    PageHandle menu_;
};
