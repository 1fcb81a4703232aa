#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    // Screen tests run offscreen unless the suite asks for a display (run under xvfb-run).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application reads its assets from the build's data folder.
    if (qEnvironmentVariableIsEmpty("QV_DATA_DIR")) qputenv("QV_DATA_DIR", QV_BUILD_DATA_DIR);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvia Player Tests"));
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
