#pragma once

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;

// A list with a height of its own inside a scrolling page (the series page's episode grid),
// scrolled with the page as one column: the wheel anywhere on the page moves the page down to
// its end first and then the list on to its end, and back up the list to its top first and
// then the page. The list shows no scroll bar of its own; the page's is the only one.
//
//   new ChainedScroll(pageScrollArea, episodeGrid);  // owned by the page
class ChainedScroll : public QObject {
    Q_OBJECT
public:
    ChainedScroll(QAbstractScrollArea* page, QAbstractScrollArea* inner);

    struct Offsets {
        int page = 0;
        int inner = 0;
        bool operator==(const Offsets&) const = default;
    };
    // Where the page and the list stand after a movement of `delta` pixels (down when
    // positive), each within 0 and its `most`.
    static Offsets moved(Offsets now, Offsets most, int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QAbstractScrollArea> page_;
    QPointer<QAbstractScrollArea> inner_;
};
