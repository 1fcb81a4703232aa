#pragma once

#include "models/play_list_model.h"
#include "support/standin_process.h"
#include "views_harness.h"

#include <QJsonArray>
#include <QSize>
#include <QString>

#include <memory>

class HomeScreen;
class PlayListBloc;
class PlaylistScreen;
class SettingScreen;

namespace qvtest {

// The stand-in services with the maker's API of the test settings (fixtures/maker/maker.env)
// and the demo catalogues, shared by a test suite.
class MakerServices : public StandinProcess {
public:
    MakerServices();

    // Forgets the maker's devices, modes and logged requests, and every fault.
    void reset();
    // A fault mode for the next request of one route of the maker's API ("playlists",
    // "delete", "pin", ...).
    void setMode(const QString& route, const QString& mode);
    // The decoded requests so far: {"route", "path", "fields": [[name, value], ...]}.
    QJsonArray requests();
    // The requests of one route, each as its fields by name.
    QList<QHash<QString, QString>> requestsOf(const QString& route);
};

// The application root over a fresh store whose maker's API is `services`, with the home
// screen open and the real playlist and settings screens in its content area (the other
// content screens are fakes). The device is named after the running test.
class MakerViewsHarness {
public:
    explicit MakerViewsHarness(MakerServices& services, QSize size = QSize(1300, 800));
    ~MakerViewsHarness();

    ViewsHarness& ui() { return *ui_; }
    MyApp* app() const { return ui_->app(); }
    HomeScreen* home() const { return home_; }
    PlayListBloc& playlists() const;

    // Chooses a menu entry of the home screen and waits for its screen.
    void choose(int menuEntry);
    PlaylistScreen* playlistScreen() const;
    SettingScreen* settingScreen() const;

    // The stand-in's default playlists of a new device (0 the demo list, 1 an M3U list, 2 a
    // panel account), with `selected` as the selected one (no selection for an empty id).
    void seedDefaults(const QString& selected);
    // Adds a playlist at the stand-in and to the list (as the editor does); its id.
    QString addAtStandin(const QString& name, const QString& url);
    // Publishes `ids` as the list (titles and addresses of the stand-in) and selects `selected`
    // without loading it.
    void publish(const QList<PlayListModel>& list, const QString& selected);
    PlayListModel standinPlaylist(const QString& id) const;

    // The text of the toast on screen now, waiting up to `ms` for it.
    bool waitForToast(const QString& text, int ms = 4000) const;

private:
    MakerServices& services_;
    std::unique_ptr<ViewsHarness> ui_;
    HomeScreen* home_ = nullptr;
};

}  // namespace qvtest
