/*
 * Keeps a QLabel's font fitted to its current text through FittedFont, reapplied on each setText,
 * style change and paint, with the style's colour set in the palette. setLineHeight turns the text
 * into rich text, the only way such a label takes a line height.
 */
#include "shared/widgets/styled_label.h"

StyledLabel::StyledLabel(const QString& text, const TextStyle& style, Qt::Alignment alignment, QWidget* parent)
    : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(alignment);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyle(style);
}

void StyledLabel::setText(const QString& text) {
    QLabel::setText(text);
    font_.apply(this, text);
}

void StyledLabel::paintEvent(QPaintEvent* event) {
    // Also catches a text set through a QLabel pointer.
    font_.apply(this, text());
    QLabel::paintEvent(event);
}

void StyledLabel::setStyle(const TextStyle& style) {
    font_.setStyle(style);
    font_.apply(this, text());
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, style.color);
    pal.setColor(QPalette::Text, style.color);
    setPalette(pal);
}

void StyledLabel::setLineHeight(double factor) {
    if (factor <= 0) {
        setTextFormat(Qt::PlainText);
        return;
    }
    // Qt labels take line height only from rich text; the plain text is escaped into it.
    QString html = text().toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    const char* align = (alignment() & Qt::AlignHCenter) ? "center" : (alignment() & Qt::AlignRight) ? "right" : "left";
    setTextFormat(Qt::RichText);
    setText(QStringLiteral("<div style=\"line-height:%1%; text-align:%2\">%3</div>")
                .arg(qRound(factor * 100))
                .arg(QLatin1String(align), html));
}
