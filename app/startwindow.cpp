/*
 * Builds the choice screen. Two large buttons open the first customer page of the general or the
 * boiler calculator, and a small one opens the register of estimates over this window; each click
 * is wrapped by guarded.
 */
#include "startwindow.h"

#include "boilercustomerpage.h"
#include "controls.h"
#include "generalcustomerpage.h"
#include "journalwindow.h"
#include "program.h"

#include <QPushButton>

namespace dalko {

namespace {
const QString Caption =
    QStringLiteral("Определение стоимости работ в области энергетического обследования");
constexpr QSize ClientSize{770, 249};
constexpr FontSpec ChoiceFont{Face::Times, 20, true};
constexpr Place GeneralPlace{21, 24, 730, 90};
constexpr Place BoilerPlace{21, 136, 730, 90};
// In the margin under the two choices, flush with their right edge.
constexpr Place JournalPlace{631, 228, 120, 19};
} // namespace

StartWindow::StartWindow(Program &program)
    : Window(program, Caption, ClientSize), m_program(program)
{
    QPushButton *generalButton = addButton(
        this, "generalButton", GeneralPlace,
        QStringLiteral("Определение стоимости работ по энергетическому обследованию "), ChoiceFont);
    QPushButton *boilerButton = addButton(
        this, "boilerButton", BoilerPlace,
        QStringLiteral("Определение стоимости работ по энергетическому обследованию котельной"),
        ChoiceFont);
    QPushButton *journalButton =
        addButton(this, "journalButton", JournalPlace, QStringLiteral("Журнал смет"));
    connect(generalButton, &QPushButton::clicked, this,
            guarded([this] { switchWindow(this, &m_program.generalCustomerPage()); }));
    connect(boilerButton, &QPushButton::clicked, this,
            guarded([this] { switchWindow(this, &m_program.boilerCustomerPage()); }));
    // openJournal switches from this window to a calculator's first page when a record was opened
    // in the register. Otherwise the choice screen stays up.
    connect(journalButton, &QPushButton::clicked, this,
            guarded([this] { openJournal(m_program, this); }));
}

} // namespace dalko
