/*
 * Turns fetched bytes into an image of bounded size. decode sniffs the format from the content,
 * unpacks svgz through gunzip under a byte limit, and refuses SVGs that reference anything outside
 * themselves. It then checks the declared size against the source limit and computes the target
 * with decodeSize. The SVG check walks the XML in selfContained, which recurses through
 * dataAddressIsSafe into SVGs embedded as data addresses, down to a fixed depth. Scaling happens
 * while reading where the reader supports it; otherwise it follows a full decode, which is itself
 * bounded.
 */
#include "platform/net/picture_decoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cmath>

namespace {

// Depth starts at 0 for the outer document, so SVGs nested in data addresses are accepted down to
// depth 3 and one at depth 4 is refused.
constexpr int kMaxNestedSvg = 3;

// 64-bit so that, e.g., 50000 x 50000 (2.5e9) does not overflow int.
qint64 pixels(QSize size) { return qint64(size.width()) * size.height(); }

// Qt's PNG reader scales row by row, but an interlaced PNG is read whole and scaled after.
bool isInterlacedPng(const QByteArray& data) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // Byte 28 needs at least 29 bytes, hence the size test before at(28).
    return data.size() > 28 && data.startsWith(signature) && data.mid(12, 4) == "IHDR" && data.at(28) == 1;
}

// The bytes of a gzip stream, or nothing when they are damaged or would pass `limit`.
QByteArray gunzip(const QByteArray& packed, qint64 limit) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    QByteArray out;
    int status = Z_OK;
    while (status == Z_OK) {
        const qsizetype had = out.size();
        const qsizetype step = 64 * 1024;
        // Output grows by 64 KiB per round and is trimmed back to what inflate wrote.
        out.resize(had + step);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        stream.avail_out = uInt(step);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(had + step - qsizetype(stream.avail_out));
        // Passing the limit ends the loop with an error status, so the result is empty rather than
        // cut short.
        if (out.size() > limit) status = Z_BUF_ERROR;
    }
    inflateEnd(&stream);
    // Only a complete stream counts; truncated input ends with another status and gives an empty
    // array.
    return status == Z_STREAM_END ? out : QByteArray();
}

// Non-const because QBuffer wraps the array by pointer, though the buffer is only read; the format
// comes from the content and is empty when unknown.
QByteArray formatOf(QByteArray& data) {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

// Every url(...) in a style text or attribute points into the document itself.
bool urlsAreFragments(QStringView text) {
    qsizetype at = 0;
    while ((at = text.indexOf(QLatin1String("url("), at, Qt::CaseInsensitive)) >= 0) {
        // The loop below skips blanks and quotes, so url( '#grad') passes, while url(http:...) or
        // a url( at the very end fails.
        at += 4;
        while (at < text.size() && (text[at].isSpace() || text[at] == u'\'' || text[at] == u'"')) ++at;
        if (at >= text.size() || text[at] != u'#') return false;
    }
    return true;
}

bool selfContained(const QByteArray& svg, int depth);

// A data address holds its own bytes; QtSvg draws them with any image reader, so an SVG
// inside one must stand alone as well.
bool dataAddressIsSafe(QStringView address, int depth) {
    const qsizetype comma = address.indexOf(u',');
    if (comma < 0) return false;
    // The part between "data:" and the comma, e.g. image/svg+xml;base64.
    const QStringView head = address.mid(5, comma - 5);
    const QByteArray payload = address.mid(comma + 1).toUtf8();
    QByteArray data = head.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
                          ? QByteArray::fromBase64(payload)
                          : QByteArray::fromPercentEncoding(payload);
    // Sniffed from the decoded bytes, so a mislabelled SVG is still checked.
    const QByteArray format = formatOf(data);
    if (format == "svgz") {
        // Unpacked with a fixed 16 MiB cap; damaged or oversized content is refused.
        data = gunzip(data, 16ll * 1024 * 1024);
        if (data.isEmpty()) return false;
        return selfContained(data, depth + 1);
    }
    if (format == "svg") return selfContained(data, depth + 1);
    return true;
}

bool selfContained(const QByteArray& svg, int depth) {
    if (depth > kMaxNestedSvg) return false;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                    const QStringView value = attribute.value().trimmed();
                    // name() is the local name, so xlink:href matches here as well.
                    if (attribute.name() == QLatin1String("href")) {
                        if (value.startsWith(u'#')) continue;
                        // An href that is neither a fragment nor a data address, such as an http
                        // address or a file path, makes the document not self-contained.
                        if (!value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return false;
                        if (!dataAddressIsSafe(value, depth)) return false;
                        continue;
                    }
                    // Every other attribute, style among them, may hold url(...) only with a
                    // fragment.
                    if (!urlsAreFragments(value)) return false;
                }
                break;
            case QXmlStreamReader::Characters:
                // Text content, which includes the body of a style element, is checked the same
                // way.
                if (!urlsAreFragments(xml.text())) return false;
                break;
            case QXmlStreamReader::ProcessingInstruction:
                // A linked stylesheet would load outside content.
                if (xml.processingInstructionTarget() == QLatin1String("xml-stylesheet")) return false;
                break;
            case QXmlStreamReader::DTD:
                // An entity with a system or public identifier would pull in outside content.
                for (const QXmlStreamEntityDeclaration& entity : xml.entityDeclarations())
                    if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty()) return false;
                break;
            default:
                break;
        }
    }
    // Malformed or truncated XML is refused as well.
    return !xml.hasError();
}

}  // namespace

bool PictureDecoder::isSelfContainedSvg(const QByteArray& svg) { return selfContained(svg, 0); }

QSize PictureDecoder::decodeSize(QSize source, QSize drawSize, qint64 maxPixels) {
    if (source.isEmpty()) return {};
    double width = source.width();
    double height = source.height();
    if (drawSize.isValid() && !drawSize.isEmpty()) {
        // The larger ratio makes the result cover the box: 4000 x 3000 into 400 x 400 gives 0.1333
        // and 533.3 x 400; only cover < 1 scales, so a picture is never enlarged.
        const double cover = std::max(drawSize.width() / width, drawSize.height() / height);
        if (cover < 1) {
            width *= cover;
            height *= cover;
        }
    }
    if (width * height > double(maxPixels)) {
        // Both sides shrink by the same factor, e.g. 10000 x 10000 with 1,000,000 pixels allowed
        // becomes 1000 x 1000; truncation keeps the product within the limit.
        const double shrink = std::sqrt(double(maxPixels) / (width * height));
        width *= shrink;
        height *= shrink;
        return {std::max(1, int(width)), std::max(1, int(height))};
    }
    // Rounds up after subtracting a hair, so floating error such as 400.0000001 still gives 400,
    // while 533.3 becomes 534.
    return {std::max(1, int(std::ceil(width - 1e-6))), std::max(1, int(std::ceil(height - 1e-6)))};
}

QImage PictureDecoder::decode(const QByteArray& bytes, QSize drawSize, const Limits& limits) {
    QByteArray data = bytes;
    QByteArray format = formatOf(data);
    if (format.isEmpty()) return {};
    if (format == "svgz") {
        data = gunzip(bytes, limits.maxSvgBytes);
        if (data.isEmpty()) return {};
        format = "svg";
    }
    if (format == "svg" && !isSelfContainedSvg(data)) return {};

    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize source = reader.size();
    // Only the size the file declares has been read so far; oversized or sizeless files are
    // refused before any decoding.
    if (!source.isValid() || source.isEmpty() || pixels(source) > limits.maxSourcePixels) return {};
    const QSize target = decodeSize(source, drawSize, limits.maxDecodedPixels);
    // Interlaced PNGs are read whole even when a scaled size is set, so they count as not scaling
    // while reading.
    const bool scalesWhileReading =
        reader.supportsOption(QImageIOHandler::ScaledSize) && !(format == "png" && isInterlacedPng(data));
    if (target != source) {
        if (scalesWhileReading) {
            reader.setScaledSize(target);
        } else if (pixels(source) > limits.maxDecodedPixels) {
            return {};
        }
    }
    QImage image = reader.read();
    if (image.isNull()) return {};
    // Covers readers that ignored the scaled size or could not scale, smoothing the result to the
    // exact target.
    if (image.size() != target) image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}
