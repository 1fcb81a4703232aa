#pragma once

#include <QCoroTask>

// Registers the process's single instances in their fixed order and completes when the
// locator is ready.
QCoro::Task<> getItSetUp();
