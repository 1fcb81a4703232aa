#pragma once

#include "platform/ui/page_handle.h"

#include <QColor>
#include <QWidget>

#include <functional>

class ColorPicker;
class NormalBtn;
class StyledLabel;

// The colour dialog of the subtitle page: a light card with the title in black, the colour
// wheel and, at the bottom right, Cancel and OK (OK at the right). The wheel's changes are
// the result: each one runs `onChanged` at once, and every way of closing the dialog (OK,
// Cancel, a press outside it, Escape) keeps the last colour picked. The colour's alpha stays
// that of `initial`.
class ColorPickerDialog : public QWidget {
    Q_OBJECT
public:
    static PageHandle open(QWidget* context, const QString& title, const QColor& initial,
                           std::function<void(const QColor&)> onChanged);

    ColorPickerDialog(const QString& title, const QColor& initial, std::function<void(const QColor&)> onChanged,
                      QWidget* parent = nullptr);

    ColorPicker* picker() const { return picker_; }
    StyledLabel* title() const { return title_; }
    NormalBtn* okButton() const { return ok_; }
    NormalBtn* cancelButton() const { return cancel_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    StyledLabel* title_;
    ColorPicker* picker_;
    NormalBtn* cancel_;
    NormalBtn* ok_;
};
