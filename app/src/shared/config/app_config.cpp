/*
 * Hands out one instance, made on first call and never freed.
 */
#include "shared/config/app_config.h"

AppConfig* AppConfig::instance() {
    static AppConfig* config = new AppConfig;
    return config;
}

QCoro::Task<> AppConfig::start() { co_return; }
