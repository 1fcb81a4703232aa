#pragma once

#include "views/home_content_screens.h"
#include "views/my_app.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

class MyApp;
class Navigator;
class QKeyEvent;

namespace qvtest {

// A screen the content area shows in place of a real one: it records what the home screen
// handed it and the keys it saw (through a listener of its own, as the real screens have).
class FakeContentScreen : public QWidget {
    Q_OBJECT
public:
    FakeContentScreen(HomeContentScreens::Kind kind, HomeContentScreens::Args args);

    HomeContentScreens::Kind kind;
    HomeContentScreens::Args args;
    QList<int> keysSeen;
    // For the catalogue: the kinds handed over in place.
    QList<int> contentTypesSet;

    Q_INVOKABLE void setContentType(int type) { contentTypesSet.append(type); }
};

// The application root in a shown, active window over a fresh store, with every repository in
// the locator and a data box open. The program is not ended by the exit question (the codes
// are recorded), the splash screen does not synchronise (its requests are recorded), and the
// content area's screens are fakes.
class ViewsHarness {
public:
    // `prepareStore` runs over the fresh store before the root is made.
    explicit ViewsHarness(QSize size = QSize(1300, 800), std::function<void()> prepareStore = {});
    ~ViewsHarness();

    MyApp* app() const { return app_; }
    Navigator* navigator() const;
    // The widget of the top route (page or dialog content).
    QWidget* top() const;
    template <typename T>
    T* topAs() const { return qobject_cast<T*>(top()); }

    // A left click in the middle of `widget` (or at `pos` of it).
    static void click(QWidget* widget);
    static void click(QWidget* widget, QPoint pos);
    // A key press and release at the widget that holds the focus.
    static void key(int key);
    static void flushDeletes();

    QList<int> quitCodes;
    QList<QPointer<QWidget>> synchronisedFrom;

private:
    QTemporaryDir dir_;
    QPointer<MyApp> app_;
};

}  // namespace qvtest
