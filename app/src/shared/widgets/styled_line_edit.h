#pragma once

#include "shared/theme/app_fonts.h"
#include "shared/widgets/fitted_font.h"

#include <QLineEdit>

// A one-line field in one of the product's text styles. Like StyledLabel, its font follows
// what it shows (the text, or the hint while it is empty): a joined script gets no letter
// spacing.
class StyledLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit StyledLineEdit(const TextStyle& style, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Also run at paint time: a new hint comes without a signal.
    void fitFont();

    FittedFont font_;
};
