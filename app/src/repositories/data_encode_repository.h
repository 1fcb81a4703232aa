#pragma once

#include "shared/config/maker_api_settings.h"
#include "shared/utils/json_document.h"

#include <QString>

#include <functional>
#include <optional>

// What customDecode made of a text.
struct DecodedPayload {
    enum class Status {
        value,      // `json` holds the parsed value
        nothing,    // the head or the rest of the payload is empty: no value, no error
        malformed,  // bad marker, base64, UTF-8 or JSON; `error` says which (never the payload)
    };
    Status status = Status::malformed;
    QString error;
    std::optional<JsonDocument> json;

    bool hasValue() const { return status == Status::value; }
};

// The maker's API payload codec and the pieces of its request tokens.
//
// A payload is JSON text, base64-encoded, with a random run of filler characters spliced in
// at a random cut; the last two characters name the cut and the filler length by their
// positions in the marker alphabet. Tokens wrap texts in the two fixed words ("symbols")
// before and after base64.
//
// All texts the codec splices are ASCII, so a character is a byte. The words, alphabet,
// separators and factor are the build's settings (MakerApiSettings); nothing is hard-coded.
// Decoded payloads may carry device data: nothing here logs them.
class DataEncodeRepository {
public:
    // A uniformly distributed whole number from 0 to bound - 1.
    using RandomSource = std::function<int(int bound)>;
    // Milliseconds since the Unix epoch.
    using Clock = std::function<qint64()>;

    // With the settings of this run (MakerApiSettings::current()).
    DataEncodeRepository();
    explicit DataEncodeRepository(MakerApiSettings settings);

    void setRandomSource(RandomSource source) { random_ = std::move(source); }
    void setClock(Clock clock) { clock_ = std::move(clock); }
    qint64 nowMs() const { return clock_(); }
    const MakerApiSettings& settings() const { return settings_; }

    // Fewer than 3 characters: text + tailWord. Fewer than 6: first three, headWord, rest.
    // Otherwise: first three, headWord, middle, tailWord, last three.
    QString addSymbol(const QString& text) const;
    static QString base64EncodeString(const QString& text);
    QString encryptString(const QString& text) const;
    // An empty time stamp means now.
    QString generateXHash(const QString& text, QString timeStamp = QString()) const;
    QString randomString(int count) const;
    // The decimal digits of `timeStamp` (decimal digits) times the token factor, exact.
    QString timesTokenFactor(const QString& timeStamp) const;

    // Nothing when the base64 text is shorter than the random cut (payloads of the system
    // are always longer).
    std::optional<QString> customEncode(const QString& jsonText) const;
    DecodedPayload customDecode(const QString& text) const;

private:
    MakerApiSettings settings_;
    RandomSource random_;
    Clock clock_;
};
