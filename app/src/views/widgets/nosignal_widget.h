#pragma once

#include <QWidget>

class AssetPicture;

// The no-signal picture, stretched over the whole video area.
class NosignalWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kPicture = "assets/images/no_signal.svg";

    explicit NosignalWidget(QWidget* parent = nullptr);

    AssetPicture* picture() const { return picture_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    AssetPicture* picture_;
};
