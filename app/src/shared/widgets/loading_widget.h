#pragma once

#include <QWidget>

class FadingCircleSpinner;

// The loading mark: the fading-circle spinner (colour 0xE0DBF303, 1200 ms a cycle), centred.
class LoadingWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoadingWidget(int spinnerSize = 80, QWidget* parent = nullptr);

    FadingCircleSpinner* spinner() const { return spinner_; }
    QSize sizeHint() const override;

private:
    FadingCircleSpinner* spinner_;
};
