#!/usr/bin/env python3
"""Turns the per-language text tables (<code>.json) into the typed C++ table AppLocalizations.

en.json is the template: its keys, in its order, become the getters. Every other language must
give exactly those keys. A regional table (pt_br.json) may give only the keys where the region
differs; its class derives from the language's class and overrides just those.

Usage: generate_localizations.py --source <dir with *.json> --output <dir>
Writes app_localizations.h/.cpp and app_localizations_<code>.h/.cpp for every table, and only
rewrites files whose content changed, so an edit to one table rebuilds one file.
"""

import argparse
import json
import pathlib
import re
import sys

TEMPLATE = "en"

# Getter names are the keys; a key that is a C++ keyword gets a trailing underscore.
CPP_KEYWORDS = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break",
    "case", "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept",
    "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
    "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast",
    "else", "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto",
    "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq",
    "nullptr", "operator", "or", "or_eq", "private", "protected", "public", "register",
    "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local",
    "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using",
    "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
    # Qt's keyword macros would expand inside the class.
    "signals", "slots", "emit", "foreach", "forever",
}

KEY_PATTERN = re.compile(r"^[a-z][a-z0-9_]*$")
CODE_PATTERN = re.compile(r"^([a-z]{2,3})(?:_([a-z]{2}))?$")


class TableError(Exception):
    pass


def getter_name(key):
    return key + "_" if key in CPP_KEYWORDS else key


def class_suffix(code):
    # "pt_br" -> "PtBr"
    return "".join(part[:1].upper() + part[1:] for part in code.split("_"))


def locale_name(code):
    # "pt_br" -> "pt_BR"
    lang, _, region = code.partition("_")
    return lang + ("_" + region.upper() if region else "")


def reject_duplicates(pairs):
    seen = {}
    for key, value in pairs:
        if key in seen:
            raise TableError(f"key '{key}' appears twice")
        seen[key] = value
    return seen


def read_table(path):
    try:
        text = path.read_bytes().decode("utf-8")
    except UnicodeDecodeError as e:
        raise TableError(f"{path.name}: not UTF-8 ({e})")
    try:
        table = json.loads(text, object_pairs_hook=reject_duplicates)
    except (json.JSONDecodeError, TableError) as e:
        raise TableError(f"{path.name}: {e}")
    if not isinstance(table, dict):
        raise TableError(f"{path.name}: the top level must be one object of key to text")
    for key, value in table.items():
        if not isinstance(value, str):
            raise TableError(f"{path.name}: the value of '{key}' is not a text")
    return table


def cpp_literal(text):
    """A u"" literal that survives any source character set: ASCII stays, the rest is escaped."""
    out = []
    for ch in text:
        cp = ord(ch)
        if ch == '"' or ch == "\\":
            out.append("\\" + ch)
        elif cp < 0x20 or cp == 0x7F:
            out.append("\\%03o" % cp)
        elif cp < 0x7F:
            out.append(ch)
        elif cp <= 0xFFFF:
            if 0xD800 <= cp <= 0xDFFF:
                raise TableError(f"lone surrogate U+{cp:04X} in {text!r}")
            out.append("\\u%04X" % cp)
        else:
            out.append("\\U%08X" % cp)
    return 'u"' + "".join(out) + '"'


def comment_text(text):
    return text.replace("*/", "* /").replace("\n", " ")


class Tables:
    def __init__(self, source):
        paths = sorted(source.glob("*.json"))
        self.tables = {}
        for path in paths:
            code = path.stem
            if not CODE_PATTERN.match(code):
                raise TableError(f"{path.name}: file names are lower-case language codes, "
                                 f"optionally with a region (pt_br)")
            self.tables[code] = read_table(path)
        if TEMPLATE not in self.tables:
            raise TableError(f"{TEMPLATE}.json is missing; it defines the keys")
        self.keys = list(self.tables[TEMPLATE].keys())
        for key in self.keys:
            if not KEY_PATTERN.match(key):
                raise TableError(f"{TEMPLATE}.json: '{key}' is not a lower-case identifier key")
        key_set = set(self.keys)
        self.languages = sorted(c for c in self.tables if "_" not in c)
        self.regions = sorted(c for c in self.tables if "_" in c)
        problems = []
        for code in self.languages:
            table = self.tables[code]
            missing = [k for k in self.keys if k not in table]
            if missing:
                problems.append(f"{code}.json lacks {', '.join(missing)}")
        for code, table in self.tables.items():
            unknown = [k for k in table if k not in key_set]
            if unknown:
                problems.append(f"{code}.json has unknown keys {', '.join(unknown)}")
        for code in self.regions:
            base = code.split("_")[0]
            if base not in self.tables:
                problems.append(f"{code}.json has no {base}.json to fall back to")
        if problems:
            raise TableError("; ".join(problems))

    def base_of(self, code):
        return code.split("_")[0] if "_" in code else None

    def own_keys(self, code):
        """Keys whose getter the class of `code` defines itself."""
        if self.base_of(code):
            return [k for k in self.keys if k in self.tables[code]]
        return self.keys


HEADER_NOTE = "// Generated by gen/l10n/generate_localizations.py from gen/l10n/*.json. Edit the JSON files.\n"


def write_interface(t):
    h = [HEADER_NOTE, "#pragma once\n\n",
         "#include <QLocale>\n#include <QString>\n#include <QStringList>\n\n",
         "#include <span>\n#include <stdexcept>\n\n",
         "class AppLocalizations;\n\n",
         "// Raised for a locale whose language has no text table.\n",
         "class UnsupportedLocaleError : public std::invalid_argument {\n",
         "public:\n    using std::invalid_argument::invalid_argument;\n};\n\n",
         "// Answers which locales have texts and hands out their tables. Tables are built in, so\n",
         "// loading never waits and never needs to be repeated.\n",
         "class AppLocalizationsDelegate {\n",
         "public:\n",
         "    constexpr AppLocalizationsDelegate() = default;\n",
         "    bool isSupported(const QLocale& locale) const;\n",
         "    bool isSupported(const QString& localeName) const;\n",
         "    const AppLocalizations& load(const QLocale& locale) const;\n",
         "    const AppLocalizations& load(const QString& localeName) const;\n",
         "    bool shouldReload(const AppLocalizationsDelegate&) const { return false; }\n",
         "    // The language codes with a table of their own, in alphabetical order.\n",
         "    static QStringList supportedLanguageCodes();\n",
         "};\n\n",
         "// The interface texts of one language. Every getter is a constant text; only\n",
         "// update_descr carries a placeholder, \"@version\", for the caller to replace.\n",
         "class AppLocalizations {\n",
         "public:\n",
         "    explicit AppLocalizations(QString localeName) : localeName_(std::move(localeName)) {}\n",
         "    virtual ~AppLocalizations() = default;\n",
         "    AppLocalizations(const AppLocalizations&) = delete;\n",
         "    AppLocalizations& operator=(const AppLocalizations&) = delete;\n\n",
         "    // \"en\", \"pt_BR\", ...\n",
         "    const QString& localeName() const { return localeName_; }\n\n",
         "    static const AppLocalizationsDelegate delegate;\n\n"]
    english = t.tables[TEMPLATE]
    for key in t.keys:
        h.append(f"    // {comment_text(english[key])}\n")
        h.append(f"    virtual QString {getter_name(key)}() const = 0;\n")
    h.append("\n    // Every message key with its getter, in key order (for tools and checks over all keys).\n")
    h.append("    struct Message {\n        const char* key;\n        QString (AppLocalizations::*text)() const;\n    };\n")
    h.append("    static std::span<const Message> messages();\n\n")
    h.append("private:\n    QString localeName_;\n};\n\n")
    h.append("// The table for a locale. Deprecated language codes are read as their successors (iw as\n")
    h.append("// he, in as id); Portuguese of Brazil has its own table, every other region uses its\n")
    h.append("// language's. Raises UnsupportedLocaleError for a language without a table.\n")
    h.append("// Note QLocale(\"pt\") is pt_BR in Qt: ask for European Portuguese as pt_PT or the name \"pt\".\n")
    h.append("const AppLocalizations& lookupAppLocalizations(const QLocale& locale);\n")
    h.append("// Same, for a locale name: \"pt\", \"pt_BR\", \"pt-PT\", \"zh-Hans-CN\".\n")
    h.append("const AppLocalizations& lookupAppLocalizations(const QString& localeName);\n")

    c = [HEADER_NOTE, '#include "app_localizations.h"\n\n']
    for code in t.languages + t.regions:
        c.append(f'#include "app_localizations_{code}.h"\n')
    c.append("\n#include <QRegularExpression>\n\n#include <array>\n\n")
    c.append("const AppLocalizationsDelegate AppLocalizations::delegate;\n\n")
    c.append("namespace {\n\n")
    c.append("constexpr std::array<AppLocalizations::Message, %d> kMessages{{\n" % len(t.keys))
    for key in t.keys:
        c.append(f'    {{"{key}", &AppLocalizations::{getter_name(key)}}},\n')
    c.append("}};\n\n")
    # Made on first use, so a caller during static initialisation never meets a table that is
    # not built yet.
    for code in t.languages + t.regions:
        cls = "AppLocalizations" + class_suffix(code)
        c.append(f"const AppLocalizations& table{class_suffix(code)}() {{\n    static const {cls} table;\n    return table;\n}}\n")
    c.append("\nusing TableGetter = const AppLocalizations& (*)();\n\n")
    c.append("struct LanguageTable {\n    const char* code;\n    TableGetter table;\n};\n\n")
    c.append("// Alphabetical, the order in which a language code is matched.\n")
    c.append("constexpr std::array<LanguageTable, %d> kLanguages{{\n" % len(t.languages))
    for code in t.languages:
        c.append(f'    {{"{code}", &table{class_suffix(code)}}},\n')
    c.append("}};\n\n")
    c.append("struct RegionTable {\n    const char* language;\n    const char* region;\n    TableGetter table;\n};\n\n")
    c.append("constexpr std::array<RegionTable, %d> kRegions{{\n" % max(len(t.regions), 0))
    for code in t.regions:
        lang, region = code.split("_")
        c.append(f'    {{"{lang}", "{region.upper()}", &table{class_suffix(code)}}},\n')
    c.append("}};\n\n")
    c.append(LOOKUP_CODE)
    c.append("std::span<const AppLocalizations::Message> AppLocalizations::messages() { return kMessages; }\n")
    return "".join(h), "".join(c)


LOOKUP_CODE = r'''// Retired ISO 639 codes that systems still report.
QString currentLanguageCode(QString code) {
    code = code.toLower();
    if (code == u"iw") return QStringLiteral("he");
    if (code == u"in") return QStringLiteral("id");
    if (code == u"ji") return QStringLiteral("yi");
    if (code == u"jw") return QStringLiteral("jv");
    if (code == u"mo") return QStringLiteral("ro");
    return code;
}

// Retired ISO 3166 codes and their successors.
QString currentRegionCode(QString code) {
    code = code.toUpper();
    if (code == u"BU") return QStringLiteral("MM");
    if (code == u"DD") return QStringLiteral("DE");
    if (code == u"FX") return QStringLiteral("FR");
    if (code == u"TP") return QStringLiteral("TL");
    if (code == u"YD") return QStringLiteral("YE");
    if (code == u"ZR") return QStringLiteral("CD");
    return code;
}

struct LocaleParts {
    QString language;
    QString region;
    QString display;  // as the error names it: language, then _REGION when there is one
};

LocaleParts partsOf(const QString& name) {
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    const QStringList pieces = name.trimmed().split(separators, Qt::SkipEmptyParts);
    LocaleParts parts;
    if (pieces.isEmpty()) return parts;
    parts.language = currentLanguageCode(pieces.front());
    QString regionPiece;
    // A script piece ("Hans", four letters) may sit between language and region.
    for (qsizetype i = 1; i < pieces.size() && regionPiece.isEmpty(); ++i) {
        const QString& piece = pieces[i];
        if (piece.size() == 2 || (piece.size() == 3 && piece.front().isDigit())) regionPiece = piece;
    }
    parts.region = currentRegionCode(regionPiece);
    parts.display = pieces.front() + (regionPiece.isEmpty() ? QString() : QStringLiteral("_") + regionPiece.toUpper());
    return parts;
}

LocaleParts partsOf(const QLocale& locale) {
    LocaleParts parts;
    if (locale.language() == QLocale::C) {
        parts.display = QStringLiteral("C");
        return parts;
    }
    parts.language = currentLanguageCode(QLocale::languageToCode(locale.language()));
    if (locale.territory() != QLocale::AnyTerritory)
        parts.region = currentRegionCode(QLocale::territoryToCode(locale.territory()));
    parts.display = locale.name();
    return parts;
}

const AppLocalizations* find(const LocaleParts& parts) {
    for (const RegionTable& r : kRegions) {
        if (parts.language == QLatin1String(r.language) && parts.region == QLatin1String(r.region)) return &r.table();
    }
    for (const LanguageTable& l : kLanguages) {
        if (parts.language == QLatin1String(l.code)) return &l.table();
    }
    return nullptr;
}

const AppLocalizations& findOrThrow(const LocaleParts& parts) {
    if (const AppLocalizations* table = find(parts)) return *table;
    const QString message = QStringLiteral(
        "AppLocalizations.delegate failed to load unsupported locale \"%1\". "
        "The application has no texts for this language; ask the delegate which locales "
        "it supports before loading one.").arg(parts.display);
    throw UnsupportedLocaleError(message.toStdString());
}

}  // namespace

bool AppLocalizationsDelegate::isSupported(const QLocale& locale) const { return find(partsOf(locale)) != nullptr; }
bool AppLocalizationsDelegate::isSupported(const QString& localeName) const { return find(partsOf(localeName)) != nullptr; }
const AppLocalizations& AppLocalizationsDelegate::load(const QLocale& locale) const { return lookupAppLocalizations(locale); }
const AppLocalizations& AppLocalizationsDelegate::load(const QString& localeName) const { return lookupAppLocalizations(localeName); }

QStringList AppLocalizationsDelegate::supportedLanguageCodes() {
    QStringList codes;
    for (const LanguageTable& l : kLanguages) codes.append(QLatin1String(l.code));
    return codes;
}

const AppLocalizations& lookupAppLocalizations(const QLocale& locale) { return findOrThrow(partsOf(locale)); }
const AppLocalizations& lookupAppLocalizations(const QString& localeName) { return findOrThrow(partsOf(localeName)); }

'''


def write_language(t, code):
    suffix = class_suffix(code)
    cls = "AppLocalizations" + suffix
    base_code = t.base_of(code)
    base_cls = "AppLocalizations" + class_suffix(base_code) if base_code else "AppLocalizations"
    keys = t.own_keys(code)
    h = [HEADER_NOTE, "#pragma once\n\n"]
    h.append(f'#include "app_localizations{"_" + base_code if base_code else ""}.h"\n\n')
    if base_code:
        h.append(f"// {locale_name(code)}: the {base_code} texts, with regional ones where usage differs.\n")
    h.append(f"class {cls} : public {base_cls} {{\npublic:\n")
    h.append(f'    explicit {cls}(QString localeName = QStringLiteral("{locale_name(code)}")) : {base_cls}(std::move(localeName)) {{}}\n\n')
    for key in keys:
        h.append(f"    QString {getter_name(key)}() const override;\n")
    h.append("};\n")
    c = [HEADER_NOTE, f'#include "app_localizations_{code}.h"\n\n']
    table = t.tables[code]
    for key in keys:
        c.append(f"QString {cls}::{getter_name(key)}() const {{ return QStringLiteral({cpp_literal(table[key])}); }}\n")
    return "".join(h), "".join(c)


def write_if_changed(path, text):
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return
    path.write_text(text, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True, type=pathlib.Path)
    parser.add_argument("--output", required=True, type=pathlib.Path)
    args = parser.parse_args()
    try:
        t = Tables(args.source)
    except TableError as e:
        print(f"l10n: {e}", file=sys.stderr)
        return 1
    args.output.mkdir(parents=True, exist_ok=True)
    h, c = write_interface(t)
    write_if_changed(args.output / "app_localizations.h", h)
    write_if_changed(args.output / "app_localizations.cpp", c)
    for code in t.languages + t.regions:
        h, c = write_language(t, code)
        write_if_changed(args.output / f"app_localizations_{code}.h", h)
        write_if_changed(args.output / f"app_localizations_{code}.cpp", c)
    return 0


if __name__ == "__main__":
    sys.exit(main())
