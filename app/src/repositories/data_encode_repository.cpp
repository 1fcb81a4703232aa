/*
 * Builds request tokens and encodes and decodes payloads for the maker's API. encryptString wraps
 * a text in addSymbol, base64 and addSymbol again, and generateXHash hashes one such wrap with
 * SHA-512, then wraps the hex digest with the same time stamp. customEncode splices filler into
 * the base64 and appends two marker characters. customDecode reads those markers, cuts the filler
 * back out and checks base64, UTF-8 and JSON in that order. Randomness and time come from
 * replaceable sources, which default to Qt's global generator and the system clock.
 */
#include "repositories/data_encode_repository.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <QStringDecoder>

namespace {

int systemRandom(int bound) { return static_cast<int>(QRandomGenerator::global()->bounded(bound)); }
qint64 systemClock() { return QDateTime::currentMSecsSinceEpoch(); }

// Standard alphabet with the padding in place: Qt's own decoder accepts missing padding.
bool isPaddedBase64(const QString& text) {
    // The length must be a multiple of four. Up to two trailing '=' are then peeled off and only
    // the characters before them are checked, so an '=' anywhere else fails.
    if (text.size() % 4 != 0) return false;
    qsizetype end = text.size();
    int padding = 0;
    while (end > 0 && text[end - 1] == u'=' && padding < 2) {
        --end;
        ++padding;
    }
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                        c == u'+' || c == u'/';
        if (!ok) return false;
    }
    return true;
}

// The error names only the check that failed, never the payload text.
DecodedPayload malformed(const char* why) {
    DecodedPayload result;
    result.status = DecodedPayload::Status::malformed;
    result.error = QString::fromLatin1(why);
    return result;
}

}  // namespace

DataEncodeRepository::DataEncodeRepository() : DataEncodeRepository(MakerApiSettings::current()) {}

DataEncodeRepository::DataEncodeRepository(MakerApiSettings settings)
    : settings_(std::move(settings)), random_(systemRandom), clock_(systemClock) {}

QString DataEncodeRepository::addSymbol(const QString& text) const {
    const qsizetype n = text.size();
    // With the 7-character "abcdefg" the result is "abc" + headWord + "d" + tailWord + "efg"; with
    // the 4-character "abcd" it is "abc" + headWord + "d".
    if (n < 3) return text + settings_.tailWord;
    if (n < 6) return text.left(3) + settings_.headWord + text.mid(3);
    return text.left(3) + settings_.headWord + text.mid(3, n - 6) + settings_.tailWord + text.right(3);
}

QString DataEncodeRepository::base64EncodeString(const QString& text) {
    // Base64 of the UTF-8 bytes is pure ASCII, so Latin-1 turns it into one character per byte.
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString DataEncodeRepository::encryptString(const QString& text) const {
    return addSymbol(base64EncodeString(addSymbol(text)));
}

QString DataEncodeRepository::generateXHash(const QString& text, QString timeStamp) const {
    // The same time stamp goes inside the hash and is appended after it, so a caller who passes
    // one gets a repeatable token.
    if (timeStamp.isEmpty()) timeStamp = QString::number(nowMs());
    const QString inner = encryptString(text + timeStamp);
    // toHex gives 128 lowercase hex characters, and the time stamp is appended to them before the
    // outer wrap.
    const QByteArray digest = QCryptographicHash::hash(inner.toUtf8(), QCryptographicHash::Sha512).toHex();
    return encryptString(QString::fromLatin1(digest) + timeStamp);
}

QString DataEncodeRepository::randomString(int count) const {
    QString out;
    // With an empty alphabet the result is empty whatever `count` is, and random_ is never asked
    // for a bound of zero.
    if (settings_.markerAlphabet.isEmpty()) return out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) out.append(settings_.markerAlphabet.at(random_(settings_.markerAlphabet.size())));
    return out;
}

QString DataEncodeRepository::timesTokenFactor(const QString& timeStamp) const {
    // Long multiplication on the digits: exact whatever the time stamp.
    QString product;
    quint64 carry = 0;
    // Digits are taken from the right: each writes one output digit and passes the rest on as
    // carry. With factor 7 and "12": 2*7 = 14 writes 4 with carry 1, then 1*7+1 = 8 writes 8,
    // giving "84".
    for (qsizetype i = timeStamp.size() - 1; i >= 0; --i) {
        const quint64 value = quint64(timeStamp[i].unicode() - u'0') * settings_.tokenFactor + carry;
        product.prepend(QChar(u'0' + int(value % 10)));
        carry = value / 10;
    }
    // Carry left after the leftmost digit becomes leading digits. An empty time stamp gives "0".
    for (; carry; carry /= 10) product.prepend(QChar(u'0' + int(carry % 10)));
    return product.isEmpty() ? QStringLiteral("0") : product;
}

std::optional<QString> DataEncodeRepository::customEncode(const QString& jsonText) const {
    // Both markers index this 62-character alphabet: cut is 2 to 43 and the filler length is 0 to
    // 61, so both always fall inside it.
    if (settings_.markerAlphabet.size() != 62) return std::nullopt;
    const QString b = base64EncodeString(jsonText);
    const int cut = random_(42) + 2;
    const int fillerLength = random_(62);
    const QString filler = randomString(fillerLength);
    if (b.size() < cut) return std::nullopt;
    return b.left(cut) + filler + b.mid(cut) + settings_.markerAlphabet.at(cut) +
           settings_.markerAlphabet.at(fillerLength);
}

DecodedPayload DataEncodeRepository::customDecode(const QString& text) const {
    const qsizetype n = text.size();
    if (n < 2) return malformed("no marker characters");
    // The last two characters give the cut and the filler length as their positions in the
    // alphabet; a character not in it gives -1.
    const qsizetype cut = settings_.markerAlphabet.indexOf(text[n - 2]);
    const qsizetype fillerLength = settings_.markerAlphabet.indexOf(text[n - 1]);
    if (cut < 0 || fillerLength < 0) return malformed("marker character outside the alphabet");
    const QStringView body = QStringView(text).left(n - 2);
    // A body "abcXYdef" with markers meaning 3 and 2 keeps "abc" and "def" and drops the filler
    // "XY".
    if (cut + fillerLength > body.size()) return malformed("markers point past the end");

    const QStringView head = body.left(cut);
    const QStringView rest = body.mid(cut + fillerLength);
    // A cut of 0, or filler reaching the end of the body, leaves nothing to decode. This is
    // reported as `nothing`, not as an error.
    if (head.isEmpty() || rest.isEmpty()) {
        DecodedPayload none;
        none.status = DecodedPayload::Status::nothing;
        return none;
    }

    const QString joined = head.toString() + rest.toString();
    if (!isPaddedBase64(joined)) return malformed("invalid base64");
    auto decoded = QByteArray::fromBase64Encoding(joined.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return malformed("invalid base64");

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoded text serves only the UTF-8 check; the JSON parser gets the raw bytes.
    const QString plain = utf8.decode(*decoded);
    if (utf8.hasError()) return malformed("invalid UTF-8");

    auto json = JsonDocument::parse(*decoded);
    if (!json) return malformed("invalid JSON");
    DecodedPayload result;
    result.status = DecodedPayload::Status::value;
    result.json = std::move(json);
    return result;
}
