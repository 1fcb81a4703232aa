#pragma once

#include "views/setting/list_dialog_keys.h"

#include <QList>
#include <QWidget>

class CheckItem;
class NormalBtn;
class QKeyEvent;
class QScrollArea;
class QVBoxLayout;

// The shape the settings' list pages share: check rows in a scrolling column over OK and
// CANCEL. Down and Up move the row selection, Enter and Space act on the selected row (key
// presses only); the selected row takes the focus 50 ms later and is scrolled into view.
// The page itself holds the focus when it opens, so no row is focused before the first key.
//
// CANCEL closes the page's dialog without anything stored; what a tap, a key and OK do is
// the page's own.
class SettingListPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFocusDelayMs = 50;

    const QList<CheckItem*>& rows() const { return rows_; }
    QScrollArea* list() const { return list_; }
    NormalBtn* okButton() const { return ok_; }
    NormalBtn* cancelButton() const { return cancel_; }

    void handleKeyboard(const QKeyEvent& event);
    // Moves the selection to `row` (the page's model decides) and focuses it 50 ms later.
    void selectItem(int row);
    // Closes the dialog that holds the page.
    void closePage();

protected:
    explicit SettingListPage(QWidget* parent = nullptr);

    virtual int rowCount() const = 0;
    virtual QString rowLabel(int row) const = 0;
    virtual bool rowChecked(int row) const = 0;
    virtual ListDialogKeys::Result applyKey(int key) = 0;
    virtual void applySelect(int row) = 0;
    virtual void tapRow(int row) = 0;
    // The OK action.
    virtual void accept() = 0;

    // Makes the rows; the subclass calls it once its model is ready.
    void buildRows(int buttonGap = 10);
    // Redraws the check marks from the model.
    void refreshRows();
    // Focuses `row` after the usual delay, scrolling it into view then.
    void focusRow(int row);

private:
    QVBoxLayout* column_;
    QWidget* rowsHolder_ = nullptr;
    QScrollArea* list_ = nullptr;
    QList<CheckItem*> rows_;
    NormalBtn* ok_ = nullptr;
    NormalBtn* cancel_ = nullptr;
};
