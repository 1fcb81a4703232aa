#include "views/my_app.h"

#include "platform/engine_view.h"
#include "platform/navigator.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<MyApp>& root() {
    static QPointer<MyApp> app;
    return app;
}
}  // namespace

MyApp::MyApp(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MyApp"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF0E1018));
    setPalette(p);
    navigator_ = new Navigator(this);
    Navigator::setRoot(navigator_);
}

MyApp* MyApp::start() {
    QWidget* container = EngineView::container();
    auto* layout = container->layout();
    if (!layout) {
        layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    auto* app = new MyApp(container);
    layout->addWidget(app);
    root() = app;
    return app;
}

MyApp* MyApp::current() { return root(); }
