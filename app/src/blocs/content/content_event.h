#pragma once

#include "models/enums.h"
#include "models/program_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// Load the selected playlist's catalogues: from the M3U file at `m3uUrl`, or from the panel
// account when it is empty.
struct LoadContents {
    QString m3uUrl;
};

// A search text: the item search field (`isFirst`) or the category search field.
struct SearchContentTitle {
    bool isFirst = true;
    QString title;
};

// Empty a search field; the item field also drops the live selection.
struct ClearContentSearch {
    bool isFirst = true;
};

// Turn the item's membership in the favourite list of its kind over.
struct LikedContent {
    ContentsType type = ContentsType::none;
    QString id;
    bool liked = false;
};

struct WatchedContent {
    ContentsType type = ContentsType::none;
    QString id;
};

// A movie's resume position (0 to 1).
struct AddToContinueMovies {
    QString id;
    double progress = 0.0;
};

struct RemoveFromContinueMovies {
    QString id;
};

// Forget the watch history of one kind (movie, series or channel); favourites stay.
struct ClearLocalContent {
    QPointer<QObject> context;
    ContentsType type = ContentsType::none;
    QStringList list;
    bool flag = true;
};

// The live screen's category (`isCategory`) or channel.
struct SelectChannel {
    bool isCategory = false;
    int index = -1;
};

// The catch-up screen's programme list.
struct UpdatePrograms {
    QList<ProgramModelPtr> programs;
};

struct SelectProgram {
    int index = -1;
};

// Drop the catalogues (the last playlist was deleted).
struct ClearContents {};
