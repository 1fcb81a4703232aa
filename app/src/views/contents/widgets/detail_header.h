#pragma once

#include "platform/ui/image_fit.h"
#include "views/contents/content_detail_texts.h"

#include <QWidget>

class AssetPicture;
class ElidedTitle;
class NetworkImage;
class QHBoxLayout;
class QLabel;
class StyledLabel;

// The upper part of both detail pages: the poster (250 x 350, rounded, with the content
// placeholder while it loads or fails) and beside it the title with the favourite heart, the
// information line (year, duration, languages, codec and rating chips, each only when it has a
// text), the plot cut after six lines, the genre, and the row of the page's buttons.
class DetailHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPosterWidth = 250;
    static constexpr int kPosterHeight = 350;

    struct Params {
        ImageFit posterFit = ImageFit::cover;
        int posterGap = 30;           // space between the poster and the texts
        bool lightCodecChip = false;  // the codec's chip on a light background like the rating's
    };

    explicit DetailHeader(Params params, QWidget* parent = nullptr);

    NetworkImage* poster() const { return poster_; }
    void setPoster(const QString& url);
    void setTitle(const QString& title);
    void setLiked(bool liked);
    // Shows the texts read from a details reply (the empty ones hide their element).
    void setTexts(const ContentDetailTexts& texts);
    // The page puts its buttons here, 10 apart.
    QHBoxLayout* buttonRow() const { return buttons_; }

    // What the page shows now, for tests and screenshots.
    QString title() const;
    bool showsHeart() const;
    // The information line's visible texts in order ("2023", ".", "2hr 0min", ...).
    QStringList infoTexts() const;
    QString plot() const;
    QString genre() const;

private:
    void relabel();

    NetworkImage* poster_;
    ElidedTitle* title_;
    AssetPicture* heart_;
    QWidget* info_;
    StyledLabel* year_;
    StyledLabel* yearDot_;
    AssetPicture* timer_;
    StyledLabel* duration_;
    StyledLabel* durationDot_;
    StyledLabel* languages_;
    StyledLabel* codec_;
    StyledLabel* rating_;
    ElidedTitle* plot_;
    QWidget* genreRow_;
    StyledLabel* genre_;
    QHBoxLayout* buttons_;
    QString languageCount_;
};
