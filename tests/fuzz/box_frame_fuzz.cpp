// The box frame reader over arbitrary files: a box file may be damaged in any way.
#include "platform/store/box_frame_reader.h"

#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = ::memfd_create("qvbox-fuzz", MFD_CLOEXEC);
    if (fd < 0) return 0;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n <= 0) break;
        written += size_t(n);
    }
    // A small large-value size, so that the in-file path of big values is reached too.
    BoxFrameReader reader(fd, qint64(written), 64);
    qint64 lastEnd = 0;
    const BoxFrameReader::Result result = reader.readAll([&](BoxFrameReader::Frame&& frame) {
        // Frames follow each other without gaps, and each lies inside the file.
        if (frame.offset != lastEnd || frame.length < 8 || frame.offset + frame.length > qint64(written)) std::abort();
        if (frame.hasValue && qint64(frame.valueAt) + frame.valueSize > frame.length) std::abort();
        lastEnd = frame.offset + frame.length;
    });
    if (!result.failed && result.validEnd != lastEnd) std::abort();
    if (result.validEnd > qint64(written)) std::abort();
    ::close(fd);
    return 0;
}
