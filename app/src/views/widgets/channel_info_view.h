#pragma once

#include "models/program_model.h"

#include <QWidget>

class NetworkImage;
class ProgrammeLine;
class QLabel;

// The channel block of the player's bottom bar (live channels and catch-up programmes): the
// channel's logo and title, and under them the current programme at the left and the next one
// at the right.
class ChannelInfoView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLogoSize = 50;

    explicit ChannelInfoView(QWidget* parent = nullptr);

    void setChannel(const QString& icon, const QString& title);
    void setProgrammes(const ProgramModelPtr& current, const ProgramModelPtr& next, const QString& videoSize, qint64 now);

    NetworkImage* logo() const { return logo_; }
    QString title() const;
    ProgrammeLine* currentLine() const { return current_; }
    ProgrammeLine* nextLine() const { return next_; }

private:
    NetworkImage* logo_;
    QLabel* title_;
    ProgrammeLine* current_;
    ProgrammeLine* next_;
};
