#pragma once

#include "models/enums.h"
#include "platform/ui/page_handle.h"
#include "shared/extensions/after_layout_mixin.h"

#include <QList>
#include <QString>
#include <QWidget>

class AppVersionWidget;
class FocusList;
class HeaderView;
class IconBtn;
class QHBoxLayout;
class QWidget;

// The settings screen of the home screen's content area: twelve entries in two columns and
// the version line. Each entry opens one settings page in a dialog, or starts the update. The
// screen keeps no setting itself: every page reads and stores its own values.
//
// The pointer selects the entry under it and leaving it selects none; Down and Up walk the
// entries in number order, Left and Right the two columns side by side, Tab goes to the next
// entry and Enter opens the focused one. A key while no entry has the focus selects and
// focuses the first. Repeated keys are ignored; Escape is left to the home screen.
class SettingScreen : public QWidget, private AfterLayoutMixin {
    Q_OBJECT
public:
    static constexpr int kEntryCount = 12;
    static constexpr int kFocusDelayMs = 50;

    enum Entry {
        entryParentControl, entrySorting, entryHideLive, entryHideMovie, entryHideSeries, entryClearHistory,
        entryAutomatic, entryChangeLanguage, entryLiveStreamFormat, entrySubtitleSettings, entryTimeFormat,
        entryUpdateNow
    };

    explicit SettingScreen(QWidget* parent = nullptr);

    static QString labelOf(int entry);
    static QString pictureOf(int entry, bool hasUpdate);

    int selectedEntry() const;
    FocusList* focusList() const { return focus_; }
    IconBtn* entry(int index) const { return entries_.value(index); }
    HeaderView* header() const { return header_; }
    AppVersionWidget* versionLine() const { return version_; }
    QWidget* entryBlock() const { return block_; }
    // The dialog the last entry opened.
    PageHandle lastDialog() const { return lastDialog_; }

    // Runs the entry's action; nothing for an index outside the entries.
    void onClick(int index);
    // Selects an entry (-1: none, the entry gives up the focus) and focuses it 50 ms later.
    void changeFocus(int index);

    void updateNow();
    void setTimeFormat();
    void setSubtitle();
    void setLiveStream();
    void selectLanguage();
    void setUpdatePeriod();
    void clearHistory();
    void hideCatgegories(ContentsType kind);
    void setLiveSort();
    void changePassword();

protected:
    void afterFirstLayout() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The entry a key moves to from `from`; -1 for no move.
    int move(int from, int key) const;
    void redraw();
    void retranslate();
    PageHandle openPage(QWidget* content, const QString& title, int height, int width, bool headline);

    QList<IconBtn*> entries_;
    FocusList* focus_ = nullptr;
    HeaderView* header_;
    QWidget* block_;
    QHBoxLayout* columns_;
    AppVersionWidget* version_;
    PageHandle lastDialog_;
};
