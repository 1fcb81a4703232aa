/*
 * Finds the machine's hardware address. On Windows it runs getmac and hands the output and exit
 * code to GetmacParser; elsewhere it takes the address from the network interfaces.
 */
#include "platform/runtime/mac_address_source.h"

#ifdef _WIN32
#include "repositories/getmac_parser.h"

#include <QCoroProcess>
#include <QProcess>
#else
#include <QNetworkInterface>
#endif

QCoro::Task<std::optional<QString>> MacAddressSource::detect() {
#ifdef _WIN32
    QProcess process;
    process.setProgram(QStringLiteral("getmac"));
    co_await qCoro(process).start();
    // Nothing when getmac does not finish within 30 seconds, including when it never started.
    if (!co_await qCoro(process).waitForFinished(30000)) co_return std::nullopt;
    if (process.exitStatus() != QProcess::NormalExit) co_return std::nullopt;
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    co_return GetmacParser::parse(output, process.exitCode());
#else
    const auto wanted = QNetworkInterface::IsUp | QNetworkInterface::IsRunning;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        // Only interfaces that are up, running and not loopback are considered; the first usable
        // one wins.
        if ((nic.flags() & wanted) != wanted || nic.flags().testFlag(QNetworkInterface::IsLoopBack)) continue;
        const QString address = nic.hardwareAddress().toUpper();
        // Virtual interfaces (tunnels, some bridges) report no address or an all-zero one.
        if (address.size() != 17 || address == QStringLiteral("00:00:00:00:00:00")) continue;
        co_return address;
    }
    // No usable interface gives an empty string, not nothing.
    co_return QString();
#endif
}
