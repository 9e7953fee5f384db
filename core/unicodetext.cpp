/*
 * Scans the UTF-16 text once and replaces unpaired surrogates, U+FFFE and U+FFFF with U+FFFD in
 * place.
 */
#include "unicodetext.h"

namespace dalko {

QString validUnicode(QString text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        // A valid pair skips its low half.
        if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
            ++at; // a whole pair
        else if (c.isSurrogate() || c == QChar(0xFFFE) || c == QChar(0xFFFF))
            text[at] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace dalko
