#pragma once

#include <QCoroTask>
#include <QWidget>

class LockInputWidget;
class NormalBtn;
class QVBoxLayout;

// The parental PIN change form: the current PIN, the new one and its confirmation. OK checks
// them in order and reports the first failure (a toast, red borders, the texts stay); when all
// pass the new PIN goes to the maker's server and is stored only when the server took it. The
// outcome is a toast; the fields are emptied and the form's own dialog closes. CANCEL closes
// it and changes nothing. While the request runs OK does nothing.
class SettingLockWidget : public QWidget {
    Q_OBJECT
public:
    explicit SettingLockWidget(QWidget* parent = nullptr);

    // The OK action.
    QCoro::Task<> changeLockCode();
    bool isSaving() const { return saving_; }

    LockInputWidget* currentField() const { return current_; }
    LockInputWidget* newField() const { return new_; }
    LockInputWidget* confirmField() const { return confirm_; }
    NormalBtn* okButton() const { return ok_; }
    NormalBtn* cancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    LockInputWidget* input(QVBoxLayout* column, const QString& label);

    LockInputWidget* current_;
    LockInputWidget* new_;
    LockInputWidget* confirm_;
    NormalBtn* ok_;
    NormalBtn* cancel_;
    bool saving_ = false;
};
