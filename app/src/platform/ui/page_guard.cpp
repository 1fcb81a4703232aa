/*
 * All of a guard's tokens share one state with it: the open flag and the selected item id. A later
 * close or select therefore changes what every earlier token reports.
 */
#include "platform/ui/page_guard.h"

#include <QTimer>
#include <QWidget>

// Outlives the guard: tokens held by suspended coroutines read it after the screen is gone.
struct PageGuard::Token::Shared {
    bool open = true;
    QString selected;
};

bool PageGuard::Token::isLive() const {
    if (!shared_ || !shared_->open) return false;
    // A token from tokenFor is live only while its item is still the selected one. One taken for
    // "a" dies once select("b") runs.
    return !item_ || *item_ == shared_->selected;
}

PageGuard::PageGuard(QWidget* screen) : QObject(screen), shared_(std::make_shared<Token::Shared>()) {
    setObjectName(QStringLiteral("qv.pageGuard"));
}

PageGuard::~PageGuard() { close(); }

bool PageGuard::isOpen() const { return shared_->open; }

void PageGuard::close() { shared_->open = false; }

PageGuard::Token PageGuard::token() const { return Token(shared_, std::nullopt); }

PageGuard::Token PageGuard::tokenFor(const QString& itemId) const { return Token(shared_, itemId); }

void PageGuard::select(const QString& itemId) { shared_->selected = itemId; }

QString PageGuard::selected() const { return shared_->selected; }

void PageGuard::after(int ms, std::function<void()> fn) const { after(ms, token(), std::move(fn)); }

void PageGuard::after(int ms, Token token, std::function<void()> fn) const {
    if (!fn) return;
    // The timer is tied to the guard, so it is dropped if the guard goes first. The token is
    // checked when the timer fires, not when it is scheduled.
    QTimer::singleShot(ms, this, [token = std::move(token), fn = std::move(fn)] {
        if (token) fn();
    });
}

void PageGuard::closeAll(QObject* root) {
    if (!root) return;
    for (PageGuard* guard : root->findChildren<PageGuard*>()) guard->close();
}
