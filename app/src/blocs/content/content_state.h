#pragma once

#include "blocs/content/category_counts.h"
#include "blocs/content/content_sort_keys.h"
#include "models/category_model.h"
#include "models/channel_model.h"
#include "models/content_model.h"
#include "models/enums.h"
#include "models/program_model.h"

#include <QList>
#include <QString>

// The selected playlist's catalogues and what the screens share about them: the two search
// texts, the live screen's category and channel, the catch-up screen's programmes.
//
// A value: every publication is a new state. The records in the lists are shared with the
// screens (their `liked`, `watched` and `progress` change in place), so two states compare
// their lists record by record, by identity.
struct ContentState {
    ContentProcessStatus status = ContentProcessStatus::INIT;
    QList<CategoryModelPtr> movieCategories;
    QList<CategoryModelPtr> seriesCategories;
    QList<CategoryModelPtr> channelCategories;
    QList<ContentModelPtr> movies;
    QList<ContentModelPtr> series;
    QList<ChannelModelPtr> channels;
    // How many items each category of the lists above holds; counted once per published
    // catalogue, the marks again whenever a handler changes them.
    CatalogueCounts counts;
    // The sort orders of `movies` and `series`, worked out once per published catalogue.
    CatalogueSortKeys sortKeys;
    QString searchTitle;        // the item search field
    QString secondSearchTitle;  // the category search field
    int selectedChannelCategoryIndex = -1;
    int selectedChannelIndex = -1;
    QList<ProgramModelPtr> programs;  // the catch-up screen's programme list
    int selectedProgramIndex = -1;

    // This state with another status; the caller then replaces the fields it changes.
    ContentState copyWith(ContentProcessStatus nextStatus) const;

    // `secondSearchTitle`, `programs` and `selectedProgramIndex` do not take part: a change of
    // them alone is not published, which is why the handlers that set them change the status.
    // Neither do `counts` and `sortKeys`: they follow the lists and marks, whose handlers
    // change the status.
    bool operator==(const ContentState& other) const;

    // Clears the live selection where it points past the lists (after a load or a reset), so
    // that no screen reads beyond them.
    void dropStaleSelections();
};
