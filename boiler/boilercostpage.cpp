#include "boilercostpage.h"

#include "controls.h"
#include "customerpage.h"
#include "editablelist.h"
#include "estimate/boilerestimate.h"
#include "session.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dalko {

namespace {

constexpr Place GroupPlace{8, 176, 1057, 425};
constexpr FontSpec GroupFont{Face::Times, 16};
constexpr FontSpec RowFont{Face::Times, 19};
constexpr FontSpec TotalFont{Face::Times, 19, true};
constexpr FontSpec LargeButtonFont{Face::Times, 19, true};

// Rows top to bottom: the label at the left, its list at the right.
constexpr int LabelX = 16;
constexpr int ListX = 660;
constexpr int ListWidth = 380;
constexpr int FirstRowY = 34;
constexpr int RowStep = 50;
constexpr int ListHeight = 26;
constexpr Place ExpertiseList{ListX - 240, FirstRowY + 5 * RowStep, 330, ListHeight};
constexpr Place VatList{ListX + 100, FirstRowY + 5 * RowStep, 120, ListHeight};
constexpr Place VatCaptionPlace{ListX - 240, FirstRowY + 5 * RowStep + 30, 480, 20};
constexpr Place TermsButtonPlace{ListX + 68, FirstRowY + 6 * RowStep + 10, 152, 25};
constexpr Place TotalLabel{LabelX, FirstRowY + 6 * RowStep + 10};
constexpr Place TotalValue{140, FirstRowY + 6 * RowStep + 10, 500, 26};

constexpr int TitleX = 289;
constexpr int SaveButtonX = 60;

Place rowLabel(int row) { return {LabelX, FirstRowY + row * RowStep + 2}; }
Place rowList(int row) { return {ListX, FirstRowY + row * RowStep, ListWidth, ListHeight}; }

} // namespace

BoilerCostPage::BoilerCostPage(Session &session, const CustomerPage &customer)
    : CostPage(session, {report::Calculator::Boiler, estimate::BoilerTemplate, TitleX, SaveButtonX,
                         LargeButtonFont, VatCaptionPlace, TermsButtonPlace}),
      m_customer(customer)
{
    costGroup = addGroup(Panel1, "GroupBox1", GroupPlace,
                         QStringLiteral("Характеристика объекта обследования"));
    costGroup->setFont(makeFont(GroupFont));
    boilersLabel =
        addLabel(costGroup, "Label3", rowLabel(0),
                 QStringLiteral("Количество  работающих котлоагрегатов в котельной:"), RowFont);
    boilersList = addList(costGroup, "ComboBox1", rowList(0), itemTexts(boiler::BoilerCounts),
                          boiler::DefaultBoilerCount);
    capacityLabel = addLabel(costGroup, "Label4", rowLabel(1),
                             QStringLiteral("Установленная мощность котлоагрегатов:"), RowFont);
    capacityList = addList(costGroup, "ComboBox2", rowList(1), itemTexts(boiler::Capacities),
                           boiler::DefaultCapacity);
    boilerKindLabel =
        addLabel(costGroup, "Label5", rowLabel(2), QStringLiteral("Виды котлоагрегатов:"), RowFont);
    boilerKindList = addList(costGroup, "ComboBox3", rowList(2), itemTexts(boiler::BoilerKinds),
                             boiler::DefaultBoilerKind);
    fuelLabel = addLabel(costGroup, "Label6", rowLabel(3),
                         QStringLiteral("Вид сжигаемого топлива:"), RowFont);
    fuelList =
        addList(costGroup, "ComboBox6", rowList(3), itemTexts(boiler::Fuels), boiler::DefaultFuel);
    firingModesLabel =
        addLabel(costGroup, "Label7", rowLabel(4),
                 QStringLiteral(
                     "Количество топочных режимов на один котёл при инструментальной диагностике:"),
                 RowFont);
    firingModesList =
        addList(costGroup, "ComboBox7", {ListX + 280, FirstRowY + 4 * RowStep, 100, ListHeight},
                itemTexts(boiler::FiringModes), boiler::DefaultFiringModes);
    costOptionsLabel = addLabel(costGroup, "Label9", rowLabel(5),
                                QStringLiteral("СТОИМОСТЬ ЭНЕРГЕТИЧЕСКОГО ОБСЛЕДОВАНИЯ "));
    expertiseList = addList(costGroup, "ComboBox4", ExpertiseList,
                            {QStringLiteral("с учетом стоимости экспертизы"),
                             QStringLiteral("без учета стоимости экспертизы")},
                            0);
    vatList = addList(costGroup, "ComboBox5", VatList,
                      {QStringLiteral("с НДС"), QStringLiteral("без НДС")}, 0);
    boilersLabel->setBuddy(boilersList);
    capacityLabel->setBuddy(capacityList);
    boilerKindLabel->setBuddy(boilerKindList);
    fuelLabel->setBuddy(fuelList);
    firingModesLabel->setBuddy(firingModesList);
    nameCostOptions(expertiseList, vatList);
    addEstimateTerms(costGroup);
    totalCaption = addLabel(costGroup, "Label10", TotalLabel, QStringLiteral("ВСЕГО :"), TotalFont);
    totalLabel = addLabel(costGroup, "Label11", TotalValue, QStringLiteral("0 руб."), TotalFont);

    setTabOrder(expertiseList, vatList);
    setTabOrder(vatList, termsButton);
    setTabOrder(termsButton, boilersList);
    setTabOrder(boilersList, capacityList);
    setTabOrder(capacityList, boilerKindList);
    setTabOrder(boilerKindList, fuelList);
    setTabOrder(fuelList, firingModesList);
    setTabOrder(firingModesList, printButton);
    setTabOrder(printButton, backButton);
    setTabOrder(backButton, exitButton);
    setTabOrder(exitButton, saveReportButton);

    bindList(boilersList, boiler::chooseBoilerCount);
    bindList(capacityList, boiler::chooseCapacity);
    bindList(boilerKindList, boiler::chooseBoilerKind);
    bindList(fuelList, boiler::chooseFuel);
    bindList(firingModesList, boiler::chooseFiringModes);
    bindList(expertiseList, nullptr);
    bindList(vatList, nullptr);
    setDefaultFactors();
}

void BoilerCostPage::bindList(EditableList *list, void (*choose)(int, boiler::Quantities &))
{
    connect(list, &EditableList::Change, this, guarded([this, list, choose] {
                if (choose)
                    choose(list->currentIndex(), quantities);
                recalculate();
            }));
}

void BoilerCostPage::setDefaultFactors() { boiler::setDefaultFactors(quantities); }

void BoilerCostPage::FormActivate()
{
    printButton->setFocus();
    recalculate();
}

void BoilerCostPage::recalculate()
{
    boiler::RecalcInputs in;
    in.financial = m_customer.financialTexts();
    in.expertise = expertiseList->currentIndex();
    in.vat = vatList->currentIndex();
    in.vatRate = m_session.estimateTerms.vatRate();
    in.decimal = m_session.regional.decimal;
    recompute([&] { totalLabel->setText(boiler::recalculate(in, quantities)); });
}

report::BoundLines BoilerCostPage::reportBindings()
{
    using enum report::LineKind;
    report::BoundLines lines = m_customer.reportBindings();
    for (EditableList *list : {boilersList, capacityList, boilerKindList, expertiseList, vatList})
        lines.append({ListIndex, list});
    boiler::Quantities &q = quantities;
    for (double *number : {&q.BoilerNorm, &q.CapacityCoef, &q.BoilerKindCoef, &q.FuelCoef,
                           &q.DiagNorm, &q.DiagBoilersCoef, &q.HourlyWage})
        lines.append({Number, number});
    return lines;
}

void BoilerCostPage::reportLoaded()
{
    // Selected from code: no handler runs, so the loaded factors stay as loaded.
    fuelList->setCurrentIndex(boiler::fuelIndex(quantities.FuelCoef));
    firingModesList->setCurrentIndex(boiler::firingModesIndex(quantities.DiagNorm));
}

journal::Record BoilerCostPage::journalRecord() const
{
    return journal::estimateRecord(report::Calculator::Boiler, m_session.estimateTerms.date,
                                   m_customer.customerTexts(), quantities.TotalCost,
                                   quantities.VatRate);
}

QList<estimate::Replacement> BoilerCostPage::estimateReplacements() const
{
    estimate::BoilerInputs in;
    in.first = m_customer.customerTexts();
    in.boilerCount = boilersList->currentText();
    in.boilerKind = boilerKindList->currentText();
    in.capacity = capacityList->currentText();
    in.firingModes = firingModesList->currentText();
    in.cost = quantities;
    in.format = m_session.regional;
    in.date = m_session.estimateTerms.date;
    return estimate::boilerReplacements(in);
}

} // namespace dalko
