#pragma once

#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <optional>

// The short messages of one navigator: a pill above every page and dialog, shown for one
// second each; a message asked for while another is showing waits its turn. Mouse events
// pass through it.
class ToastOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 1000;
    static constexpr int kPadding = 15;

    explicit ToastOverlay(QWidget* host);

    // Margins are fixed now, from the host's current size: (width of host - `width`) / 2 on
    // both sides and `bottomPadding` below (default: half the host height minus 30).
    void enqueue(const QString& text, int width = 300, std::optional<int> bottomPadding = std::nullopt);

    bool isShowing() const { return current_.has_value(); }
    QString currentText() const { return current_ ? current_->text : QString(); }
    // The pill of the message on screen, in host coordinates; empty when none shows.
    QRect toastRect() const;
    int waiting() const { return static_cast<int>(queue_.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Request {
        QString text;
        int sideMargin;
        int bottomMargin;
    };
    void showNext();

    std::deque<Request> queue_;
    std::optional<Request> current_;
    QTimer timer_;
};
