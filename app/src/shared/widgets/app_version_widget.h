#pragma once

#include <QString>
#include <QWidget>

class StyledLabel;

// The version line: "<label> : <application version>" in white at 54 %, 20 px above the
// bottom.
class AppVersionWidget : public QWidget {
    Q_OBJECT
public:
    explicit AppVersionWidget(const QString& label, QWidget* parent = nullptr);

    QString text() const;

private:
    StyledLabel* label_;
};
