/*
 * Keeps at most one exit question open and routes the final quit through a replaceable function. A
 * static handle remembers the question on screen, and ask returns that one while it is still open.
 * Yes, or Enter on the question, calls quit(0), which runs the function given to setQuit or
 * otherwise AppExit::exit.
 */
#include "views/exit_question.h"

#include "platform/runtime/app_exit.h"
#include "platform/ui/key_listener.h"
#include "platform/ui/page_route.h"
#include "platform/runtime/service_locator.h"
#include "repositories/util_repository.h"
#include "shared/extensions/app_localizations_x.h"

#include <QKeyEvent>

namespace {
std::function<void(int)>& quitFunction() {
    // A function-local static, built on first use, so it exists before any caller needs it.
    static std::function<void(int)> fn;
    return fn;
}

// The question on screen, if any: a second close request while it is open asks nothing new.
PageHandle& openQuestion() {
    static PageHandle handle;
    return handle;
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
    // A second request while the question is up opens nothing new and returns the same handle.
    if (openQuestion().isOpen()) return openQuestion();
    PageHandle handle = getIt().get<UtilRepository>().showYesNoAlertDialog(
        context, [] { quit(0); }, loc().exit_description(), loc().exit(), kHeight);
    // The question holds the focus; Enter answers Yes.
    if (PageRoute* route = handle.route()) {
        // The listener keeps its own copy of the handle; once the question has closed, a later
        // Enter does nothing.
        new KeyListener(route, [handle](const QKeyEvent& event) {
            if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) return;
            if (!handle.isOpen()) return;
            // The question closes before the program is asked to end.
            handle.close();
            quit(0);
        });
    }
    openQuestion() = handle;
    return handle;
}
