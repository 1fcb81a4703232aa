#pragma once

#include <QObject>
#include <QString>

#include <optional>

class UserBloc;

// The expiry date the account dialog shows for the selected playlist.
//
// The panel login reports an account's expiry; a playlist whose login reports none (an M3U
// list, a panel account without an expiry) must not go on showing the expiry of the playlist
// selected before it. So the expiry counts only for the connection it arrived for: it is
// shown while the selected playlist is a panel account at that same address.
class PlaylistExpiry : public QObject {
    Q_OBJECT
public:
    explicit PlaylistExpiry(UserBloc* user, QObject* parent = nullptr);

    // "yyyy-MM-dd" in local time, or "Unlimited" when the selected playlist has no expiry.
    QString text() const;

    // The text of an expiry as the panel sends it (seconds since the epoch): empty gives
    // "Unlimited"; a text that is not a whole number is shown as it came.
    static QString format(const QString& expireAt);

private:
    UserBloc* user_;
    std::optional<QString> owner_;    // the panel address the current expiry belongs to
    std::optional<QString> pending_;  // the address of an update still on its way
};
