#pragma once

#include "models/content_model.h"
#include "repositories/json_reply.h"

#include <QObject>
#include <QPointer>
#include <QString>

// Build the seasons and episodes of `series`: from the panel's series details, or, for an
// M3U playlist, from the lists the parser attached to the series. `context` is the calling
// screen.
struct LoadEpisods {
    QPointer<QObject> context;
    ContentModelPtr series;
    JsonReply details;
};

struct SearchEpisodsTitle {
    QString title;
};

// Back to the initial state (a series detail screen opens or closes).
struct ClearEpisods {};

// `key` is "<series id>-<episode id>". `context` reaches the content state holder, which
// marks the series itself at its first watched episode.
struct WatchedEpisod {
    QPointer<QObject> context;
    QString key;
};

// `key` is "<series id>:<episode id>"; progress 0 to 1.
struct AddToContinueEpisods {
    QString key;
    double progress = 0.0;
};

// The season (`isSeason`) or the episode within the selected season. The cast movies screen
// keeps its selected movie here too, so the index is not checked against the lists.
struct SelectEpisod {
    bool isSeason = false;
    int index = -1;
};
