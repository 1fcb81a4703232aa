#pragma once

#include <QString>
#include <QtGlobal>

#include <concepts>
#include <cstdint>

// One value of a record's input map: what a JSON value or a caller-built map entry holds,
// reduced to the kinds the record factories tell apart. Integers and real numbers stay
// distinct (7 and 7.0 print differently), which is why the factories never read through
// QJsonValue.
class FieldValue {
public:
    enum class Type { Null, Bool, Integer, Real, Text, Compound };

    FieldValue() = default;
    FieldValue(std::nullptr_t) {}
    FieldValue(bool value) : type_(Type::Bool), bool_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    FieldValue(T value) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(qint64)) {
            if (value > static_cast<T>(INT64_MAX)) {
                type_ = Type::Integer;
                text_ = QString::number(static_cast<quint64>(value));
                bigInteger_ = true;
                return;
            }
        }
        type_ = Type::Integer;
        int_ = static_cast<qint64>(value);
    }
    FieldValue(double value) : type_(Type::Real), real_(value) {}
    FieldValue(QString text) : type_(Type::Text), text_(std::move(text)) {}
    FieldValue(const char* utf8) : type_(Type::Text), text_(QString::fromUtf8(utf8)) {}

    // An integer beyond 64 bits, kept as its decimal digits.
    static FieldValue integerDigits(QString digits);
    // An array or object, kept as its compact JSON text.
    static FieldValue compound(QString json);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isInteger() const { return type_ == Type::Integer; }
    bool isReal() const { return type_ == Type::Real; }
    bool isText() const { return type_ == Type::Text; }

    bool toBool() const { return bool_; }
    // 0 for an integer beyond 64 bits; use asText() for its digits.
    qint64 toInteger() const { return bigInteger_ ? 0 : int_; }
    double toReal() const { return real_; }
    // The text of a Text value; empty for every other type.
    QString text() const { return type_ == Type::Text ? text_ : QString(); }

    // The value as it prints: a text unchanged, an integer's digits, a real number in its
    // shortest form with at least one decimal ("7.0"), "true"/"false", "null" for null, an
    // array or object as compact JSON.
    QString asText() const;

    // The number 1, integer or real (what a numeric flag such as "tv_archive" means by "on").
    bool isNumberOne() const;

    // Shortest text that reads back as `value`, always with a decimal point or an exponent:
    // 7.0 -> "7.0", 7.5 -> "7.5", 1e21 -> "1e+21", 1e-7 -> "1e-7".
    static QString formatReal(double value);

    // Same type and same content (records never compare these; tests and callers may).
    bool operator==(const FieldValue& other) const;

private:
    Type type_ = Type::Null;
    bool bool_ = false;
    bool bigInteger_ = false;
    qint64 int_ = 0;
    double real_ = 0;
    QString text_;
};
