#pragma once

// What the screen tests over a content state of their own share: a state holder whose states
// the test writes, records made by hand, and the search fields wired to that holder.
#include "blocs/content/content_bloc.h"
#include "shared/widgets/search_view.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>

namespace contenttest {

class RecordedContentBloc : public ContentBloc {
public:
    void publish(ContentState state) { emitState(std::move(state)); }
};

inline ContentModelPtr record(const QString& id, const QString& title, const QString& category, const QString& added) {
    auto m = std::make_shared<ContentModel>();
    m->id = id;
    m->title = title;
    m->categoryId = category;
    m->added = added;
    return m;
}

inline QList<CategoryModelPtr> categories(std::initializer_list<std::pair<const char*, const char*>> list) {
    QList<CategoryModelPtr> out;
    for (const auto& [id, title] : list) out.append(std::make_shared<CategoryModel>(id, title));
    return out;
}

// While it lives, the search fields without a handler of their own read and write the search
// texts of `content`, as the application root has them do with its state holder.
class ContentSearchFields {
public:
    explicit ContentSearchFields(ContentBloc* content) {
        SearchView::setContentSearch({[content](bool isItemSearch, const QString& text) { content->searchTitle(isItemSearch, text); },
                                      [content](bool isItemSearch) {
                                          return isItemSearch ? content->state().searchTitle : content->state().secondSearchTitle;
                                      }});
    }
    ~ContentSearchFields() { SearchView::setContentSearch({}); }
    ContentSearchFields(const ContentSearchFields&) = delete;
    ContentSearchFields& operator=(const ContentSearchFields&) = delete;
};

}  // namespace contenttest
