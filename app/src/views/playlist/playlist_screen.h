#pragma once

#include "models/play_list_model.h"
#include "platform/ui/page_handle.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class FocusList;
class LoadingWidget;
class PlayListBloc;
class PlaylistItem;
class QGridLayout;
class QTimer;
class QVBoxLayout;

// The playlist screen of the home screen's content area: the device's playlists as a grid of
// round tiles with a tile for adding one, and the identity (MAC address and device key) that
// the user enters on the maker's web site, with buttons to copy it and to open that site.
//
// A playlist tile offers Connect, Edit and Delete; the add tile opens the editor directly.
// The grid follows every change of the playlist state holder. Arrows, Tab and Enter move and
// open the selection; Escape is left to the home screen.
class PlaylistScreen : public QWidget {
    Q_OBJECT
public:
    // How long the loading mark stays after Connect, whatever happened meanwhile.
    static constexpr int kConnectingMs = 10000;
    static constexpr int kColumns = 3;
    static constexpr int kRestartDelayMs = 50;
    // Build setting of the maker's web site address.
    static constexpr const char* kWebsiteSetting = "QV_WEBSITE_URL";

    explicit PlaylistScreen(QWidget* parent = nullptr);
    ~PlaylistScreen() override;

    // The maker's web site, and its playlist-management page.
    static QString websiteAddress();
    static QUrl managementPage();

    const QList<PlayListModel>& playlists() const { return playlists_; }
    QString selectedPlaylistId() const { return selectedPlaylistId_; }
    int selectedIndex() const { return selectedIndex_; }
    bool isConnecting() const { return isConnecting_; }
    // Playlist tiles in list order, then the add tile.
    const QList<PlaylistItem*>& tiles() const { return tiles_; }
    QWidget* openWebsiteButton() const { return openWebsite_; }
    QWidget* websiteLink() const { return websiteLink_; }
    LoadingWidget* loadingMark() const { return loading_; }

    FocusList* focusList() const { return focus_; }
    void selectItem(int index);
    // The selected tile's action: the action dialog of a playlist, the editor for the add tile.
    void onClick();
    void changePlaylist(const QString& id, bool isCurrent);
    void goToEdit(const std::optional<PlayListModel>& playlist);
    void showDeleteAlert(const PlayListModel& playlist);
    // Deletes at the maker's API; restarts at the splash screen when no playlist is left.
    QCoro::Task<> deletePlaylist(PlayListModel playlist);
    void openManagementPage();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reportLater();
    void bindState();
    void followState();
    void rebuildGrid();
    void placeOverlay();

    QPointer<PlayListBloc> bloc_;
    QList<PlayListModel> playlists_;
    QString selectedPlaylistId_;
    int selectedIndex_ = -1;
    bool isConnecting_ = false;
    QList<PlaylistItem*> tiles_;

    QWidget* gridHolder_;
    QGridLayout* grid_;
    QVBoxLayout* rightColumn_;
    QWidget* openWebsite_;
    QWidget* websiteLink_;
    LoadingWidget* loading_;
    QTimer* connectTimer_;
    FocusList* focus_;
};
