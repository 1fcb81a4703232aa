#pragma once

#include <QWidget>

#include <functional>

class NormalBtn;

// The choice of what to do with a playlist: Connect, Edit, Delete. Each button first closes
// the dialog that holds the view and then runs its action.
class PlaylistActionView : public QWidget {
    Q_OBJECT
public:
    PlaylistActionView(std::function<void()> onConnect, std::function<void()> onEdit, std::function<void()> onDelete,
                       QWidget* parent = nullptr);

    NormalBtn* connectButton() const { return connect_; }
    NormalBtn* editButton() const { return edit_; }
    NormalBtn* deleteButton() const { return delete_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    NormalBtn* connect_;
    NormalBtn* edit_;
    NormalBtn* delete_;
};
