#pragma once

#include "platform/media/media_player.h"
#include "shared/extensions/after_layout_mixin.h"

#include <QList>
#include <QWidget>

#include <functional>

class CheckItem;
class QScrollArea;

// The body of the track dialog: one row per subtitle or audio track, one of them marked, and
// OK / CANCEL. A tap only marks a row; OK closes the dialog and then reports the marked row
// (nothing when none is marked), CANCEL only closes it.
class SetSubtitleWidget : public QWidget, public AfterLayoutMixin {
    Q_OBJECT
public:
    // Scroll time when the marked row starts far down the list.
    static constexpr int kScrollMs = 300;

    SetSubtitleWidget(QList<MediaTrack> tracks, int selectedIndex, std::function<void(int)> onSelect,
                      QWidget* parent = nullptr);

    // "OFF" for "no", "AUTO" for "auto", else the title, the language or "UNKNOWN".
    static QString rowLabel(const MediaTrack& track);

    int markedIndex() const { return marked_; }
    const QList<CheckItem*>& rows() const { return rows_; }
    QScrollArea* list() const { return list_; }
    QWidget* okButton() const { return ok_; }
    QWidget* cancelButton() const { return cancel_; }

    void setSubtitle();
    void cancel();

protected:
    void afterFirstLayout() override;

private:
    void mark(int index);
    void closeDialog();

    QList<MediaTrack> tracks_;
    int marked_;
    std::function<void(int)> onSelect_;
    QList<CheckItem*> rows_;
    QScrollArea* list_ = nullptr;
    QWidget* ok_ = nullptr;
    QWidget* cancel_ = nullptr;
};
