// The M3U parser over arbitrary bytes: a download is outside input. Both ways in (the bytes of
// a download, the text of a stored copy) must give the same playlist.
#include "repositories/m3u_parser.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const M3uParser::Result fromBytes = M3uParser::parseUtf8(bytes);
    // Only valid UTF-8 reaches the stored-text path (the store keeps text).
    if (!bytes.isValidUtf8()) return 0;
    const M3uParser::Result fromText = M3uParser::parse(QString::fromUtf8(bytes));
    if (fromBytes.channels.size() != fromText.channels.size() || fromBytes.movies.size() != fromText.movies.size() ||
        fromBytes.series.size() != fromText.series.size() ||
        fromBytes.channelCategories.size() != fromText.channelCategories.size()) {
        std::fprintf(stderr, "the two parse paths disagree\n");
        std::abort();
    }
    return 0;
}
