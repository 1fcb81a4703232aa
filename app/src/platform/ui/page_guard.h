#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// Tells a screen's continuations whether they may still touch the screen. Whatever resumes
// after a wait (a co_await, a timer, a reply callback) takes a token before the wait and
// checks it afterwards: the token is dead once the screen has closed, and a token taken for an
// item is also dead once another item became the selected one, so a late reply is dropped
// instead of being shown under another item's title.
//
//     QCoro::Task<> DetailScreen::loadDetails(ContentModelPtr movie) {
//         const PageGuard::Token live = guard_->tokenFor(movie->id);
//         const QVariantMap details = co_await repository.getDetails(movie->id);
//         if (!live) co_return;       // closed, or another movie is selected now
//         showDetails(details);
//     }
//
// "Closed" means: the screen was destroyed, the page or dialog that holds it left the
// navigator (it is only deleted on the next turn of the event loop), or the home screen took
// it out of its content area. Tokens never touch the screen, so a coroutine that outlives it
// may hold one safely; do not touch `this` before the check.
//
// A screen with two independent selections (a category and an item in it) keeps one guard per
// selection.
class PageGuard : public QObject {
    Q_OBJECT
public:
    class Token {
    public:
        // A default token is never live.
        Token() = default;
        bool isLive() const;
        explicit operator bool() const { return isLive(); }

    private:
        friend class PageGuard;
        struct Shared;
        Token(std::shared_ptr<const Shared> shared, std::optional<QString> item)
            : shared_(std::move(shared)), item_(std::move(item)) {}
        std::shared_ptr<const Shared> shared_;
        std::optional<QString> item_;
    };

    // Lives as long as `screen` (its parent).
    explicit PageGuard(QWidget* screen);
    ~PageGuard() override;

    bool isOpen() const;
    // Makes every token dead; nothing opens the guard again.
    void close();

    // For a wait whose result belongs to the screen as a whole.
    Token token() const;
    // For a wait whose result belongs to `itemId`: dead as soon as another item is selected.
    Token tokenFor(const QString& itemId) const;

    // The item the screen shows now (empty: none). Selecting the same item again keeps the
    // tokens taken for it.
    void select(const QString& itemId);
    QString selected() const;

    // Runs `fn` after `ms` while `token` is still live (by default: while the screen is open).
    void after(int ms, std::function<void()> fn) const;
    void after(int ms, Token token, std::function<void()> fn) const;

    // Closes every guard of `root` and of the widgets inside it: how a screen that leaves the
    // window without being destroyed at once (a closed route, a replaced content screen) stops
    // its continuations.
    static void closeAll(QObject* root);

private:
    std::shared_ptr<Token::Shared> shared_;
};
