#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// How the store keeps a list of ids in one text: the elements joined with ",". Ids are not
// ours to choose (an M3U category id is a whole group title such as "Movies, Action"), so an
// element's own "%" and "," are written as "%25" and "%2C" and read back.
//
// A text written before ids were escaped reads as it always did as long as it holds no "%":
// plain texts are split on "," and nothing else. A "%" that does not start one of the two
// escapes is kept as it stands.
class IdList {
public:
    // The elements, each escaped, joined with ",". {"a", ""} gives "a,".
    static QString join(const QStringList& ids);
    // Every element, empty ones included, each unescaped: "" gives one empty element, ",7"
    // gives "" and "7".
    static QStringList split(const QString& text);

    static QString escape(const QString& id);
    static QString unescape(QStringView element);
};
