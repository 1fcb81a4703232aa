/*
 * Reads the build's API settings from the loaded environment values, checks each key's length,
 * characters and range, and installs the result as the run's settings. A Reader walks the keys in
 * a fixed order and stops at the first failure: later reads return empty text, and only the first
 * error message is kept. fromEnv returns either a fully checked set or nothing. installFromEnv
 * copies the application type into the process globals, then replaces the stored settings.
 */
#include "shared/config/maker_api_settings.h"

#include "shared/config/app_globals.h"

#include <QSet>
#include <QUrl>

namespace {

// Accepts ASCII letters and digits only; letters and digits from other scripts are rejected.
bool isAlnum(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}
// Header values and JSON fields are built from these: keep them to visible ASCII.
bool isVisibleAscii(QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; }

class Reader {
public:
    Reader(const QHash<QString, QString>& values, QString* error) : values_(values), error_(error) {}

    bool failed() const { return failed_; }

    // A length of 0 skips the size check. For example, a QV_SHORT_SEPARATOR of "--" passes with
    // length 2, while "-" fails. After any earlier failure the key is not read at all.
    QString text(const QString& key, int length, bool (*allowed)(QChar)) {
        if (failed_) return {};
        const QString value = values_.value(key);
        if (value.isEmpty()) return fail(key, QStringLiteral("is missing"));
        if (length > 0 && value.size() != length)
            return fail(key, QStringLiteral("must be %1 characters long").arg(length));
        for (QChar c : value)
            if (!allowed(c)) return fail(key, QStringLiteral("has a character that is not allowed"));
        return value;
    }

    // Only the first failure writes the message, so the error names the earliest bad key. With a
    // null error pointer only the flag is set.
    QString fail(const QString& key, const QString& why) {
        if (!failed_ && error_) *error_ = QStringLiteral("The setting %1 in the environment file %2").arg(key, why);
        failed_ = true;
        return {};
    }

private:
    const QHash<QString, QString>& values_;
    QString* error_;
    bool failed_ = false;
};

MakerApiSettings& installed() {
    static MakerApiSettings settings;
    return settings;
}

}  // namespace

std::optional<MakerApiSettings> MakerApiSettings::fromEnv(const QHash<QString, QString>& values, QString* error) {
    Reader read(values, error);
    MakerApiSettings s;
    s.headWord = read.text(QStringLiteral("QV_HEAD_WORD"), 13, isAlnum);
    s.tailWord = read.text(QStringLiteral("QV_TAIL_WORD"), 13, isAlnum);
    s.markerAlphabet = read.text(QStringLiteral("QV_MARKER_ALPHABET"), 62, isAlnum);
    // Sixty-two letters or digits are all 62 distinct ones only when none repeats, so counting
    // distinct characters is enough.
    if (!read.failed() && QSet<QChar>(s.markerAlphabet.begin(), s.markerAlphabet.end()).size() != 62)
        read.fail(QStringLiteral("QV_MARKER_ALPHABET"), QStringLiteral("must hold every letter and digit once"));
    s.longSeparator = read.text(QStringLiteral("QV_LONG_SEPARATOR"), 3, isVisibleAscii);
    s.shortSeparator = read.text(QStringLiteral("QV_SHORT_SEPARATOR"), 2, isVisibleAscii);
    s.versionSeparator = read.text(QStringLiteral("QV_VERSION_SEPARATOR"), 1, isVisibleAscii);

    // Only digits are allowed here, so signs and blanks never reach toULongLong; a number too
    // large to parse sets ok to false.
    const QString factor = read.text(QStringLiteral("QV_TOKEN_FACTOR"), 0, [](QChar c) { return c.isDigit(); });
    if (!read.failed()) {
        bool ok = false;
        const qulonglong value = factor.toULongLong(&ok);
        if (!ok || value < 2 || value >= 5000000)
            read.fail(QStringLiteral("QV_TOKEN_FACTOR"), QStringLiteral("must be a whole number from 2 to 4999999"));
        // This still runs after the range check failed, but the whole result is then dropped
        // because fromEnv returns nothing.
        s.tokenFactor = static_cast<quint32>(value);
    }

    s.appType = read.text(QStringLiteral("QV_APP_TYPE"), 0, isVisibleAscii);

    const QString bases = read.text(QStringLiteral("QV_API_BASES"), 0, isVisibleAscii);
    if (!read.failed()) {
        // Three http or https addresses joined by commas, each ending in a slash, pass. Two
        // entries, a trailing comma (which adds an empty fourth entry) or another scheme fail the
        // whole key.
        s.apiBases = bases.split(u',');
        bool good = s.apiBases.size() == 3;
        for (const QString& base : std::as_const(s.apiBases)) {
            const QUrl url(base, QUrl::StrictMode);
            good = good && url.isValid() && !url.host().isEmpty() && base.endsWith(u'/') &&
                   (url.scheme() == u"https" || url.scheme() == u"http");
        }
        if (!good)
            read.fail(QStringLiteral("QV_API_BASES"),
                      QStringLiteral("must be three http(s) addresses, separated by commas, each ending with \"/\""));
    }
    if (read.failed()) return std::nullopt;
    return s;
}

const MakerApiSettings& MakerApiSettings::current() { return installed(); }
void MakerApiSettings::setCurrent(MakerApiSettings settings) { installed() = std::move(settings); }

// On failure nothing is changed: neither the globals nor the stored settings.
bool MakerApiSettings::installFromEnv(const QHash<QString, QString>& values, QString* error) {
    auto settings = fromEnv(values, error);
    if (!settings) return false;
    globals().appType = settings->appType;
    setCurrent(std::move(*settings));
    return true;
}
