#include "views/exit_question.h"

#include "platform/runtime/app_exit.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/page_route.h"
#include "platform/runtime/service_locator.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"
#include "shared/widgets/normal_btn.h"
#include "shared/widgets/yes_no_dialog_view.h"

#include <QKeyEvent>
#include <QTimer>

#include <cstdio>

namespace {
std::function<void(int)>& quitFunction() {
    static std::function<void(int)> fn;
    return fn;
}

// The question on screen, if any: a second close request while it is open asks nothing new.
PageHandle& openQuestion() {
    static PageHandle handle;
    return handle;
}

QString placeOf(const QWidget* widget) {
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return QStringLiteral("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(widget->width()).arg(widget->height());
}

// The end-to-end runs answer the question with the pointer where the program says its
// buttons are (QV_REPORT_HOME set), once they are laid out.
void reportButtons(QWidget* route) {
    if (qEnvironmentVariableIsEmpty("QV_REPORT_HOME")) return;
    QTimer::singleShot(0, route, [route] {
        const auto* view = route->findChild<YesNoDialogView*>();
        if (!view || !view->yesButton()->isVisible()) return;
        const QString line = QStringLiteral("qv: exit question yes=%1 no=%2\n").arg(placeOf(view->yesButton()), placeOf(view->noButton()));
        std::fputs(line.toUtf8().constData(), stdout);
        std::fflush(stdout);
    });
}
}  // namespace

void ExitQuestion::setQuit(std::function<void(int)> quit) { quitFunction() = std::move(quit); }

void ExitQuestion::quit(int code) {
    if (quitFunction()) {
        quitFunction()(code);
        return;
    }
    AppExit::exit(code);
}

PageHandle ExitQuestion::ask(QWidget* context) {
    if (openQuestion().isOpen()) return openQuestion();
    PageHandle handle = getIt().get<UtilRepository>().showYesNoAlertDialog(
        context, [] { quit(0); }, loc().exit_description(), loc().exit(), kHeight);
    // The question holds the focus; Enter answers Yes.
    if (PageRoute* route = handle.route()) {
        new KeyListener(route, [handle](const QKeyEvent& event) {
            if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return;
            if (!handle.isOpen()) return;
            handle.close();
            quit(0);
        });
        reportButtons(route);
    }
    openQuestion() = handle;
    return handle;
}
