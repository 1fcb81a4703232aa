#pragma once

#include <QLineEdit>
#include <QWidget>

#include <functional>

// The PIN field: a dark 50-px box (border white at 10 %, red while invalid) with an obscured,
// centred field of at most 4 characters. Enter gives up the focus and hands the text to the
// submit callback, whatever its length. Losing the focus submits nothing.
class LockInputWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 50;
    static constexpr int kMaxLength = 4;

    explicit LockInputWidget(bool isValid = true, std::function<void(const QString&)> onSubmit = {},
                             QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QString text() const { return field_->text(); }
    void setValid(bool valid);
    bool isValid() const { return valid_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* field_;
    bool valid_;
    std::function<void(const QString&)> onSubmit_;
};
