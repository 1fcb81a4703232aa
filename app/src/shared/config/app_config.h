#pragma once

#include <QCoroTask>

// Carries no data; the service locator is ready once its (empty) start has run.
class AppConfig {
public:
    static AppConfig* instance();  // the factory: always the same object
    QCoro::Task<> start();

private:
    AppConfig() = default;
};
