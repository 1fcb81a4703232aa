#pragma once

#include <QPointer>
#include <QSize>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

class Navigator;
class QKeyEvent;

namespace qvtest {

// A shown, active main window with a navigator filling it, and the locator entries the
// dialogs need (store, codec, UtilRepository) over a fresh store in a temporary folder. The
// build's default PIN is "8426".
class UiHarness {
public:
    explicit UiHarness(QSize size = QSize(1300, 800));
    ~UiHarness();

    QWidget* window() const { return window_; }
    Navigator* navigator() const { return navigator_; }

    // A fresh store in `dataPath` with the build's default PIN, and the locator entries the
    // dialogs need (store, codec, UtilRepository); other harnesses build on it.
    static void prepareLocator(const QString& dataPath);
    // Runs the deletions the navigator left for the event loop.
    static void flushDeletes();
    // Puts the pointer where no test's window reaches. Where a test left it, the next test's
    // window would open under it and its lists would take the resting pointer for a hover.
    static void parkPointer();
    // A click at `pos` of the window (window coordinates), delivered to the widget under it.
    void clickAt(QPoint pos);
    // A key press and release at the widget that holds the focus.
    static void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A key held down: its press, `repeats` auto-repeated presses and its release, each sent
    // to the widget that holds the focus at that moment (as a keyboard does: a page the first
    // press opened gets the repeats).
    static void holdKey(int key, int repeats);

private:
    QTemporaryDir dir_;
    QPointer<QWidget> window_;
    Navigator* navigator_ = nullptr;
};

}  // namespace qvtest
