#include "repositories/util_repository.h"

#include "platform/service_locator.h"
#include "repositories/data_encode_repository.h"

#include <QGuiApplication>
#include <QScreen>

#include <stdexcept>

UtilRepository::UtilRepository() { getIt().get<DataEncodeRepository>(); }

QSize UtilRepository::getDisplaySize() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) throw std::runtime_error("no screen information");
    return screen->size();
}

bool UtilRepository::isLargeDisplay() {
    try {
        const QSize size = getDisplaySize();
        return size.width() >= 2200 && size.height() >= 1300;
    } catch (const std::exception&) {
        return false;
    }
}
