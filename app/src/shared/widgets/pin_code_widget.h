#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class LockInputWidget;
class NormalBtn;
class StyledLabel;

// The parental PIN prompt, the content of UtilRepository::showLockAlert's dialog. The PIN is
// checked on Enter in the field and on OK only. The right PIN closes the dialog and then runs
// onSuccess (once); a wrong one empties the field, gives it the focus again and shows the
// error line, as often as the user tries. CANCEL, Escape and a press outside close it without running onSuccess.
class PinCodeWidget : public QWidget {
    Q_OBJECT
public:
    // The expected PIN is read here, once: a PIN change while the prompt is open does not
    // apply to it.
    explicit PinCodeWidget(std::function<void()> onSuccess, QWidget* parent = nullptr);

    void checkPin();

    bool isWrong() const { return wrong_; }
    LockInputWidget* input() const { return input_; }
    StyledLabel* errorLine() const { return error_; }
    NormalBtn* okButton() const { return ok_; }
    NormalBtn* cancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void report();

    std::function<void()> onSuccess_;
    QString expected_;
    bool wrong_ = false;
    bool succeeded_ = false;
    LockInputWidget* input_;
    StyledLabel* error_;
    NormalBtn* ok_;
    NormalBtn* cancel_;
};
