#pragma once

// A paint device that draws nothing and keeps what was painted on it: every text with the box
// its glyphs take and the clip it was drawn under, and the box of every picture. For checks of
// where a row put its texts and what they read: an elided line and a clipped one can look the
// same in pixels near the box's end.

#include <QFontMetricsF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>
#include <QWidget>

#include <memory>

namespace qvtest {

// What was painted, in the device's coordinates.
struct Painted {
    struct Text {
        QString text;
        QRectF box;   // from the pen position over the text's advance, ascent to descent
        QRectF clip;  // the painter's clip around it; null when it drew unclipped
    };
    QList<Text> texts;
    QList<QRectF> pictures;

    // The texts whose middle lies inside `area`, in the order drawn.
    QList<Text> textsIn(const QRectF& area) const {
        QList<Text> in;
        for (const Text& t : texts)
            if (area.contains(t.box.center())) in.append(t);
        return in;
    }
    // The part of a text that shows: its box within its clip.
    static QRectF shown(const Text& t) { return t.clip.isNull() ? t.box : t.box & t.clip; }
};

class PaintRecorder : public QPaintDevice {
public:
    explicit PaintRecorder(QSize size) : size_(size), engine_(std::make_unique<Engine>(this)) {}
    ~PaintRecorder() override = default;

    Painted painted;

    // What `widget` and its children paint, in the widget's coordinates.
    static Painted record(QWidget* widget) {
        PaintRecorder recorder(widget->size());
        widget->render(&recorder);
        return recorder.painted;
    }

    QPaintEngine* paintEngine() const override { return engine_.get(); }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(PaintRecorder* owner) : QPaintEngine(AllFeatures), owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // The state's transform holds the offset of a child widget that render() paints; the
        // painter's own transforms do not.
        void updateState(const QPaintEngineState& state) override {
            if (state.state() & DirtyTransform) toDevice_ = state.transform();
        }
        Type type() const override { return User; }
        void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { picture(r); }
        void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { picture(r); }
        void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override { picture(r); }
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            const QFontMetricsF metrics(item.font());
            const QRectF logical(p.x(), p.y() - metrics.ascent(), item.width(), metrics.ascent() + metrics.descent());
            Painted::Text text{item.text(), toDevice_.mapRect(logical), QRectF()};
            if (painter()->hasClipping()) text.clip = toDevice_.mapRect(painter()->clipBoundingRect());
            owner_->painted.texts.append(text);
        }

    private:
        void picture(const QRectF& r) { owner_->painted.pictures.append(toDevice_.mapRect(r)); }
        PaintRecorder* owner_;
        QTransform toDevice_;
    };

    QSize size_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace qvtest
