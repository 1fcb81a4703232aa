/*
 * Checks that the getmac parser picks the address of the first connected adapter from recorded
 * command output. It returns an empty string when no adapter is connected or the command exits
 * non-zero, and no value when a listed address has no transport to pair with.
 */
#include "repositories/getmac_parser.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(GetmacParser, FirstConnectedAdapterOfTheCommandOutput) {
    const struct {
        const char* fixture;  // tests/fixtures/getmac/, as "getmac" writes it (CRLF)
        int exitCode;
        std::optional<QString> mac;  // nothing: the detection fails
    } cases[] = {
        {"connected.txt", 0, "00:1A:2B:3C:4D:5E"},
        {"disconnected_first.txt", 0, "E4:B9:7A:01:02:03"},
        {"not_available.txt", 0, "98:5F:D3:AA:BB:CC"},
        {"none_connected.txt", 0, ""},
        {"address_without_transport.txt", 0, std::nullopt},
        {"error.txt", 1, ""},
        {"connected.txt", 2, ""},
    };
    for (const auto& c : cases) {
        const QString output = QString::fromLocal8Bit(qvtest::readFile(qvtest::fixturePath(QStringLiteral("getmac/") + c.fixture)));
        EXPECT_EQ(GetmacParser::parse(output, c.exitCode), c.mac) << c.fixture << " exit " << c.exitCode;
    }
    // Empty output with a zero exit gives an empty address, not a failed detection.
    EXPECT_EQ(GetmacParser::parse(QString(), 0), QString());
}

}  // namespace
