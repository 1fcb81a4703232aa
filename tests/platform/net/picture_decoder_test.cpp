/*
 * Checks PictureDecoder's two entry points: decodeSize, which picks the pixel size to decode a
 * source at for a drawn box, and decode, which turns raw bytes into a QImage, or a null image when
 * it refuses them. The helpers build inputs in memory: a solid-colour PNG, an SVG wrapper with a
 * default 40 x 30 size, a gzip-packed copy of any bytes, and a PNG that is only a signature and
 * one size chunk. Every decode call uses kLimits, so the cap the size cases expect is the same one
 * the decode cases run into. The SVG cases give decode a known-red local file to reach for and
 * check that no drawn result shows it.
 */
#include "platform/net/image_loader.h"
#include "platform/net/picture_decoder.h"

#include "support/test_support.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// ImageLoader's three limits, in the order PictureDecoder::Limits takes them, so each decode runs
// under the same caps as the loader.
const PictureDecoder::Limits kLimits{ImageLoader::kMaxSourcePixels, ImageLoader::kMaxDecodedPixels,
                                     ImageLoader::kMaxPictureBytes};

// Encodes a solid image of the given size as PNG bytes in memory, through a QBuffer over the
// returned array rather than a file.
QByteArray png(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Wraps body in an svg root that declares both the SVG and xlink namespaces, so the xlink:href
// cases parse; size replaces the default 40 x 30 attributes, for example to declare 5000 x 5000.
QByteArray svg(const QByteArray& body, const QByteArray& size = "width=\"40\" height=\"30\"") {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + size + ">" +
           body + "</svg>";
}

QByteArray gzip(const QByteArray& data) {
    z_stream stream{};
    // Adding 16 to MAX_WBITS makes zlib write a gzip wrapper instead of a zlib stream, which is
    // the packed form the packed svg cases hand to decode.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the most bytes this input can compress to, so a single deflate call with
    // Z_FINISH fits in the buffer, and the array is then trimmed to total_out.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A PNG header declaring a size, with no picture data behind it.
QByteArray pngHeader(quint32 width, quint32 height) {
    // ihdr holds the chunk type followed by its data: width and height as big-endian 32-bit
    // values, then five fixed bytes, so the data is 8 + 5 = 13 bytes, the length written before
    // it.
    QByteArray ihdr("IHDR");
    for (quint32 v : {width, height})
        for (int shift : {24, 16, 8, 0}) ihdr.append(char((v >> shift) & 0xFF));
    ihdr.append("\x08\x02\x00\x00\x00", 5);
    QByteArray chunk;
    for (int shift : {24, 16, 8, 0}) chunk.append(char((13u >> shift) & 0xFF));
    chunk += ihdr;
    // The CRC runs over the type and the data together, so the chunk's checksum holds and only the
    // missing picture data is wrong.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), uInt(ihdr.size())));
    for (int shift : {24, 16, 8, 0}) chunk.append(char((crc >> shift) & 0xFF));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk;
}

}  // namespace

// decodeSize gets only sizes and the cap, so these cases test the size choice apart from any
// decoding.
TEST(PictureDecoder, DecodeSizeCoversTheBoxWithinTheSourceAndThePixelCap) {
    struct Case {
        QSize source, draw, expected;
    };
    // Each expected size covers the drawn box at the source's aspect ratio: 1000 x 500 into 200 x
    // 300 needs height 300, a scale of 0.6, giving 600 x 300; 500 x 1000 needs width 200, a scale
    // of 0.4, giving 200 x 400; a 5500 square must reach 300 on both sides, giving 300 x 300.
    const Case cases[] = {
        {{5500, 5500}, {200, 300}, {300, 300}},
        {{1000, 500}, {200, 300}, {600, 300}},
        {{500, 1000}, {200, 300}, {200, 400}},
        {{100, 100}, {200, 300}, {100, 100}},       // never enlarged
        {{10000, 100}, {200, 300}, {10000, 100}},   // a banner keeps its height
        {{1920, 1080}, {}, {1920, 1080}},           // own size
        {{5000, 5000}, {}, {2880, 2880}},           // own size, within the cap
        {{16000, 16000}, {4000, 4000}, {2880, 2880}},
        {{333, 333}, {100, 100}, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height() << " into " << c.draw.width()
                                        << "x" << c.draw.height());
        // The 16000 square drawn at 4000 x 4000 comes out at the same 2880 x 2880 as the 5000
        // square at its own size, so in those rows the cap decides, not the box.
        const QSize got = PictureDecoder::decodeSize(c.source, c.draw, ImageLoader::kMaxDecodedPixels);
        EXPECT_EQ(got, c.expected);
        // Whatever rule picked the size, the result has to fit the decoded-pixel cap.
        EXPECT_LE(qint64(got.width()) * got.height(), ImageLoader::kMaxDecodedPixels);
    }
}

// Runs whole decodes, where the size must both follow decodeSize and stay refusable when a format
// cannot be decoded at a reduced size.
TEST(PictureDecoder, DecodesAtTheDrawnSizeAndRefusesWhatWouldBeDecodedWholeOverTheCap) {
    const QByteArray poster = qvtest::readFile(qvtest::fixturePath(QStringLiteral("pictures/poster_5500.png")));
    const QByteArray interlaced = qvtest::readFile(qvtest::fixturePath(QStringLiteral("pictures/interlaced_3000.png")));
    // A missing fixture would read as empty bytes and decode to a null image, so the test stops
    // here rather than letting that pass as a refusal.
    ASSERT_FALSE(poster.isEmpty());
    ASSERT_FALSE(interlaced.isEmpty());
    struct Case {
        const char* name;
        QByteArray bytes;
        QSize draw;
        QSize expected;  // empty: refused
    };
    // Sizes follow decodeSize: the poster and the 1000 x 1000 PNG into 200 x 300 give 300 x 300,
    // and the 5000 square SVG into 40 x 30 gives 40 x 40. The header-only PNG must be refused on
    // its declared size alone, and plain text because it is no picture.
    const Case cases[] = {
        {"5500 x 5500 poster as a tile", poster, {200, 300}, {300, 300}},
        {"5500 x 5500 poster at its own size", poster, {}, {2880, 2880}},
        {"1000 x 1000 as a tile", png({1000, 1000}, Qt::red), {200, 300}, {300, 300}},
        // Qt reads an interlaced PNG whole before scaling it: 9 million pixels is over the cap.
        {"interlaced 3000 x 3000", interlaced, {200, 300}, {}},
        {"a header declaring 16000 x 16000", pngHeader(16000, 16000), {200, 300}, {}},
        {"svg declaring 5000 x 5000 as a tile", svg("<rect width='10' height='10'/>", "width='5000' height='5000'"), {40, 30}, {40, 40}},
        {"svg declaring 5000 x 5000 at its own size", svg("<rect width='10' height='10'/>", "width='5000' height='5000'"), {}, {2880, 2880}},
        {"packed svg", gzip(svg("<rect width='10' height='10'/>")), {}, {40, 30}},
        {"no picture", QByteArray("not a picture at all"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = PictureDecoder::decode(c.bytes, c.draw, kLimits);
        // A null image is the refusal; the message prints the size decode produced instead.
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(image.isNull()) << image.width() << "x" << image.height();
        } else {
            EXPECT_EQ(image.size(), c.expected);
        }
    }
    // The scaled poster is the poster, not a blank: its middle is the drawn disc.
    const QImage tile = PictureDecoder::decode(poster, {200, 300}, kLimits);
    // Pixel (150, 150) is the centre of the 300 x 300 tile.
    EXPECT_GT(tile.pixelColor(150, 150).red(), 200);
    EXPECT_GT(tile.pixelColor(150, 150).green(), 150);
}

// decode must draw only SVG documents whose references all stay inside them; anything that reaches
// a file, an address or an entity gives a null image.
TEST(PictureDecoder, AnSvgIsDrawnOnlyWhenItReferencesNothingOutsideItself) {
    // The local file sits in a temporary folder that is removed when the test ends.
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("local.png"));
    {
        // The local file is solid red at 40 x 30, the same size as the wrapper's default, so a
        // case that drew it would leave red at the centre pixel (20, 15) checked below.
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(local));
    }
    const QByteArray localPath = local.toUtf8();
    // A data address carrying a small blue PNG: a picture inside the document that references
    // nothing outside it.
    const QByteArray embedded = "data:image/png;base64," + png({4, 4}, Qt::blue).toBase64();
    // nestedBad is an SVG data address that itself points at the local file, so the check has to
    // look inside nested documents; nestedGood draws only a green rect.
    const QByteArray nestedBad =
        "data:image/svg+xml;base64," + svg("<image xlink:href='" + localPath + "' width='40' height='30'/>").toBase64();
    const QByteArray nestedGood = "data:image/svg+xml;base64," + svg("<rect width='40' height='30' fill='green'/>").toBase64();
    struct Case {
        const char* name;
        QByteArray document;
        bool drawn;
    };
    // Every way out of the document is refused in turn, including a packed one and a DOCTYPE
    // entity; only shapes, fragment links within the document and data addresses that stand alone
    // may draw.
    const Case cases[] = {
        {"absolute path", svg("<image xlink:href='" + localPath + "' width='40' height='30'/>"), false},
        {"file address", svg("<image xlink:href='file://" + localPath + "' width='40' height='30'/>"), false},
        {"relative path", svg("<image xlink:href='local.png' width='40' height='30'/>"), false},
        {"plain href", svg("<image href='" + localPath + "' width='40' height='30'/>"), false},
        {"network address", svg("<image xlink:href='http://127.0.0.1:1/x.png' width='40' height='30'/>"), false},
        {"style url", svg("<rect width='40' height='30' style='fill:url(" + localPath + ")'/>"), false},
        {"stylesheet url", svg("<style>rect { fill: url('other.svg#g') }</style><rect width='40' height='30'/>"), false},
        {"svg inside a data address", svg("<image xlink:href='" + nestedBad + "' width='40' height='30'/>"), false},
        {"external entity", "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY e SYSTEM '" + localPath + "'>]>" +
                                svg("<text>&e;</text>"), false},
        {"packed with a local reference", gzip(svg("<image xlink:href='" + localPath + "' width='40' height='30'/>")), false},
        {"not well-formed", svg("<rect width='40' height='30'>"), false},
        {"plain shapes", svg("<rect width='40' height='30' fill='green'/>"), true},
        {"fragment links", svg("<defs><linearGradient id='g'><stop offset='0' stop-color='green'/></linearGradient>"
                               "<rect id='r' width='40' height='30' fill='url(#g)'/></defs><use xlink:href='#r'/>"), true},
        {"embedded picture", svg("<image xlink:href='" + embedded + "' width='40' height='30'/>"), true},
        {"embedded svg that stands alone", svg("<image xlink:href='" + nestedGood + "' width='40' height='30'/>"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty draw size decodes each document at its own 40 x 30.
        const QImage image = PictureDecoder::decode(c.document, {}, kLimits);
        // Drawn means a non-null image; refused means null.
        EXPECT_EQ(!image.isNull(), c.drawn);
        if (!image.isNull()) {
            // Even a document allowed to draw must not show the local file's red at its centre.
            EXPECT_NE(image.pixelColor(20, 15).rgb(), QColor(Qt::red).rgb()) << "drew the local file";
        }
    }
}
