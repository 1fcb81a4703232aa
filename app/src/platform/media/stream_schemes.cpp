/*
 * Checks for a known stream scheme before "://", lowering the scheme into a fixed buffer and
 * looking it up.
 */
#include "platform/media/stream_schemes.h"

bool StreamSchemes::isStreamAddress(const QString& address) {
    const qsizetype colon = address.indexOf(u':');
    // A colon past kLongest cannot end a known scheme and would overrun the buffer.
    if (colon <= 0 || colon > qsizetype(kLongest) || address.mid(colon + 1, 2) != QLatin1String("//")) return false;
    char scheme[kLongest];
    for (qsizetype i = 0; i < colon; ++i) {
        const char16_t c = address.at(i).unicode();
        if (c >= u'A' && c <= u'Z') scheme[i] = char(c - u'A' + u'a');
        else if (c < 0x80) scheme[i] = char(c);
        else return false;
    }
    return contains(std::string_view(scheme, size_t(colon)));
}
