#pragma once

#include <QWidget>

#include <functional>

class NormalBtn;

// The content of the no-connection dialog, which the user cannot dismiss: a black layer at
// 87 % over the whole window with the message, the picture and the Reload and Exit buttons.
// Reload closes the dialog, then runs onRetry; Exit ends the program.
class NoConnectView : public QWidget {
    Q_OBJECT
public:
    explicit NoConnectView(std::function<void()> onRetry, QWidget* parent = nullptr);

    NormalBtn* retryButton() const { return retry_; }
    NormalBtn* exitButton() const { return exit_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> onRetry_;
    NormalBtn* retry_;
    NormalBtn* exit_;
};
