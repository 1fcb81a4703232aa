#pragma once

#include "models/enums.h"

#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

// The rounded search field above the lists. Every edit of its text goes to onSearch when the
// owner gave one, else to the content state's item or category search text.
class SearchView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;

    // The content state's search texts (set by the content state holder): true = the item
    // search text, false = the category search text.
    struct ContentSearch {
        std::function<void(bool isItemSearch, const QString& text)> searchTitle;
        std::function<QString(bool isItemSearch)> currentText;
    };
    static void setContentSearch(ContentSearch search);

    struct Params {
        ContentsType contentType = ContentsType::none;
        bool isItemSearch = true;
        bool searchIconFirst = true;
        QString hint;  // empty: the localized "Search"
        std::optional<QString> initialText;
        std::function<void(const QString&)> onSearch;
    };

    explicit SearchView(Params params, QWidget* parent = nullptr);

    // The field; screens give it the focus.
    QLineEdit* field() const { return field_; }
    QWidget* clearIcon() const { return clear_; }
    QWidget* searchIcon() const { return searchIcon_; }

    void search(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Params params_;
    QLineEdit* field_;
    QWidget* searchIcon_;
    QWidget* clear_;
};
