#pragma once

// One calculation of either calculator: the inputs a user gives (the texts and list items, as
// a report file holds them) and the quantities they compute. It is the only state of a
// calculation: the pages show it and write into it what is typed; "Загрузить данные",
// "Сохранить файл отчета", the register and dalko-calc load and save it.

#include "costrules.h"
#include "vatlaw.h"

#include "estimate/filler.h"
#include "journal/journal.h"
#include "reportfile/reportformat.h"

#include <QObject>

#include <optional>
#include <utility>

namespace dalko {

namespace report {
class LineReader;
}

// The texts of the first page, in the order of a report file's first lines.
enum class CustomerField { Customer, Place, Objects, Salary, Overheads, Profit, Regional };
inline constexpr int CustomerFieldCount = 7;

// A quantity by its name in the method.
using NamedQuantity = std::pair<QString, double>;

class Calculation : public QObject {
    Q_OBJECT
  public:
    report::Calculator calculator() const { return m_calculator; }

    const CustomerTexts &customer() const { return m_customer; }
    const QString &customerText(CustomerField field) const;
    void setCustomerText(CustomerField field, const QString &text);
    // "Заказчик не задан": ticking it makes the customer, the place and the objects "не задано".
    bool customerNotGiven() const { return m_customerNotGiven; }
    void setCustomerNotGiven(bool notGiven);

    // Validates the lines as a whole, then takes them all: a file that fails changes nothing,
    // with the message of the error box. Gives a note on each line not taken as it reads.
    QStringList load(const QStringList &lines);
    // What "Сохранить файл отчета" writes.
    virtual QStringList reportLines() const = 0;

    // The recomputation of the last page, in the method's order. Each quantity is assigned as
    // its step completes; a failed step's error is rethrown and remembered.
    void recompute();
    // Why no estimate may be formed from the quantities: the failure of the last
    // recomputation, or that none has run. Nothing once one completed.
    const std::optional<QString> &incomplete() const { return m_incomplete; }
    virtual QList<estimate::Replacement> estimateReplacements() const = 0;
    // What the register keeps of the estimate: its date, the texts and amounts as printed,
    // and the inputs as the report file holds them.
    journal::Record estimateRecord() const;
    // The quantities, in the order dalko-calc prints them.
    virtual QList<NamedQuantity> namedQuantities() const = 0;

  signals:
    // After every change of an input or a quantity, a failed recomputation's included.
    void changed();

  protected:
    // Numbers are read and written in this format, and the VAT rate and the estimate's date
    // taken from these terms, as they stand at each step.
    Calculation(report::Calculator calculator, const NumberFormat &format,
                const EstimateTerms &terms);

    QChar decimal() const { return m_format.decimal; }
    // As a loaded file sets it: the three texts stay as loaded.
    void setCustomerNotGivenFlag(bool notGiven) { m_customerNotGiven = notGiven; }
    // The lines after the first page's, in the order of the file.
    virtual void takeLines(report::LineReader &reader) = 0;
    virtual void compute() = 0;
    // The amounts the register keeps.
    virtual double totalCost() const = 0;
    virtual double appliedVatRate() const = 0;

    const NumberFormat &m_format;
    const EstimateTerms &m_terms;

  private:
    QString &text(CustomerField field);

    report::Calculator m_calculator;
    CustomerTexts m_customer;
    bool m_customerNotGiven = true;
    std::optional<QString> m_incomplete = QStringLiteral("Расчет стоимости еще не выполнен");
};

// The first report lines of either calculator: the texts of the first page.
QStringList customerLines(const CustomerTexts &customer);

} // namespace dalko
