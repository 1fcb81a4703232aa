#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class TitleBarArea;

// The frame of every full page: the background picture, the cover picture of the selected
// item, the application's own title bar, and the page's content below it.
//
// The cover is a network picture spread over the page's width from the top, darkened towards
// the bottom left and faded out away from the top right, so the page's text stays readable
// over it. A cover that cannot be loaded leaves the background as it is.
class BackgroundWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDefaultBackground = "assets/images/bg_settings.png";

    struct Params {
        QWidget* body = nullptr;  // owned by the frame
        bool showTitleBar = true;
        bool showBackground = true;
        QString coverImage;       // network address; empty: no cover
        QString backgroundImage;  // asset name; empty: the default background
    };

    explicit BackgroundWidget(Params params, QWidget* parent = nullptr);

    QWidget* body() const { return body_; }
    // Null when the page has no title bar.
    TitleBarArea* titleBar() const { return titleBar_; }

    void setCoverImage(const QString& url);
    QString coverImage() const { return coverUrl_; }
    // True once the cover picture arrived and is drawn.
    bool isCoverShown() const { return !coverSource_.isNull(); }

    void setBackgroundImage(const QString& name);
    // The asset drawn as the background (the default one for an empty name).
    QString backgroundImage() const;
    bool showsBackground() const { return showBackground_; }

signals:
    // The cover was drawn, or turned out not to load (`shown` false).
    void coverSettled(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void composeCover();

    QWidget* body_ = nullptr;
    TitleBarArea* titleBar_ = nullptr;
    bool showBackground_ = true;
    QString backgroundName_;
    QPixmap backgroundCache_;
    QString coverUrl_;
    QImage coverSource_;
    QPixmap coverCache_;
    int coverGeneration_ = 0;
};
