/*
 * Out-of-line parts of FieldValue: the two tagged factories, printing a value as text, the
 * numeric-one test, JavaScript-style printing of real numbers, and equality. asText and operator==
 * both branch on type_. They read text_ for big integers, texts and compounds, and the typed
 * members for everything else.
 */
#include "models/field_value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

// A big integer keeps the Integer type but stores its digits in text_ with bigInteger_ set; int_
// stays 0, so toInteger gives 0.
FieldValue FieldValue::integerDigits(QString digits) {
    FieldValue v;
    v.type_ = Type::Integer;
    v.bigInteger_ = true;
    v.text_ = std::move(digits);
    return v;
}

FieldValue FieldValue::compound(QString json) {
    FieldValue v;
    v.type_ = Type::Compound;
    v.text_ = std::move(json);
    return v;
}

QString FieldValue::asText() const {
    switch (type_) {
    case Type::Null: return QStringLiteral("null");
    case Type::Bool: return bool_ ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Integer: return bigInteger_ ? text_ : QString::number(int_);
    case Type::Real: return formatReal(real_);
    case Type::Text:
    case Type::Compound: return text_;
    }
    // Reached only when type_ holds a value outside the enumerators.
    return QString();
}

bool FieldValue::isNumberOne() const {
    if (type_ == Type::Integer) return !bigInteger_ && int_ == 1;
    if (type_ == Type::Real) return real_ == 1.0;
    return false;
}

QString FieldValue::formatReal(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (value == 0) return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits and exponent, then laid out the way JavaScript and Dart
    // print numbers: plain notation for 1e-7 < |x| < 1e21, exponent notation outside.
    char buf[64];
    // Example: 1234.5 prints as "1.2345e+03". That gives the digits "12345", exponent 3, k = 5 and
    // n = 4, so the second branch below yields "1234.5".
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string digits;
    for (size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.') digits.push_back(sci[i]);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // position of the decimal point relative to the digits

    std::string out = value < 0 ? "-" : "";
    // Example: 7.0 gives digits "7" with k = n = 1, which becomes "7.0". 1e20 gives k = 1 and n =
    // 21, so the digit is padded with 20 zeros.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(n - k, '0');
        out += ".0";
    } else if (0 < n && n <= 21) {
        out += digits.substr(0, n);
        out += '.';
        out += digits.substr(n);
    } else if (-6 < n && n <= 0) {
        out += "0.";
        out.append(-n, '0');
        out += digits;
    } else {
        out += digits.substr(0, 1);
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += (n - 1) >= 0 ? '+' : '-';
        out += std::to_string(std::abs(n - 1));
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

// A big integer and an ordinary integer never compare equal, even when the digits spell the same
// number, because bigInteger_ must match first.
bool FieldValue::operator==(const FieldValue& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
    case Type::Null: return true;
    case Type::Bool: return bool_ == other.bool_;
    case Type::Integer: return bigInteger_ == other.bigInteger_ && (bigInteger_ ? text_ == other.text_ : int_ == other.int_);
    case Type::Real: return real_ == other.real_;
    case Type::Text:
    case Type::Compound: return text_ == other.text_;
    }
    return false;
}
