#pragma once

#include <QString>

#include <array>
#include <string_view>

// The address schemes a stream may use: what the player opens, and so what a playlist entry
// may point at. Anything else (local files, libmpv's own pseudo-protocols such as av:// or
// memory://) is refused: playlist addresses come from servers, and would otherwise let one
// make the player open files on this machine.
class StreamSchemes {
public:
    // Lower case, without "://".
    static constexpr std::array<std::string_view, 16> kAll{
        "http", "https", "rtmp", "rtmps", "rtmpe", "rtmpt", "rtmpte", "rtmpts",
        "rtsp", "rtsps", "rtp",  "udp",   "srt",   "mms",   "mmsh",   "mmst",
    };
    static constexpr size_t kLongest = 6;

    // `scheme` in lower case.
    static constexpr bool contains(std::string_view scheme) {
        for (std::string_view known : kAll)
            if (known == scheme) return true;
        return false;
    }

    // Whether `address` starts with one of the schemes (in any case) followed by "://".
    static bool isStreamAddress(const QString& address);
};
