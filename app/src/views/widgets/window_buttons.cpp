/*
 * Lays out three title-bar buttons in a row with no gaps: minimise, maximise and close. The first
 * two share one colour set and close uses its own. Each button's action calls one MainWindow
 * static function: minimise, toggle maximised, or close.
 */
#include "views/widgets/window_buttons.h"

#include "platform/host/window_frame.h"
#include "views/widgets/title_bar_button.h"

#include <QHBoxLayout>

WindowButtons::WindowButtons(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("titleBar.buttons"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    minimize_ = new TitleBarButton(TitleBarButton::Kind::minimize, TitleBarButtonColors::buttonColors(),
                                   [] { MainWindow::minimize(); }, this);
    maximize_ = new TitleBarButton(TitleBarButton::Kind::maximize, TitleBarButtonColors::buttonColors(),
                                   [] { MainWindow::toggleMaximized(); }, this);
    close_ = new TitleBarButton(TitleBarButton::Kind::close, TitleBarButtonColors::closeButtonColors(),
                                [] { MainWindow::close(); }, this);
    row->addWidget(minimize_);
    row->addWidget(maximize_);
    row->addWidget(close_);
}
