#pragma once

#include <QWidget>

#include <functional>

class NormalBtn;
class StyledLabel;

// The yes/no question: a 600-px box of the given height under a 40-px top margin, with the
// title, the description and the Yes and No buttons centred in it.
class YesNoDialogView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 600;
    static constexpr int kTopMargin = 40;

    YesNoDialogView(const QString& title, const QString& description, int height, std::function<void()> onYes,
                    std::function<void()> onNo, QWidget* parent = nullptr);

    NormalBtn* yesButton() const { return yes_; }
    NormalBtn* noButton() const { return no_; }
    QRect box() const { return QRect(0, kTopMargin, width(), height() - kTopMargin); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    NormalBtn* yes_;
    NormalBtn* no_;
    QString title_;
};
