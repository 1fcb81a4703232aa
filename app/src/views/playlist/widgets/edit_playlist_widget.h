#pragma once

#include "models/play_list_model.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class NormalBtn;
class NormalInputWidget;
class StyledLabel;

// The form of the playlist editor dialog: a name, an address, the message of the last failed
// check, OK and CANCEL. OK checks both fields (nothing is checked while typing) and sends the
// playlist to the maker's API; the outcome is a toast.
//
// After a successful save the dialog closes, unless the demo playlist is the selected one:
// then the application restarts at the splash screen. A failed save keeps the dialog open with
// the fields as typed. While a save runs, OK does nothing: one press is one request.
class EditPlaylistWidget : public QWidget {
    Q_OBJECT
public:
    // Adds a playlist without one.
    explicit EditPlaylistWidget(std::optional<PlayListModel> playlist = std::nullopt, QWidget* parent = nullptr);

    bool isAdding() const { return !playlist_.has_value(); }
    bool isSaving() const { return saving_; }

    // The OK action.
    QCoro::Task<> editPlaylist();

    NormalInputWidget* nameField() const { return name_; }
    NormalInputWidget* addressField() const { return address_; }
    QString message() const { return message_; }
    StyledLabel* messageLine() const { return messageLine_; }
    NormalBtn* okButton() const { return ok_; }
    NormalBtn* cancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<PlayListModel> playlist_;
    QString message_;
    bool saving_ = false;
    NormalInputWidget* name_;
    NormalInputWidget* address_;
    StyledLabel* messageLine_;
    NormalBtn* ok_;
    NormalBtn* cancel_;
};
