#pragma once

#include <QList>
#include <QWidget>

class CheckItem;
class FocusList;
class NormalBtn;
class QScrollArea;
class QVBoxLayout;

// The shape the settings' list pages share: check rows in a scrolling column over OK and
// CANCEL. Down and Up move the row selection, Enter and Space act on the selected row (key
// presses only; other keys do nothing); the selected row is marked at once, scrolled into
// view and takes the focus 50 ms later. The page itself holds the focus when it opens, so no
// row is focused before the first key, while the keys already start from the page's starting
// row.
//
// CANCEL closes the page's dialog without anything stored; what a tap, a key and OK do is
// the page's own.
class SettingListPage : public QWidget {
    Q_OBJECT
public:
    const QList<CheckItem*>& rows() const { return rows_; }
    QScrollArea* list() const { return list_; }
    FocusList* focusList() const { return focus_; }
    NormalBtn* okButton() const { return ok_; }
    NormalBtn* cancelButton() const { return cancel_; }

    // Moves the selection to `row` and focuses it 50 ms later.
    void selectItem(int row);
    // Closes the dialog that holds the page.
    void closePage();

protected:
    void showEvent(QShowEvent* event) override;
    explicit SettingListPage(QWidget* parent = nullptr);

    virtual int rowCount() const = 0;
    virtual QString rowLabel(int row) const = 0;
    virtual bool rowChecked(int row) const = 0;
    // The row the keys start from (-1: none).
    virtual int startRow() const = 0;
    virtual void applySelect(int row) = 0;
    // Enter or Space on the selected row.
    virtual void activateRow(int row) = 0;
    virtual void tapRow(int row) = 0;
    // The OK action.
    virtual void accept() = 0;

    // Makes the rows; the subclass calls it once its model is ready.
    void buildRows(int buttonGap = 10);
    // Redraws the check marks from the model.
    void refreshRows();

private:
    QVBoxLayout* column_;
    QWidget* rowsHolder_ = nullptr;
    QScrollArea* list_ = nullptr;
    QList<CheckItem*> rows_;
    FocusList* focus_ = nullptr;
    NormalBtn* ok_ = nullptr;
    NormalBtn* cancel_ = nullptr;
};
