#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// The back control: a white back arrow of 35 px, the whole button (no padding around it); a
// click runs onClick. `label` and `arrowIcon` are kept for callers but not drawn.
class BackBtn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 35;

    BackBtn(const QString& label, const QString& arrowIcon, std::function<void()> onClick, QWidget* parent = nullptr);

    QString label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString label_;
    QString arrowIcon_;
    std::function<void()> onClick_;
};
