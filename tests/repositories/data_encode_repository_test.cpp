#include "repositories/data_encode_repository.h"

#include "maker_standin.h"
#include "maker_vectors.h"
#include "platform/runtime/service_locator.h"
#include "repositories/playlist_repository.h"
#include "repositories/storage_repository.h"
#include "shared/config/app_globals.h"
#include "shared/utils/json_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Hands out the given draws in order, then fails the test.
DataEncodeRepository::RandomSource scripted(std::vector<int> values) {
    auto next = std::make_shared<size_t>(0);
    return [values = std::move(values), next](int bound) {
        if (*next >= values.size()) {
            ADD_FAILURE() << "more random draws than scripted";
            return 0;
        }
        const int value = values[(*next)++];
        EXPECT_LT(value, bound);
        return value;
    };
}

QString minified(const DecodedPayload& decoded) {
    return QString::fromStdString(simdjson::minify(decoded.json->root()));
}

const char* statusName(DecodedPayload::Status status) {
    switch (status) {
        case DecodedPayload::Status::value: return "value";
        case DecodedPayload::Status::nothing: return "nothing";
        case DecodedPayload::Status::malformed: return "malformed";
    }
    return "?";
}

class DataEncodeRepositoryTest : public ::testing::Test {
protected:
    MakerApiSettings settings = MakerStandin::settings();
    DataEncodeRepository codec{settings};
    QString head = settings.headWord;
    QString tail = settings.tailWord;
    QChar marker(int position) const { return settings.markerAlphabet.at(position); }
};

TEST_F(DataEncodeRepositoryTest, AddSymbolSplicesTheWordsByLength) {
    const QString forty = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCD");
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"", tail},
        {"ab", "ab" + tail},
        {"abc", "abc" + head},
        {"abcd", "abc" + head + "d"},
        {"abcde", "abc" + head + "de"},
        {"abcdef", "abc" + head + tail + "def"},
        {"abcdefg", "abc" + head + "d" + tail + "efg"},
        {forty, "012" + head + forty.mid(3, 34) + tail + "BCD"},
    };
    for (const auto& c : cases) EXPECT_EQ(codec.addSymbol(c.in), c.out) << "length " << c.in.size();
}

// The stand-in's Python codec is the other side of the wire: with the same settings, draws
// and time stamps both must produce the same bytes.
TEST_F(DataEncodeRepositoryTest, MatchesTheStandinCodecByteForByte) {
    const QStringList symbols = {"", "a", "ab", "abc", "abcd", "abcde", "abcdef", "abcdefg",
                                 "0123456789abcdefghijklmnopqrstuvwxyzABCD"};
    const QStringList encrypts = {"", "x", "1234-ABCD", QStringLiteral("Gerät ☃ 名前")};
    const QList<QPair<QString, QString>> hashes = {
        {"1234-ABCD", "1700000000000"}, {"", "5"}, {QStringLiteral("Gerät"), "0"}};
    const QList<QList<QPair<QString, QString>>> objects = {
        {{"app_device_id", "MTIzNC1BQkNE"}, {"app_type", "qv-test-desk"}, {"version", "2.4.1"}},
        {{"z", "first"}, {"a", QStringLiteral("Ünïcödé ✓")}, {"q", "quote \" back \\ slash / tab\tnl\ncr\r\x01\x1f"}},
    };
    struct EncodeCase {
        QByteArray json;
        std::vector<int> draws;
    };
    std::vector<EncodeCase> encodes;
    const std::vector<std::vector<int>> drawSets = {
        {0, 0}, {41, 61}, {0, 61}, {41, 0}, {17, 5, 0, 61, 30, 7, 7}};
    for (const auto& object : objects) {
        for (std::vector<int> draws : drawSets) {
            // Filler characters beyond the scripted ones are drawn in a fixed pattern.
            while (draws.size() < size_t(draws[1] + 2)) draws.push_back(int(draws.size() * 7 % 62));
            encodes.push_back({JsonText::objectOfTexts(object), draws});
        }
    }
    const QByteArray short64 = QByteArray("{\"a\":1}").toBase64();  // eyJhIjoxfQ==
    const QStringList decodes = {
        QString::fromLatin1(short64) + marker(2) + marker(0),
        QString::fromLatin1(short64.left(2) + "XYZ" + short64.mid(2)) + marker(2) + marker(3),
        QString::fromLatin1(short64) + marker(0) + marker(0),
        QString::fromLatin1(short64) + marker(2) + marker(10),
        QString::fromLatin1(short64) + marker(2) + marker(11),
        QString::fromLatin1(short64) + marker(20) + marker(0),
        QString::fromLatin1(short64) + "-" + marker(0),
        QString::fromLatin1(short64.left(10)) + marker(2) + marker(0),
        QString::fromLatin1(QByteArray("\"\xC3\x28\"").toBase64()) + marker(2) + marker(0),
        QString::fromLatin1(QByteArray("{\"a\":").toBase64()) + marker(2) + marker(0),
        QString::fromLatin1(QByteArray("\xEF\xBB\xBF{\"a\":1}").toBase64()) + marker(2) + marker(0),
        "x",
    };
    struct HeaderCase {
        QString deviceId;
        QString version;
        qint64 ts;
    };
    // 9e12 ms times the factor passes 2^64: the product must still be exact.
    const HeaderCase headers[] = {{"1234-ABCD", "2.4.1", 1700000000000}, {QStringLiteral("Gerät-ü"), "1.0", 9000000000000},
                                  {"", "", 0}};

    QJsonObject vectors;
    vectors["add_symbol"] = QJsonArray::fromStringList(symbols);
    vectors["encrypt"] = QJsonArray::fromStringList(encrypts);
    QJsonArray hashCases, jsonCases, encodeCases, headerCases;
    for (const auto& [text, ts] : hashes) hashCases.append(QJsonArray{text, ts});
    for (const auto& object : objects) {
        QJsonArray pairs;
        for (const auto& [k, v] : object) pairs.append(QJsonArray{k, v});
        jsonCases.append(pairs);
    }
    for (const auto& e : encodes) {
        QJsonArray draws;
        for (int d : e.draws) draws.append(d);
        encodeCases.append(QJsonObject{{"json", QString::fromUtf8(e.json)}, {"draws", draws}});
    }
    for (const auto& h : headers)
        headerCases.append(QJsonObject{{"device_id", h.deviceId}, {"version", h.version}, {"ts", double(h.ts)}});
    vectors["x_hash"] = hashCases;
    vectors["json_text"] = jsonCases;
    vectors["encode"] = encodeCases;
    vectors["decode"] = QJsonArray::fromStringList(decodes);
    vectors["headers"] = headerCases;

    const QJsonObject python = runStandinVectors(vectors);
    ASSERT_FALSE(python.isEmpty());

    for (int i = 0; i < symbols.size(); ++i)
        EXPECT_EQ(codec.addSymbol(symbols[i]), python["add_symbol"][i].toString()) << "length " << symbols[i].size();
    for (int i = 0; i < encrypts.size(); ++i)
        EXPECT_EQ(codec.encryptString(encrypts[i]), python["encrypt"][i].toString()) << encrypts[i].toStdString();
    for (int i = 0; i < hashes.size(); ++i)
        EXPECT_EQ(codec.generateXHash(hashes[i].first, hashes[i].second), python["x_hash"][i].toString());
    for (int i = 0; i < objects.size(); ++i)
        EXPECT_EQ(QString::fromUtf8(JsonText::objectOfTexts(objects[i])), python["json_text"][i].toString());
    for (size_t i = 0; i < encodes.size(); ++i) {
        codec.setRandomSource(scripted(encodes[i].draws));
        const auto encoded = codec.customEncode(QString::fromUtf8(encodes[i].json));
        ASSERT_TRUE(encoded.has_value());
        EXPECT_EQ(*encoded, python["encode"][int(i)].toString()) << "encode case " << i;
    }
    for (int i = 0; i < decodes.size(); ++i) {
        const DecodedPayload mine = codec.customDecode(decodes[i]);
        const QJsonObject theirs = python["decode"][i].toObject();
        EXPECT_EQ(statusName(mine.status), theirs["status"].toString().toStdString()) << "decode case " << i;
        if (mine.hasValue() && theirs["status"] == "value") {
            EXPECT_EQ(minified(mine), theirs["json"].toString());
        }
    }

    auto& locator = getIt();
    locator.reset();
    locator.registerLazySingleton<StorageRepository>([] { return new StorageRepository; });
    locator.registerLazySingleton<DataEncodeRepository>([this] { return new DataEncodeRepository(settings); });
    locator.registerLazySingleton<PlaylistRepository>([] { return new PlaylistRepository; });
    resetGlobals();
    globals().appType = settings.appType;
    for (size_t i = 0; i < std::size(headers); ++i) {
        globals().appDeviceId = headers[i].deviceId;
        globals().appVersion = headers[i].version;
        getIt().get<DataEncodeRepository>().setClock([ts = headers[i].ts] { return ts; });
        const HttpHeaders mine = getIt().get<PlaylistRepository>().getRequestHeader();
        const QJsonArray theirs = python["headers"][int(i)].toArray();
        ASSERT_EQ(mine.size(), theirs.size());
        for (int h = 0; h < theirs.size(); ++h) {
            EXPECT_EQ(QString::fromLatin1(mine[h].first), theirs[h][0].toString());
            EXPECT_EQ(QString::fromLatin1(mine[h].second), theirs[h][1].toString()) << mine[h].first.toStdString();
        }
    }
    locator.reset();
    resetGlobals();
}

TEST_F(DataEncodeRepositoryTest, RoundTripAtTheCutAndFillerExtremes) {
    const QString json = QStringLiteral(R"({"app_device_id":"MTIzNC1BQkNE","note":"cut and filler extremes"})");
    const QString base64 = DataEncodeRepository::base64EncodeString(json);
    const struct {
        int cut;
        int filler;
    } cases[] = {{2, 0}, {2, 61}, {43, 0}, {43, 61}, {20, 7}};
    for (const auto& c : cases) {
        std::vector<int> draws = {c.cut - 2, c.filler};
        for (int i = 0; i < c.filler; ++i) draws.push_back((i * 13) % 62);
        codec.setRandomSource(scripted(draws));
        const auto encoded = codec.customEncode(json);
        ASSERT_TRUE(encoded.has_value());
        EXPECT_EQ(encoded->size(), base64.size() + c.filler + 2);
        EXPECT_EQ(encoded->left(c.cut), base64.left(c.cut));
        EXPECT_EQ(encoded->at(encoded->size() - 2), marker(c.cut));
        EXPECT_EQ(encoded->at(encoded->size() - 1), marker(c.filler));
        const DecodedPayload decoded = codec.customDecode(*encoded);
        ASSERT_TRUE(decoded.hasValue()) << decoded.error.toStdString();
        EXPECT_EQ(minified(decoded), json) << "cut " << c.cut << " filler " << c.filler;
    }
}

TEST_F(DataEncodeRepositoryTest, EncodingIsRandomAndAlwaysDecodes) {
    const QString json = QStringLiteral(R"({"mac_address":"00:1A:2B:3C:4D:5E","parent_control":"0000"})");
    QSet<QString> seen;
    for (int i = 0; i < 3; ++i) {
        const auto encoded = codec.customEncode(json);
        ASSERT_TRUE(encoded.has_value());
        seen.insert(*encoded);
        const DecodedPayload decoded = codec.customDecode(*encoded);
        ASSERT_TRUE(decoded.hasValue());
        EXPECT_EQ(minified(decoded), json);
    }
    EXPECT_GT(seen.size(), 1);
}

TEST_F(DataEncodeRepositoryTest, PayloadShorterThanTheCutIsNotEncoded) {
    codec.setRandomSource(scripted({10, 0}));
    EXPECT_FALSE(codec.customEncode(QStringLiteral("{}")).has_value());
}

TEST_F(DataEncodeRepositoryTest, DecodeRejectsMalformedTexts) {
    const QByteArray b = QByteArray("{\"a\":1}").toBase64();  // 12 characters
    auto text = [&](const QByteArray& body, int cut, int filler) {
        return QString::fromLatin1(body) + marker(cut) + marker(filler);
    };
    using S = DecodedPayload::Status;
    const struct {
        const char* name;
        QString in;
        S status;
        const char* error;
    } cases[] = {
        {"cut 2, no filler", text(b, 2, 0), S::value, ""},
        {"filler spliced in", QString::fromLatin1(b.left(5)) + "abc" + QString::fromLatin1(b.mid(5)) + marker(5) + marker(3), S::value, ""},
        {"empty head", text(b, 0, 0), S::nothing, ""},
        {"empty rest", text(b, 2, 10), S::nothing, ""},
        {"marker outside the alphabet", QString::fromLatin1(b) + "=" + marker(0), S::malformed, "marker"},
        {"no markers", "A", S::malformed, "marker"},
        {"cut past the end", text(b, 13, 0), S::malformed, "past the end"},
        {"filler past the end", text(b, 2, 11), S::malformed, "past the end"},
        {"missing padding", text(b.left(10), 2, 0), S::malformed, "base64"},
        {"character outside base64", text("eyJh*joxfQ==", 2, 0), S::malformed, "base64"},
        {"padding inside", text("eyJh=joxfQ==", 2, 0), S::malformed, "base64"},
        {"invalid UTF-8", text(QByteArray("\"\xC3\x28\"").toBase64(), 2, 0), S::malformed, "UTF-8"},
        {"truncated UTF-8", text(QByteArray("\"\xE2\x82\"").toBase64(), 2, 0), S::malformed, "UTF-8"},
        {"invalid JSON", text(QByteArray("{\"a\":").toBase64(), 2, 0), S::malformed, "JSON"},
        {"two JSON values", text(QByteArray("{} {}").toBase64(), 2, 0), S::malformed, "JSON"},
    };
    for (const auto& c : cases) {
        const DecodedPayload decoded = codec.customDecode(c.in);
        EXPECT_EQ(decoded.status, c.status) << c.name;
        EXPECT_TRUE(decoded.error.contains(QString::fromLatin1(c.error))) << c.name << ": " << decoded.error.toStdString();
    }
}

TEST_F(DataEncodeRepositoryTest, XHashIsStableAndTakesTheClockWithoutTimeStamp) {
    codec.setClock([] { return qint64(1718000000123); });
    const QString stamped = codec.generateXHash(QStringLiteral("device"), QStringLiteral("1718000000123"));
    EXPECT_EQ(codec.generateXHash(QStringLiteral("device")), stamped);
    EXPECT_EQ(codec.generateXHash(QStringLiteral("device"), QStringLiteral("1718000000123")), stamped);
    EXPECT_NE(codec.generateXHash(QStringLiteral("device"), QStringLiteral("1718000000124")), stamped);
    EXPECT_EQ(codec.timesTokenFactor(QStringLiteral("9000000000000")), QStringLiteral("44999991000000000000"));
}

}  // namespace
