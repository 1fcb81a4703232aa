/*
 * Tests ImageLoader, the process-wide instance that fetches pictures over HTTP, decodes them at a
 * requested size and keeps them both in memory and in a disk cache. It also tests NetworkImage, a
 * widget that asks the loader for pictures at its own size. Before each test the fixture points
 * the instance at a fresh temporary cache directory, empties its memory and resets the deadline,
 * because state otherwise carries over between tests. Each request is tied to a QObject context,
 * and destroying every context waiting for an address stops that download. Checks read the
 * loader's counters, the server's hits, and the disk cache through a separate QNetworkDiskCache on
 * the same directory.
 */
#include "platform/net/image_loader.h"
#include "platform/net/network_image.h"
#include "shared/widgets/default_image_widget.h"

#include "support/loopback_server.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QNetworkDiskCache>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Encodes a red picture as PNG. With noise, every pixel gets random colour bits so the PNG barely
// compresses, which brings the 1500 x 1500 case close to its raw 6,750,000 bytes.
QByteArray pngBytes(QSize size, bool noise = false) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    if (noise) {
        auto* random = QRandomGenerator::global();
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            // The top byte 0xFF keeps each pixel opaque; only the low 24 colour bits are random.
            for (int x = 0; x < image.width(); ++x) line[x] = 0xFF000000u | (random->generate() & 0xFFFFFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// With QV_GRAB_DIR set, the widget as drawn is saved there for a person to look at.
void grab(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("QV_GRAB_DIR");
    // Does nothing when the variable is unset or empty.
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Sums the sizes of all files under the folder, including hidden files and subfolders, to measure
// what the disk cache holds.
qint64 folderBytes(const QString& folder) {
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) total += it.nextFileInfo().size();
    return total;
}

// Sets only the body and the image/png content type; every other reply field keeps its default.
LoopbackServer::Reply picture(QByteArray body) {
    LoopbackServer::Reply reply;
    reply.body = std::move(body);
    reply.contentType = "image/png";
    return reply;
}

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(cache.isValid());
        // The loader is shared across the process, so each test gives it its own temporary cache
        // and empties its memory before anything loads.
        loader().setCacheDirectory(cache.path());
        loader().clearMemory();
        loader().setDeadline(ImageLoader::kDefaultDeadline);
    }
    // Restores the default deadline, since one test shortens it.
    void TearDown() override { loader().setDeadline(ImageLoader::kDefaultDeadline); }
    static ImageLoader& loader() { return ImageLoader::instance(); }
    QString url(const QString& path) const { return server.url(path).toString(); }

    // Loads and waits for the answer; nothing when none came within `timeoutMs` (decoding a
    // 5,500 x 5,500 file takes seconds on a loaded machine).
    std::optional<QImage> load(const QString& address, QSize size = {}, int timeoutMs = 60000) {
        std::optional<QImage> got;
        QObject context;
        // context is local, so once this function returns nothing waits any longer on this call.
        loader().load(address, size, &context, [&](const QImage& image) { got = image; });
        qvtest::waitUntil([&] { return got.has_value(); }, timeoutMs);
        return got;
    }
    bool stored(const QString& address) {
        QNetworkDiskCache disk;
        disk.setCacheDirectory(cache.path());
        // A separate cache on the same folder shows what was written to disk. data() gives null
        // for an address that was not stored, and otherwise the unique_ptr frees the device.
        std::unique_ptr<QIODevice> data(disk.data(QUrl(address)));
        return data != nullptr;
    }

    QTemporaryDir cache;
    LoopbackServer server;
};

}  // namespace

TEST_F(ImageLoaderTest, APictureOverTheByteLimitOrTheDeadlineFailsAndIsNotStored) {
    const QByteArray tooBig = pngBytes({1500, 1500}, true);  // a real picture of about 6.5 MB
    // Guards the premise that the noisy picture really exceeds the byte limit.
    ASSERT_GT(tooBig.size(), ImageLoader::kMaxPictureBytes);
    LoopbackServer::Reply tooBigChunked = picture(tooBig);
    tooBigChunked.chunked = true;
    LoopbackServer::Reply declaredHuge = picture(pngBytes({40, 30}));
    // Declares 524,288,000 bytes for a 40 x 30 picture, so only the header exceeds the limit.
    declaredHuge.declaredLength = 500ll * 1024 * 1024;
    const QByteArray small = pngBytes({40, 30});

    struct Case {
        const char* path;
        LoopbackServer::Reply reply;
    };
    const Case cases[] = {
        {"/endless-chunked.png", LoopbackServer::Reply::endlessBody(true, small)},
        {"/endless.png", LoopbackServer::Reply::endlessBody(false, small)},
        {"/too-big.png", picture(tooBig)},
        {"/too-big-chunked.png", tooBigChunked},
        {"/declared-huge.png", declaredHuge},
        // 2 bytes every 100 ms: whole after several seconds, long after the deadline.
        {"/dripping.png", LoopbackServer::Reply::drip(small, 2, 100)},
    };
    // The deadline is 1.5 s for all cases while load waits up to 20 s, so every case must end with
    // an answer.
    loader().setDeadline(1500ms);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.route("GET", c.path, c.reply);
        const std::optional<QImage> got = load(url(QString::fromLatin1(c.path)), {}, 20000);
        ASSERT_TRUE(got.has_value()) << "no answer";
        // Each failure answers with a null image rather than no answer, is not stored, and leaves
        // no download running.
        EXPECT_TRUE(got->isNull());
        EXPECT_FALSE(stored(url(QString::fromLatin1(c.path))));
        EXPECT_EQ(loader().activeDownloads(), 0);
    }
    // The cache folder holds less than one picture's limit, so no refused bytes were kept on disk.
    EXPECT_LT(folderBytes(cache.path()), ImageLoader::kMaxPictureBytes);

    // Within the bounds the same server's picture arrives and is kept.
    server.route("GET", "/fine.png", picture(small));
    const std::optional<QImage> fine = load(url(QStringLiteral("/fine.png")));
    ASSERT_TRUE(fine.has_value());
    EXPECT_EQ(fine->size(), QSize(40, 30));
    EXPECT_TRUE(stored(url(QStringLiteral("/fine.png"))));
}

TEST_F(ImageLoaderTest, ADownloadStopsWhenNoWaiterWantsItAnyMore) {
    // Ten bytes every 100 ms keep the download in flight while waiters come and go.
    server.route("GET", "/slow.png", LoopbackServer::Reply::drip(pngBytes({40, 30}), 10, 100, true));
    const QString address = url(QStringLiteral("/slow.png"));
    int answers = 0;
    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    loader().load(address, {200, 300}, first.get(), [&](const QImage&) { ++answers; });
    // A second waiter at a different size joins the same download, as the single hit below shows.
    loader().load(address, {100, 150}, second.get(), [&](const QImage&) { ++answers; });
    ASSERT_TRUE(qvtest::waitUntil([&] { return server.hits("/slow.png").size() == 1; }));
    EXPECT_EQ(loader().activeDownloads(), 1);

    first.reset();
    qvtest::spin(200);
    EXPECT_EQ(loader().activeDownloads(), 1) << "the second waiter still wants it";
    second.reset();
    // Checked without spinning, because the last waiter's destruction stops the download at once.
    EXPECT_EQ(loader().activeDownloads(), 0);
    qvtest::spin(200);
    // Neither of the destroyed contexts received an answer.
    EXPECT_EQ(answers, 0);

    // Asked for again, it is fetched again.
    auto third = std::make_unique<QObject>();
    // This overload takes no size.
    loader().load(address, third.get(), [&](const QImage&) { ++answers; });
    ASSERT_TRUE(qvtest::waitUntil([&] { return server.hits("/slow.png").size() == 2; }));
    third.reset();
    EXPECT_EQ(loader().activeDownloads(), 0);
}

TEST_F(ImageLoaderTest, PicturesAreDecodedAtTheDrawnSizeAndKeptScaledInMemory) {
    server.route("GET", "/poster.png",
                 picture(qvtest::readFile(qvtest::fixturePath(QStringLiteral("pictures/poster_5500.png")))));
    const QString address = url(QStringLiteral("/poster.png"));
    const QSize tile(200, 300);

    // The fixture is 5,500 pixels square, so for a 200 x 300 tile it is decoded at the tile's
    // larger side, 300 x 300, which covers the tile.
    const std::optional<QImage> scaled = load(address, tile);
    ASSERT_TRUE(scaled.has_value());
    // Counted after the first load so the next load can be shown to add no fetch.
    const int fetches = loader().networkFetches();
    EXPECT_EQ(scaled->size(), QSize(300, 300));
    EXPECT_EQ(loader().cached(address, tile).size(), QSize(300, 300));
    EXPECT_TRUE(loader().cached(address).isNull()) << "only the scaled picture is in memory";

    // Another size comes from the stored file, not the server; the file's own size is capped.
    const std::optional<QImage> own = load(address);
    ASSERT_TRUE(own.has_value());
    // With no size asked for, the decode is capped at 2880 pixels a side instead of 5,500.
    EXPECT_EQ(own->size(), QSize(2880, 2880));
    EXPECT_EQ(server.hits("/poster.png").size(), 1);
    EXPECT_EQ(loader().networkFetches(), fetches);

    // Two sizes asked for together share one download.
    loader().clearMemory();
    server.route("GET", "/other.png",
                 picture(qvtest::readFile(qvtest::fixturePath(QStringLiteral("pictures/poster_5500.png")))));
    std::optional<QImage> a, b;
    QObject context;
    loader().load(url(QStringLiteral("/other.png")), tile, &context, [&](const QImage& i) { a = i; });
    loader().load(url(QStringLiteral("/other.png")), QSize(50, 50), &context, [&](const QImage& i) { b = i; });
    ASSERT_TRUE(qvtest::waitUntil([&] { return a && b; }, 60000));
    EXPECT_EQ(a->size(), QSize(300, 300));
    // From the square source, 50 x 50 is already the larger side of the requested size.
    EXPECT_EQ(b->size(), QSize(50, 50));
    EXPECT_EQ(server.hits("/other.png").size(), 1);
}

TEST_F(ImageLoaderTest, ANetworkImageAsksAtItsSizeAndGivesUpAReplacedAddress) {
    server.route("GET", "/poster.png",
                 picture(qvtest::readFile(qvtest::fixturePath(QStringLiteral("pictures/poster_5500.png")))));
    server.route("GET", "/slow.png", LoopbackServer::Reply::drip(pngBytes({40, 30}), 10, 100, true));
    // The size it gets in the same turn (its layout) is the size asked for.
    NetworkImage image;
    image.setUrl(url(QStringLiteral("/poster.png")));
    image.resize(100, 150);
    image.show();
    ASSERT_TRUE(qvtest::waitUntil([&] { return image.state() == NetworkImage::State::loaded; }, 60000));
    // 150 x 150 comes from the square source covering 100 x 150.
    EXPECT_EQ(image.image().size(), QSize(150, 150));
    grab(&image, QStringLiteral("network_image_poster_tile"));

    // Grown past what was asked for: asked for again, from the stored file.
    image.resize(400, 400);
    // The width reaching 400 shows a new decode, and the single server hit shows it came from
    // disk.
    ASSERT_TRUE(qvtest::waitUntil([&] { return image.image().width() == 400; }, 60000));
    EXPECT_EQ(server.hits("/poster.png").size(), 1);

    image.setUrl(url(QStringLiteral("/slow.png")));
    ASSERT_TRUE(qvtest::waitUntil([&] { return loader().activeDownloads() == 1; }));
    image.setUrl(url(QStringLiteral("/poster.png")));
    // Replacing the address drops the slow download at once, without waiting for events.
    EXPECT_EQ(loader().activeDownloads(), 0);
    ASSERT_TRUE(qvtest::waitUntil([&] { return image.state() == NetworkImage::State::loaded; }, 60000));
}

TEST_F(ImageLoaderTest, ANetworkSvgThatReferencesALocalFileIsABrokenPicture) {
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("local.png"));
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(local));
    LoopbackServer::Reply reaching;
    reaching.contentType = "image/svg+xml";
    reaching.body = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='40' "
                    "height='30'><image xlink:href='" + local.toUtf8() + "' width='40' height='30'/></svg>";
    server.route("GET", "/reaching.svg", reaching);
    LoopbackServer::Reply alone = reaching;
    alone.body = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'><rect width='40' height='30' "
                 "fill='#0000ff'/></svg>";
    server.route("GET", "/alone.svg", alone);

    const std::optional<QImage> refused = load(url(QStringLiteral("/reaching.svg")));
    ASSERT_TRUE(refused.has_value());
    // Referencing a local file makes the whole picture fail as a null image, and the picture is
    // not stored.
    EXPECT_TRUE(refused->isNull());
    EXPECT_FALSE(stored(url(QStringLiteral("/reaching.svg"))));
    const std::optional<QImage> drawn = load(url(QStringLiteral("/alone.svg")));
    ASSERT_TRUE(drawn.has_value());
    ASSERT_FALSE(drawn->isNull());
    // The centre pixel (20, 15) of the self-contained SVG has the blue of its rect, so SVG as such
    // is drawn.
    EXPECT_EQ(drawn->pixelColor(20, 15).rgb(), QColor(Qt::blue).rgb());

    // On screen it is the broken-picture state.
    NetworkImage image;
    image.resize(80, 60);
    image.setErrorWidget(new DefaultImageWidget(Qt::black, true, "err_image.png"));
    image.setUrl(url(QStringLiteral("/reaching.svg")));
    image.show();
    // The widget reaches its failed state for the same address.
    ASSERT_TRUE(qvtest::waitUntil([&] { return image.state() == NetworkImage::State::failed; }));
    grab(&image, QStringLiteral("network_image_svg_reaching_out"));
}
