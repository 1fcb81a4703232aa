/*
 * Shows read-only plain text that the mouse can select, with no frame, scroll bars or background,
 * and that grows as high as its wrapped lines. heightForWidth lays out a copy of the document at a
 * trial width. sizeHint and resizeEvent use it so the layout can give the widget a new height when
 * its width changes.
 */
#include "views/widgets/selectable_text.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QScopedPointer>
#include <QTextDocument>

#include <cmath>

SelectableText::SelectableText(const QString& text, const TextStyle& style, QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setAcceptRichText(false);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, style.color);
    setPalette(pal);
    // A zero document margin makes the laid-out height exactly the height of the lines.
    document()->setDocumentMargin(0);
    setFont(style.font(text));
    setPlainText(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SelectableText::heightForWidth(int width) const {
    // A clone is laid out so that trying a width leaves the shown document's layout alone. The
    // width is clamped to at least 1, and the height is rounded up, so 37.2 pixels becomes 38 and
    // the last line is not cut.
    QScopedPointer<QTextDocument> laid(document()->clone());
    laid->setDefaultFont(font());
    laid->setTextWidth(std::max(1, width));
    return int(std::ceil(laid->size().height()));
}

QSize SelectableText::sizeHint() const {
    // The preferred width is the unwrapped ideal width. The height is taken at the current width
    // once the widget has one, and otherwise at that ideal width.
    const int width = std::max(1, int(std::ceil(document()->idealWidth())));
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

// A zero minimum width lets the layout shrink the widget and wrap the text, but never to less than
// one line.
QSize SelectableText::minimumSizeHint() const { return {0, QFontMetrics(font()).lineSpacing()}; }

void SelectableText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // Another width may give another number of lines.
    if (height() != heightForWidth(width())) updateGeometry();
}
