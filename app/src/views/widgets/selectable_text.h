#pragma once

#include "shared/theme/app_fonts.h"

#include <QTextEdit>

// A value the user can select and copy (the account dialog's MAC address and device key),
// in a text style, wrapped within its width: a word longer than a line, such as a 64-character
// device key, breaks where the line ends. As high as its lines; no frame, bars or background.
// A label cannot do this: it wraps only between words, and eliding would hide what is copied.
class SelectableText : public QTextEdit {
    Q_OBJECT
public:
    SelectableText(const QString& text, const TextStyle& style, QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
