#pragma once

// Reading the lines of a report file into a calculation, and naming those not taken as they
// read.

#include "reportformat.h"

namespace dalko::report {

// The lines of a file in order, each as the loader takes it. The file is validated first.
class LineReader {
  public:
    LineReader(Calculator calculator, const QStringList &lines, QChar decimal);

    QString text() { return next(); }
    // The item of the next list; -1, no item, for an index outside it.
    int index();
    double number() { return textToNumber(next(), m_decimal).store(); }

  private:
    QString next();

    Calculator m_calculator;
    std::span<const LineKind> m_kinds;
    const QStringList &m_lines;
    QChar m_decimal;
    int m_read = 0;
    int m_listsRead = 0;
};

// The lines the loader does not take as they read, each named ("строка 8, "1 234,5": не число,
// считается 0"): a number that does not convert, a consumption the page counts as 0 though it
// says more, a list index outside its list. An empty line says nothing. The lines are valid.
QStringList loadNotes(Calculator calculator, const QStringList &lines, QChar decimal);

} // namespace dalko::report
