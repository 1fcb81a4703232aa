#pragma once

#include <QString>

#include <optional>

// Reads the output of the Windows command "getmac" (run without arguments).
class GetmacParser {
public:
    // The physical address of the first adapter whose line is not "media disconnected", with
    // "-" turned into ":"; empty when the command failed (exit code not 0) or no line
    // qualifies. Nothing when a line holds an address but no transport column: the output
    // is not what the command writes, and the caller falls back to what it knew.
    static std::optional<QString> parse(const QString& output, int exitCode);
};
