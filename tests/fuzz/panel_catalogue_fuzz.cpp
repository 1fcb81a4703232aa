// The panel catalogue reader over arbitrary replies, for every kind of catalogue.
#include "repositories/panel_catalogue_reader.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One reader is kept for all inputs. Each run feeds the same bytes to the category, movie,
    // series and channel readers with fixed marks, then calls release before the next input.
    static PanelCatalogueReader reader;
    const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
    const CatalogueMarks marks = CatalogueMarks::from({QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("3-10")});
    reader.categories(json);
    reader.contents(json, ContentsType::movie, marks);
    reader.contents(json, ContentsType::series, marks);
    reader.channels(json, marks);
    reader.release();
    return 0;
}
