#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>

class BackgroundWidget;
class LoadingGifWidget;
class QLabel;
class QTimer;

// The first page of every run, and the page a reload opens again: the logo and a spinner
// while the device identity is settled and the synchronisation with the maker's API runs; the
// first playlist selection then replaces it with the home screen.
//
// The device's MAC address and device key (which the user enters on the maker's site to
// register the device) are shown at the top left as soon as both are known: the stored ones
// at once, or the synchronisation's answer on a first run.
//
// While it is shown, a request to close the window asks the exit question instead.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    // How often the page looks for the synchronisation's device key and MAC address.
    static constexpr int kInfoPollMs = 100;

    explicit SplashScreen(QWidget* parent = nullptr);

    // What starts the synchronisation once the device identity is settled:
    // PlaylistRepository::load unless a test replaced it (an empty function puts it back).
    static void setSynchronise(std::function<void(QWidget* splash)> synchronise);

    // The exit question.
    void onExit();

    // The two selectable lines; hidden until both values are known.
    QLabel* macAddressLine() const { return macLine_; }
    QLabel* deviceKeyLine() const { return keyLine_; }
    bool showsDeviceInfo() const;
    BackgroundWidget* frame() const { return frame_; }

private:
    QCoro::Task<> initInfo();
    void refreshDeviceInfo();

    BackgroundWidget* frame_;
    LoadingGifWidget* loading_;
    QWidget* info_;
    QLabel* macLine_;
    QLabel* keyLine_;
    QTimer* infoPoll_;
};
