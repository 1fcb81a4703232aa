/*
 * Tracks which panel address the user state's expiry belongs to. An update notice records the
 * address current at that moment, the completion makes that address the owner, and text shows the
 * expiry only while the owner is still the current address.
 */
#include "views/playlist_expiry.h"

#include "blocs/user/user_bloc.h"
#include "shared/config/app_globals.h"

#include <QDateTime>

PlaylistExpiry::PlaylistExpiry(UserBloc* user, QObject* parent) : QObject(parent), user_(user) {
    if (!user_) return;
    // The login passes the expiry on while its own connection values are current; the
    // published text follows a moment later.
    user_->listen(this, [this](const UserState& state) {
        if (state.status == UserProcessStatus::EXPIRE_UPDATE) {
            pending_ = globals().apiBaseUrl;
        } else if (state.status == UserProcessStatus::EXPIRE_UPDATED) {
            // A completion with no recorded notice is credited to the address that is current now.
            owner_ = pending_.value_or(globals().apiBaseUrl);
            pending_.reset();
        }
    });
}

QString PlaylistExpiry::format(const QString& expireAt) {
    const QString text = expireAt.trimmed();
    if (text.isEmpty()) return QStringLiteral("Unlimited");
    bool ok = false;
    const qint64 seconds = text.toLongLong(&ok);
    if (!ok) return text;
    // Whole numbers are read as Unix seconds; for example, 86400 gives 1970-01-02 in a UTC zone.
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd"));
}

QString PlaylistExpiry::text() const {
    if (!user_ || globals().isM3uPlaylist || !owner_ || *owner_ != globals().apiBaseUrl) return format(QString());
    return format(user_->state().expireAt);
}
