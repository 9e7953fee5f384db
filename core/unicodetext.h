#pragma once

#include <QString>

namespace dalko {

// The text as valid Unicode: a surrogate without its pair, and U+FFFE and U+FFFF, become
// U+FFFD. A UTF-16 report file, a line cut at its length limit, or a template's "&#xD800;" can
// hold them, and no document format may: an ODT holding one is not XML.
QString validUnicode(QString text);

} // namespace dalko
