#pragma once

#include <QString>
#include <QUrl>

// The video site's watch page of a trailer key from a catalogue or a details reply.
class TrailerLink {
public:
    static constexpr const char* kWatchBase = "https://www.youtube.com/";

    // "<base>watch?v=<key>", the key encoded as one query value, so that a key from a server
    // cannot add parameters or point anywhere else. Invalid for an empty key.
    static QUrl watchUrl(const QString& key);
    // Opens it with the system's handler; a failure is ignored.
    static void open(const QString& key);
};
