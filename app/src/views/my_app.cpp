#include "views/my_app.h"

#include "blocs/content/content_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "blocs/user/user_bloc.h"
#include "platform/bloc_provider.h"
#include "platform/engine_view.h"
#include "platform/navigator.h"
#include "platform/service_locator.h"
#include "repositories/playlist_repository.h"
#include "repositories/util_repository.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<MyApp>& root() {
    static QPointer<MyApp> app;
    return app;
}

// The device identity, then the synchronisation with the maker's API and the first playlist
// selection. Stands in for the splash screen until it exists.
QCoro::Task<> synchronise(QPointer<MyApp> app) {
    co_await getIt().get<UtilRepository>().getDeviceId();
    if (!app) co_return;
    co_await getIt().get<PlaylistRepository>().load(app.data());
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
    // The state holders the repositories reach through the screen tree.
    BlocProvider::provide(app, &getIt().get<PlayListBloc>());
    BlocProvider::provide(app, &getIt().get<ContentBloc>());
    BlocProvider::provide(app, &getIt().get<UserBloc>());
    synchronise(app);
    return app;
}

MyApp* MyApp::current() { return root(); }
