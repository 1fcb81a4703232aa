#pragma once

#include <QWidget>

class AssetPicture;
class FadingCircleSpinner;

// The splash mark: the product logo, 150 px high, over the 70-px spinner, 30 px apart, centred.
class LoadingGifWidget : public QWidget {
    Q_OBJECT
public:
    explicit LoadingGifWidget(QWidget* parent = nullptr);

    AssetPicture* logo() const { return logo_; }
    FadingCircleSpinner* spinner() const { return spinner_; }

private:
    AssetPicture* logo_;
    FadingCircleSpinner* spinner_;
};
