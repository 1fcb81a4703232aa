/*
 * Registers the process's shared objects with the service locator, then waits for the locator to
 * report them ready. AppConfig is the only asynchronous registration: its factory returns the same
 * instance every time, and its start coroutine is passed as the readiness step. Every repository
 * and state holder is registered through a factory that allocates a new object. Start-up awaits
 * this function before it looks up the storage or utility repository.
 */
#include "shared/config/get_it_setup.h"

#include "blocs/content/content_bloc.h"
#include "blocs/episods/episods_bloc.h"
#include "blocs/localization/localization_bloc.h"
#include "blocs/notification/notification_bloc.h"
#include "blocs/playlist/play_list_bloc.h"
#include "blocs/theme/theme_bloc.h"
#include "blocs/user/user_bloc.h"
#include "platform/runtime/service_locator.h"
#include "repositories/content_repository.h"
#include "repositories/data_encode_repository.h"
#include "repositories/player_repository.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "shared/config/app_config.h"

QCoro::Task<> getItSetUp() {
    ServiceLocator& locator = getIt();
    // The second lambda is the readiness step; AppConfig::start returns at once, so readiness
    // waits on no real work.
    locator.registerSingletonAsync<AppConfig>([] { return AppConfig::instance(); },
                                              [](AppConfig& config) { return config.start(); });
    locator.registerLazySingleton<UtilRepository>([] { return new UtilRepository; });
    locator.registerLazySingleton<PlaylistRepository>([] { return new PlaylistRepository; });
    locator.registerLazySingleton<StorageRepository>([] { return new StorageRepository; });
    locator.registerLazySingleton<PlayerRepository>([] { return new PlayerRepository; });
    locator.registerLazySingleton<ContentRepository>([] { return new ContentRepository; });
    locator.registerLazySingleton<DataEncodeRepository>([] { return new DataEncodeRepository; });
    // The state holders are registered for completeness; the application root makes the
    // instances the screens observe.
    locator.registerLazySingleton<PlayListBloc>([] { return new PlayListBloc; });
    locator.registerLazySingleton<ContentBloc>([] { return new ContentBloc; });
    locator.registerLazySingleton<EpisodsBloc>([] { return new EpisodsBloc; });
    locator.registerLazySingleton<LocalizationBloc>([] { return new LocalizationBloc; });
    locator.registerLazySingleton<UserBloc>([] { return new UserBloc; });
    locator.registerLazySingleton<ThemeBloc>([] { return new ThemeBloc; });
    locator.registerLazySingleton<NotificationBloc>([] { return new NotificationBloc; });
    // The caller resumes only after the locator's readiness check has passed.
    co_await locator.allReady();
}
