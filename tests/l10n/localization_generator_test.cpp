/*
 * Runs the Python table generator in a subprocess over JSON tables written to a temporary folder,
 * then checks its exit code, its stderr and the C++ files it writes. generate writes the input
 * files and starts python3 with --source and --output, waiting up to 30 seconds. It records the
 * outcome in a RunResult whose temporary output folder keeps the generated files for inspection.
 * Invalid inputs must fail with a given error fragment, and a valid regional table must become a
 * subclass that overrides only its own keys.
 */
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// exitCode stays -1 unless the process finishes in time. The output folder belongs to the result,
// so the generated files outlive generate and are deleted with the RunResult.
struct RunResult {
    int exitCode = -1;
    QString errors;
    QTemporaryDir out;
};

// Runs the build's table generator over `files` (name -> content) in a fresh folder.
void generate(const std::map<QString, QByteArray>& files, RunResult& result) {
    QTemporaryDir source;
    // A failed ASSERT in this void helper returns only from the helper, leaving exitCode at -1 for
    // the caller to see.
    ASSERT_TRUE(source.isValid() && result.out.isValid());
    for (const auto& [name, content] : files) {
        QFile f(source.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QProcess python;
    python.start(QStringLiteral("python3"), {qvtest::sourceDir() + QStringLiteral("/gen/l10n/generate_localizations.py"),
                                             QStringLiteral("--source"), source.path(), QStringLiteral("--output"),
                                             result.out.path()});
    // The wait is 30000 ms. On timeout the ASSERT returns here and the result keeps its -1 exit
    // code.
    ASSERT_TRUE(python.waitForFinished(30000));
    result.exitCode = python.exitCode();
    result.errors = QString::fromUtf8(python.readAllStandardError());
}

QString readText(const QString& path) { return QString::fromUtf8(qvtest::readFile(path)); }

// The minimal English template has two keys, so one missing or extra key per case is easy to spot.
const QByteArray kEnglish = R"({"delete": "Delete", "yes": "Yes"})";

}  // namespace

TEST(LocalizationGenerator, RejectsTablesThatWouldGiveWrongOrMissingTexts) {
    struct Case {
        const char* what;
        std::map<QString, QByteArray> files;
        const char* error;
    };
    const Case cases[] = {
        {"no English template", {{"de.json", R"({"yes": "Ja"})"}}, "en.json is missing"},
        {"missing key", {{"en.json", kEnglish}, {"de.json", R"({"yes": "Ja"})"}}, "de.json lacks delete"},
        {"unknown key", {{"en.json", kEnglish}, {"de.json", R"({"delete": "L", "yes": "Ja", "yse": "Ja"})"}}, "unknown keys yse"},
        {"duplicate key", {{"en.json", kEnglish}, {"de.json", R"({"delete": "L", "yes": "Ja", "yes": "Jo"})"}}, "appears twice"},
        {"text that is a number", {{"en.json", R"({"yes": 1})"}}, "is not a text"},
        {"region without its language", {{"en.json", kEnglish}, {"pt_br.json", R"({"yes": "Sim"})"}}, "no pt.json"},
        {"not UTF-8", {{"en.json", "{\"yes\": \"Y\xE9s\"}"}}, "not UTF-8"},
        {"odd file name", {{"en.json", kEnglish}, {"German.json", kEnglish}}, "German.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunResult r;
        generate(c.files, r);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.errors.contains(QString::fromUtf8(c.error))) << r.errors.toStdString();
    }
}

TEST(LocalizationGenerator, RegionalTableOverridesOnlyItsOwnKeys) {
    RunResult r;
    generate({{"en.json", kEnglish},
              {"pt.json", R"({"delete": "Eliminar", "yes": "Sim \"já\""})"},
              {"pt_br.json", R"({"delete": "Excluir"})"}},
             r);
    ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
    const QString brHeader = readText(r.out.filePath(QStringLiteral("app_localizations_pt_br.h")));
    // A regional file yields a class derived from its language's class.
    EXPECT_TRUE(brHeader.contains(QStringLiteral("class AppLocalizationsPtBr : public AppLocalizationsPt")));
    EXPECT_TRUE(brHeader.contains(QStringLiteral("delete_() const override")));
    // pt_br.json defines only delete, so the header must not declare yes() and the Portuguese text
    // is inherited.
    EXPECT_FALSE(brHeader.contains(QStringLiteral("yes()"))) << "a key without a Brazilian text must fall back";
    const QString ptSource = readText(r.out.filePath(QStringLiteral("app_localizations_pt.cpp")));
    EXPECT_TRUE(ptSource.contains(QStringLiteral(R"(u"Sim \"j\u00E1\"")"))) << ptSource.toStdString();
}
