#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>

class StyledLabel;

// A labelled one-line field of the forms: the label, and 10 px below it a box of the given
// height (black at 38 %, 6-px corners, a red border while invalid). Every change runs the
// change callback; Enter gives up the focus.
class NormalInputWidget : public QWidget {
    Q_OBJECT
public:
    NormalInputWidget(const QString& label, const QString& hint, bool isValid, int boxHeight,
                      std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    void setValid(bool valid);
    bool isValid() const { return valid_; }
    QRect box() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyledLabel* label_;
    QLineEdit* field_;
    QWidget* boxArea_;
    bool valid_;
    std::function<void(const QString&)> onChanged_;
};
