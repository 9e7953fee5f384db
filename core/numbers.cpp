/*
 * Converts between the program's texts and numbers and carries out checked extended-precision
 * arithmetic. parseNumber rewrites a text as a plain ASCII literal for a C-locale strtold.
 * numberToText turns a value back into at most 15 significant digits with the caller's decimal
 * separator. The integer pair does the same for 32-bit values, with decimal or hexadecimal input.
 * Ext operations and Round report failures by throwing Error, errorOf turns any caught exception
 * into such an Error, and errorBoxText finishes its message for display.
 */
#include "numbers.h"

#include <new>

#include <QDate>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace dalko {

Error errorOf(std::exception_ptr exception)
{
    try {
        // Error is caught before std::exception, and bad_alloc before it too: both derive from
        // std::exception and would otherwise fall into the generic branch and lose their own
        // message.
        std::rethrow_exception(exception);
    } catch (const Error &error) {
        return error;
    } catch (const std::bad_alloc &) {
        return Error(QStringLiteral("Недостаточно памяти: действие прервано"));
    } catch (const std::exception &other) {
        return Error(QStringLiteral("Внутренняя ошибка программы: %1")
                         .arg(QString::fromLocal8Bit(other.what())));
    } catch (...) {
        return Error(QStringLiteral("Внутренняя ошибка программы"));
    }
}

// m_utf8 is built from the member, not from the moved-from argument, which needs m_message to stay
// declared before m_utf8.
Error::Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

NumberFormat NumberFormat::fromLocale(const QLocale &locale)
{
    NumberFormat format;
    const QString point = locale.decimalPoint();
    // A locale with no decimal point falls back to '.'; of a longer one only the first character
    // is kept.
    format.decimal = point.isEmpty() ? QChar(u'.') : point.front();
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    // An empty short date format leaves the default dd.MM.yyyy in place.
    if (!date.isEmpty())
        format.shortDateFormat = date;
    return format;
}

namespace messages {
QString invalidOperation() { return QStringLiteral("Invalid floating point operation"); }
QString divisionByZero() { return QStringLiteral("Floating point division by zero"); }
QString overflow() { return QStringLiteral("Floating point overflow"); }
QString notAFloat(const QString &text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}
QString notAnInteger(const QString &text)
{
    return QStringLiteral("''%1'' is not a valid integer value").arg(text);
}
} // namespace messages

namespace {

Ext checked(long double result)
{
    // NaN maps to the invalid-operation message and either infinity to overflow, so no non-finite
    // result of +, -, * or / is passed on.
    if (std::isnan(result))
        throw Error(messages::invalidOperation());
    if (std::isinf(result))
        throw Error(messages::overflow());
    return Ext(result);
}

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The value of a decimal or hexadecimal digit, -1 for any other character.
int digitValue(QChar c)
{
    if (isDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// strtold under the "C" locale, whatever the program's locale says. MinGW's own strtold keeps
// the 80-bit precision; its C runtime stays in the "C" locale, as nothing in the program sets
// another.
long double strtoldC(const char *text)
{
#ifdef Q_OS_WIN
    return std::strtold(text, nullptr);
#else
    // The C locale object is created once and reused, so the environment's decimal point never
    // changes how the literal is read.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtold_l(text, nullptr, locale);
#endif
}

} // namespace

double Ext::store() const
{
    // A long double beyond the double range, such as 1e400, becomes infinity here and is reported
    // as overflow; a value too small for a double just loses precision, which is no error.
    const double stored = static_cast<double>(m_value);
    if (std::isinf(stored))
        throw Error(messages::overflow());
    return stored;
}

Ext operator+(Ext a, Ext b) { return checked(a.m_value + b.m_value); }
Ext operator-(Ext a, Ext b) { return checked(a.m_value - b.m_value); }
Ext operator*(Ext a, Ext b) { return checked(a.m_value * b.m_value); }
Ext operator/(Ext a, Ext b)
{
    // Zero is tested before dividing so that 0/0 and x/0 get their own messages instead of
    // checked's NaN or overflow message.
    if (b.m_value == 0)
        throw Error(a.m_value == 0 ? messages::invalidOperation() : messages::divisionByZero());
    return checked(a.m_value / b.m_value);
}

std::optional<long double> parseNumber(const QString &text, QChar decimal)
{
    // The text is rewritten as a plain ASCII literal and handed to strtold, which rounds
    // correctly to the extended format.
    std::string literal;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipSpaces = [&] {
        while (i < n && text[i] == u' ')
            ++i;
    };
    skipSpaces();
    // The sign is copied ahead of the inserted 0, so with ',' as separator '-,5' becomes the
    // literal '-0.5'.
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        literal += char(text[i++].unicode());
    // A leading zero keeps ",5" and "," valid literals for strtold.
    literal += '0';
    // consumed records whether a digit or the separator was seen; a text of only spaces, only a
    // sign, or nothing returns nullopt.
    bool consumed = false;
    while (i < n && isDigit(text[i])) {
        literal += char(text[i++].unicode());
        consumed = true;
    }
    // Only the given separator counts as a decimal point: with ',' as separator '1.5' stops at '.'
    // and then fails the end check.
    if (i < n && text[i] == decimal) {
        ++i;
        consumed = true;
        literal += '.';
        while (i < n && isDigit(text[i]))
            literal += char(text[i++].unicode());
    }
    if (!consumed)
        return std::nullopt;
    // An 'e' with no digits after it still yields an exponent of 0, so '2e' reads as 2.
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool negative = false;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            negative = text[i++] == u'-';
        // The cap keeps the int from overflowing: '1e5000' reads 500, leaves the final 0 unread
        // and fails the end check below.
        int exponent = 0;
        // Digits are read only while the exponent is below 500; more are left over.
        while (i < n && isDigit(text[i]) && exponent < 500)
            exponent = exponent * 10 + (text[i++].unicode() - u'0');
        literal += 'e';
        literal += negative ? '-' : '+';
        literal += std::to_string(exponent);
    }
    // Only U+0020 spaces are skipped, before and after the number; a tab or any other leftover
    // character rejects the text.
    skipSpaces();
    if (i != n)
        return std::nullopt;
    const long double value = strtoldC(literal.c_str());
    // A literal with very many digits or a huge exponent overflows strtold; such text counts as
    // not converting.
    if (std::isinf(value) || std::isnan(value))
        return std::nullopt;
    return value;
}

Ext textToNumber(const QString &text, QChar decimal)
{
    const auto value = parseNumber(text, decimal);
    if (!value)
        throw Error(messages::notAFloat(text));
    return Ext(*value);
}

QString withDecimalSeparator(const QString &text, QChar decimal)
{
    // Text that already converts comes back untouched. With ',' as separator, '1.5' fails but
    // '1,5' converts and is returned; '1.000,5' becomes '1,000,5', which still fails, so the
    // original is returned.
    if (parseNumber(text, decimal))
        return text;
    QString converted = text;
    for (QChar &c : converted)
        if (c == u',' || c == u'.')
            c = decimal;
    return parseNumber(converted, decimal) ? converted : text;
}

QString numberToText(long double value, QChar decimal)
{
    if (value == 0)
        return QStringLiteral("0");
    // 18 significant digits first, then 15 with the 16th rounding half up.
    char buffer[64];
    // Precision 17 gives one digit, the point and 17 more, so 1234.5 becomes
    // '1.23450000000000000e+03'; digits then holds those 18 digits without the point.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 17);
    const std::string_view scientific(buffer, result.ptr - buffer);
    std::string digits;
    digits += scientific[0];
    digits += scientific.substr(2, 17);
    // exponent counts the digits before the decimal point: e+03 gives 4, e-03 gives -2.
    int exponent = std::atoi(std::string(scientific.substr(scientific.find('e') + 1)).c_str()) + 1;
    // The 16th digit decides how the first 15 round; a carry runs left over 9s, and if all 15 are
    // 9 the digits become '1' one place higher, so 9.999999999999999 prints as 10.
    const bool roundUp = digits[15] >= '5';
    digits.resize(15);
    if (roundUp) {
        int k = 14;
        while (k >= 0 && digits[k] == '9')
            digits[k--] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            digits.assign(1, '1');
            ++exponent;
        }
    }
    // Trailing zeros are dropped, so 1234.5 keeps the digits '12345'.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    QString text;
    if (value < 0)
        text += u'-';
    const int count = int(digits.size());
    // Exponents from -3 to 15 print positionally: digits '12345' with exponent 4 give 1234.5, with
    // -2 give 0.0012345; 1e20, exponent 21, prints as 1E20.
    if (exponent >= -3 && exponent <= 15) {
        if (exponent > 0) {
            // An exponent beyond the digit count is padded with zeros: digits '12' with exponent 5
            // give 12000.
            for (int k = 0; k < exponent; ++k)
                text += k < count ? QChar(digits[k]) : QChar(u'0');
            if (count > exponent) {
                text += decimal;
                text += QString::fromLatin1(digits.data() + exponent, count - exponent);
            }
        } else {
            text += u'0';
            text += decimal;
            text += QString(-exponent, u'0');
            text += QString::fromLatin1(digits.data(), count);
        }
    } else {
        text += QChar(digits[0]);
        if (count > 1) {
            text += decimal;
            text += QString::fromLatin1(digits.data() + 1, count - 1);
        }
        text += u'E';
        text += QString::number(exponent - 1);
    }
    return text;
}

std::optional<int32_t> parseInteger(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only leading U+0020 spaces are skipped; any character after the digits, a trailing space
    // included, rejects the text.
    while (i < n && text[i] == u' ')
        ++i;
    if (i == n)
        return std::nullopt;
    bool negative = false;
    if (text[i] == u'+' || text[i] == u'-')
        negative = text[i++] == u'-';
    int base = 10;
    // Hexadecimal is marked by '$', 'x', 'X', '0x' or '0X' after the optional sign: '-$1F' gives
    // -31, while '0x' alone returns nullopt.
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return std::nullopt;
    int64_t magnitude = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i]);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        // The magnitude is checked after each digit and may reach 2^31 at most, so the int64
        // cannot overflow; '-2147483648' still converts while '2147483648' fails the range test
        // below.
        if (magnitude > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return int32_t(value);
}

int32_t textToInteger(const QString &text)
{
    const auto value = parseInteger(text);
    if (!value)
        throw Error(messages::notAnInteger(text));
    return *value;
}

QString integerToText(int32_t value) { return QString::number(value); }

int64_t Round(Ext x)
{
    // nearbyintl rounds half to even in the default rounding mode.
    const long double rounded = std::nearbyintl(x.value());
    constexpr long double limit = 9223372036854775808.0L; // 2^63
    // NaN fails this test as well, since every comparison with it is false. Ties go to even: 2.5
    // gives 2 and 3.5 gives 4.
    if (!(rounded >= -limit && rounded < limit))
        throw Error(messages::invalidOperation());
    return static_cast<int64_t>(rounded);
}

// Both the scaling and the division are checked Ext operations: 12.346 becomes 1234.6, rounds to
// 1235 and returns 12.35.
Ext R2(Ext x) { return Ext(static_cast<long double>(Round(x * 100))) / 100; }

QString dateText(const QDate &date, const NumberFormat &format)
{
    // Only the pattern comes from the regional settings; any month or day names it asks for come
    // from the C locale.
    return QLocale::c().toString(date, format.shortDateFormat);
}

QString errorBoxText(const QString &message)
{
    // Characters up to '.' include the space, '!', ',', '-' and '.', so 'Done!' stays as is,
    // 'Done' gets a period, and an empty message becomes '.'.
    if (!message.isEmpty() && message.back().unicode() <= u'.')
        return message;
    return message + u'.';
}

} // namespace dalko
