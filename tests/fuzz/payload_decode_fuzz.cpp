// The maker's payload decoder over arbitrary texts, with the build's codec settings.
#include "platform/runtime/env_reader.h"
#include "repositories/data_encode_repository.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {
// Builds the decoder once, on the first input, from the source tree's default settings file. If
// that file or its maker API settings do not load, the fuzzer aborts rather than running without a
// codec.
const DataEncodeRepository& codec() {
    static const DataEncodeRepository* instance = [] {
        QString error;
        const auto values = EnvReader::load(QStringLiteral(QV_SOURCE_DIR "/app/assets/env.default"));
        const auto settings = values ? MakerApiSettings::fromEnv(*values, &error) : std::nullopt;
        if (!settings) {
            std::fprintf(stderr, "codec settings do not load\n");
            std::abort();
        }
        return new DataEncodeRepository(*settings);
    }();
    return *instance;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Latin-1 maps each byte to one character, so every input becomes a text of the same length.
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    const DecodedPayload decoded = codec().customDecode(text);
    // A decoded payload must report a value exactly when it carries JSON.
    if (decoded.hasValue() != decoded.json.has_value()) std::abort();
    return 0;
}
