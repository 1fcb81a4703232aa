/*
 * Hands the reply bytes to Utf8Repair::parse with a callback that fills a shared simdjson
 * document, keeping it only when the root is an object; the accessors then read that root,
 * treating a missing document as the empty object and a JSON null as an absent key.
 */
#include "repositories/json_reply.h"

#include "models/json_object.h"
#include "repositories/utf8_repair.h"

#include <simdjson.h>

std::optional<JsonReply> JsonReply::parseObject(const QByteArray& json) {
    // Heap-held and shared, so copies of the reply and the elements they hand out point into one
    // tree.
    auto document = std::make_shared<simdjson::dom::document>();
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    // The parser copies the text into its own padded buffer, so any QByteArray will do.
    const auto parse = [&](const char* data, size_t size) { return parser.parse_into_document(*document, data, size); };
    // A parse error yields nothing, and so does a root that is an array, string or number.
    if (Utf8Repair::parse(json, parse).get(root)) return std::nullopt;
    if (root.type() != simdjson::dom::element_type::OBJECT) return std::nullopt;
    JsonReply reply;
    reply.document_ = std::move(document);
    return reply;
}

bool JsonReply::isEmpty() const {
    if (!document_) return true;
    simdjson::dom::object object;
    // Only an object with no keys at all is empty; one whose keys all hold null still counts as
    // non-empty.
    return document_->root().get_object().get(object) || object.size() == 0;
}

simdjson::dom::element JsonReply::root() const { return document_->root(); }

std::optional<simdjson::dom::element> JsonReply::element(std::string_view key) const {
    if (!document_) return std::nullopt;
    simdjson::dom::object object;
    simdjson::dom::element found;
    if (document_->root().get_object().get(object) || object.at_key(key).get(found)) return std::nullopt;
    if (found.is_null()) return std::nullopt;
    return found;
}

bool JsonReply::contains(std::string_view key) const { return element(key).has_value(); }

QStringList JsonReply::keys() const {
    QStringList out;
    if (!document_) return out;
    simdjson::dom::object object;
    if (document_->root().get_object().get(object)) return out;
    for (auto [key, value] : object) {
        if (!value.is_null()) out.push_back(QString::fromUtf8(key.data(), qsizetype(key.size())));
    }
    return out;
}

std::optional<FieldValue> JsonReply::value(std::string_view key) const {
    auto found = element(key);
    if (!found) return std::nullopt;
    return JsonObject::value(*found);
}

QByteArray JsonReply::json() const {
    if (!document_) return QByteArrayLiteral("{}");
    // The text is rebuilt from the tree, so it is compact rather than the bytes received.
    const std::string text = simdjson::minify(document_->root());
    return QByteArray(text.data(), qsizetype(text.size()));
}
