#pragma once

#include <QStyledItemDelegate>

// Paints a list row the way a check row looks (the label, bold, up to two lines; the check
// picture at the right; the light fill under the pointer and on the selected row), for lists
// too long for one widget per row. The model gives the label as the display role and the
// check and selection as two boolean roles.
class CheckRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CheckRowDelegate(int checkedRole, int selectedRole, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int checkedRole_;
    int selectedRole_;
};
