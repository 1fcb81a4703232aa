#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Turns the bytes of a picture from the network into an image of bounded size. Pure and
// thread-safe: ImageLoader runs it on its decoding threads.
class PictureDecoder {
public:
    struct Limits {
        qint64 maxSourcePixels;   // a file declaring more is refused before decoding
        qint64 maxDecodedPixels;  // no image is larger; nor is any full-size decode
        qint64 maxSvgBytes;       // an unpacked .svgz may not grow past this
    };

    // The image for drawing into `drawSize` (device pixels; invalid: the file's own size), or
    // a null image when the bytes are no picture, break a limit or are an SVG that references
    // anything outside itself.
    static QImage decode(const QByteArray& bytes, QSize drawSize, const Limits& limits);

    // The size a picture of `source` pixels is decoded at for `drawSize`: it covers the box
    // with its aspect ratio kept, is never larger than the source and has at most
    // `maxPixels` pixels.
    static QSize decodeSize(QSize source, QSize drawSize, qint64 maxPixels);

    // Whether an SVG document stands alone: every link (href, xlink:href) is a fragment
    // ("#...") or a data address, every url(...) a fragment; and it is well-formed XML.
    static bool isSelfContainedSvg(const QByteArray& svg);
};
