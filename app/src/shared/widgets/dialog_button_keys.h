#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class NormalBtn;

// The keyboard of a dialog's buttons. Each button takes the focus by Tab and Shift+Tab (never
// by a click, so the pointer leaves the keys where they were) and draws it as its hover look;
// Left and Right move the focus to the button beside it (Up and Down too, for buttons stacked
// in a column); Enter and Space press the focused button; Escape is left to the dialog.
//
// A dialog whose answer is its buttons (a question, a choice of actions) opens with the focus
// on the first one; a form or a list keeps the focus where its own keys want it, and Tab leads
// from there to the buttons.
class DialogButtonKeys : public QObject {
    Q_OBJECT
public:
    enum class Layout { row, column };
    enum class Start { keepFocus, firstButton };

    // Lives as long as the first button.
    static DialogButtonKeys* attach(const QList<NormalBtn*>& buttons, Layout layout = Layout::row,
                                    Start start = Start::keepFocus);

    const QList<QPointer<NormalBtn>>& buttons() const { return buttons_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DialogButtonKeys(const QList<NormalBtn*>& buttons, Layout layout, Start start);
    void focusAt(int index, bool forward);
    void orderTabs();

    QList<QPointer<NormalBtn>> buttons_;
    Layout layout_;
    bool focusOnShow_;
    bool shown_ = false;
};
