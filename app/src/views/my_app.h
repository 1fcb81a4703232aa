#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QWidget>

class ContentBloc;
class EpisodsBloc;
class LocalizationBloc;
class Navigator;
class NotificationBloc;
class PlayListBloc;
class PlaylistExpiry;
class StorageRepository;
class ThemeBloc;
class UserBloc;

// The application root. It settles the interface language of the run, owns the state holders
// every screen observes (provided to the whole screen tree: BlocProvider::read<T>(widget)
// finds them from any widget below the root), holds the stack of pages and dialogs, and opens
// the splash screen. A change of language re-translates every screen in place.
class MyApp : public QWidget {
    Q_OBJECT
public:
    // The languages the application offers, in the order the settings list them.
    static const QStringList& languageCodes();
    // The start language: a stored code as it is (English when it is not one of the offered
    // languages); without one, the system's language when it is offered, else English.
    static QString startLanguage(const QString& storedCode, const QLocale& system);

    // Settles the start language (storing it when none was stored) and makes the state
    // holders. Takes the store from the service locator.
    explicit MyApp(QWidget* parent = nullptr);
    ~MyApp() override;

    // Creates the root inside the engine's view (or the application's own window) and opens
    // the splash screen.
    static MyApp* start();
    static MyApp* current();
    // The root that encloses `context`; the current root when none does.
    static MyApp* of(const QObject* context);

    // The stack of pages and dialogs every screen opens on.
    Navigator* navigator() const { return navigator_; }
    // Makes the splash screen the only page (the start, and every reload).
    void openSplash();

    QString startCode() const { return startCode_; }
    // The language the interface shows now: the one chosen in this run, else the start code.
    QString currentCode() const;

    LocalizationBloc& localizationBloc() const { return *localization_; }
    PlayListBloc& playListBloc() const { return *playList_; }
    EpisodsBloc& episodsBloc() const { return *episods_; }
    UserBloc& userBloc() const { return *user_; }
    ContentBloc& contentBloc() const { return *content_; }
    ThemeBloc& themeBloc() const { return *theme_; }
    NotificationBloc& notificationBloc() const { return *notification_; }

    // The expiry date of the selected playlist, for the account dialog.
    const PlaylistExpiry& playlistExpiry() const { return *expiry_; }

private:
    void applyLanguage();

    StorageRepository& storage_;
    QString startCode_;
    QString appliedCode_;
    Navigator* navigator_ = nullptr;
    LocalizationBloc* localization_ = nullptr;
    PlayListBloc* playList_ = nullptr;
    EpisodsBloc* episods_ = nullptr;
    UserBloc* user_ = nullptr;
    ContentBloc* content_ = nullptr;
    ThemeBloc* theme_ = nullptr;
    NotificationBloc* notification_ = nullptr;
    PlaylistExpiry* expiry_ = nullptr;
};
