#pragma once

#include <QString>
#include <QWidget>

class StyledLabel;

// A screen title, size 38 in white at 60 %, inset by the given top, bottom and left values
// and 20 px at the right.
class HeaderView : public QWidget {
    Q_OBJECT
public:
    HeaderView(const QString& title, int top, int bottom, int left, QWidget* parent = nullptr);

    StyledLabel* titleLabel() const { return label_; }

private:
    StyledLabel* label_;
};
