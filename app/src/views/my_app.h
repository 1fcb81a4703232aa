#pragma once

#include <QWidget>

class Navigator;

// The application root: fills the engine's view.
class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(QWidget* parent = nullptr);

    // Creates the root inside the engine's view (or the application's own window).
    static MyApp* start();
    static MyApp* current();

    // The stack of pages and dialogs every screen opens on.
    Navigator* navigator() const { return navigator_; }

private:
    Navigator* navigator_ = nullptr;
};
