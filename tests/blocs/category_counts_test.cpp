// Category counts of lists whose ids are not the shared strings the readers give: ids made one
// by one, a shared id beside copies made apart, null and empty ids, more categories than the
// count starts with room for. Each count is what a scan of the list gives.
#include "category_count_check.h"

#include "blocs/content/category_counts.h"

#include <gtest/gtest.h>

namespace {

ContentModelPtr movie(const QString& categoryId, bool watched = false) {
    auto m = std::make_shared<ContentModel>();
    m->categoryId = categoryId;
    m->watched = watched;
    return m;
}

TEST(CategoryCounts, EveryIdCountsWhatAScanFindsWhereverItsTextLies) {
    struct Case {
        const char* name;
        QList<ContentModelPtr> items;
        QStringList ids;  // asked for besides the items' own
    };
    std::vector<Case> cases;
    {
        Case c{"ids made one by one", {}, {"none"}};
        for (int i = 0; i < 600; ++i) c.items.append(movie(QString::number(i % 7 * 11), i % 3 == 0));
        cases.push_back(c);
    }
    {
        Case c{"one shared id and copies made apart", {}, {}};
        const QString shared = QStringLiteral("12");
        for (int i = 0; i < 50; ++i) c.items.append(movie(i % 2 ? shared : QString::fromLatin1("12"), i % 5 == 0));
        c.items.append(movie(QStringLiteral("120").left(2)));
        cases.push_back(c);
    }
    {
        Case c{"null and empty ids", {movie(QString()), movie(QStringLiteral("")), movie(QString()), movie("4")}, {""}};
        cases.push_back(c);
    }
    {
        // Shared per category, as readers make them, in far more categories than the first table holds.
        Case c{"five thousand categories", {}, {"5000"}};
        QStringList shared;
        for (int i = 0; i < 5000; ++i) shared.append(QString::number(i));
        for (int i = 0; i < 20000; ++i) c.items.append(movie(shared[(i * 7919) % 5000], i % 4 == 0));
        c.items.append(nullptr);
        cases.push_back(c);
    }
    const auto any = [](const ContentModel&) { return true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<ContentModelPtr> present;
        for (const ContentModelPtr& m : c.items)
            if (m) present.append(m);
        const CategoryCounts counts = CategoryCounts::of(c.items);
        QStringList ids = c.ids + QStringList{"all", "recent", "favorites", "continue-watching"};
        for (const ContentModelPtr& m : present) ids.append(m->categoryId);
        for (const QString& id : ids) {
            EXPECT_EQ(counts.count(id), countByScanning(present, id, any)) << id.toStdString();
            if (id != u"all" && id != u"recent" && id != u"favorites" && id != u"continue-watching") {
                EXPECT_EQ(counts.holds(id), countByScanning(present, id, any) > 0) << id.toStdString();
            }
        }
    }
}

}  // namespace
