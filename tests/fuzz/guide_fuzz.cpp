// The programme guide reader over arbitrary replies, with and without the archive filter.
#include "repositories/content_repository.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const qint64 now = 1749556800;  // 2025-06-10 12:00 UTC
    const ProgramGuide all = ContentRepository::readGuide(json, 3600, now, false);
    const ProgramGuide archive = ContentRepository::readGuide(json, -7200, now, true);
    // The archive list keeps a subset of the entries.
    if (archive.programs.size() > all.programs.size()) std::abort();
    return 0;
}
