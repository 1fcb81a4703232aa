#pragma once

#include "shared/theme/app_fonts.h"

#include <QString>
#include <QWidget>

class StyledLabel;

// A text with a copy button: a press puts the text on the clipboard and then shows the toast
// text, when there is one.
class CopyTextWidget : public QWidget {
    Q_OBJECT
public:
    CopyTextWidget(const QString& text, const QString& toastText, int gapWidth, const TextStyle& textStyle,
                   QWidget* parent = nullptr);

    void copy();
    QWidget* copyButton() const { return button_; }
    StyledLabel* textLabel() const { return label_; }

private:
    QString text_;
    QString toastText_;
    StyledLabel* label_;
    QWidget* button_;
};
