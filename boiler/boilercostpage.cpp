/*
 * Builds the boiler calculator's cost page inside costGroup at fixed coordinates: five labelled
 * lists of boiler-house characteristics, then the expertise and VAT lists, the estimate terms
 * button and the total label. A pick in any of the seven lists goes to BoilerCalculation::select
 * under that list's index, followed by recompute. Whenever the calculation signals changed,
 * showCalculation copies every selection and the total text back into the widgets. The position of
 * each list in lists() must therefore match BoilerCalculation::List.
 */
#include "boilercostpage.h"

#include "controls.h"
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
constexpr FontSpec RowFont{Face::Times, 19};
constexpr FontSpec TotalFont{Face::Times, 19, true};
constexpr FontSpec LargeButtonFont{Face::Times, 19, true};

// Rows top to bottom: the label at the left, its list at the right.
constexpr int LabelX = 16;
constexpr int ListX = 660;
constexpr int ListWidth = 380;
constexpr int FirstRowY = 34;
// Row n lies RowStep below row n-1: row 2's list is at y 34 + 2*50 = 134, and its label 2 pixels
// lower at 136.
constexpr int RowStep = 50;
constexpr int ListHeight = 26;
// The cost options share row 5 at y 284: the expertise list spans x 420 to 750 and the VAT list
// starts at 760. The VAT caption sits 30 pixels below them.
constexpr Place ExpertiseList{ListX - 240, FirstRowY + 5 * RowStep, 330, ListHeight};
constexpr Place VatList{ListX + 100, FirstRowY + 5 * RowStep, 120, ListHeight};
constexpr Place VatCaptionPlace{ListX - 240, FirstRowY + 5 * RowStep + 30, 480, 20};
// Row 6, at y 344, holds the total at the left and the terms button at x 728.
constexpr Place TermsButtonPlace{ListX + 68, FirstRowY + 6 * RowStep + 10, 152, 25};
constexpr Place TotalLabel{LabelX, FirstRowY + 6 * RowStep + 10};
constexpr Place TotalValue{140, FirstRowY + 6 * RowStep + 10, 500, 26};

constexpr int TitleX = 289;
constexpr int SaveButtonX = 60;

Place rowLabel(int row) { return {LabelX, FirstRowY + row * RowStep + 2}; }
Place rowList(int row) { return {ListX, FirstRowY + row * RowStep, ListWidth, ListHeight}; }

} // namespace

BoilerCostPage::BoilerCostPage(Session &session, BoilerCalculation &calculation)
    : CostPage(session,
               {estimate::BoilerTemplate, TitleX, SaveButtonX, LargeButtonFont, GroupPlace,
                VatCaptionPlace, TermsButtonPlace},
               calculation),
      m_calculation(calculation)
{
    QLabel *boilersLabel =
        addLabel(costGroup, "boilersLabel", rowLabel(0),
                 QStringLiteral("Количество  работающих котлоагрегатов в котельной:"), RowFont);
    boilersList = addList(costGroup, "boilersList", rowList(0), itemTexts(boiler::BoilerCounts),
                          boiler::DefaultBoilerCount);
    QLabel *capacityLabel =
        addLabel(costGroup, "capacityLabel", rowLabel(1),
                 QStringLiteral("Установленная мощность котлоагрегатов:"), RowFont);
    capacityList = addList(costGroup, "capacityList", rowList(1), itemTexts(boiler::Capacities),
                           boiler::DefaultCapacity);
    QLabel *boilerKindLabel = addLabel(costGroup, "boilerKindLabel", rowLabel(2),
                                       QStringLiteral("Виды котлоагрегатов:"), RowFont);
    boilerKindList = addList(costGroup, "boilerKindList", rowList(2),
                             itemTexts(boiler::BoilerKinds), boiler::DefaultBoilerKind);
    QLabel *fuelLabel = addLabel(costGroup, "fuelLabel", rowLabel(3),
                                 QStringLiteral("Вид сжигаемого топлива:"), RowFont);
    fuelList =
        addList(costGroup, "fuelList", rowList(3), itemTexts(boiler::Fuels), boiler::DefaultFuel);
    QLabel *firingModesLabel =
        addLabel(costGroup, "firingModesLabel", rowLabel(4),
                 QStringLiteral(
                     "Количество топочных режимов на один котёл при инструментальной диагностике:"),
                 RowFont);
    // This list is narrower and starts at x 940, leaving room for the long label. It still ends at
    // 1040, as the full-width lists do (660 + 380).
    firingModesList = addList(costGroup, "firingModesList",
                              {ListX + 280, FirstRowY + 4 * RowStep, 100, ListHeight},
                              itemTexts(boiler::FiringModes), boiler::DefaultFiringModes);
    addLabel(costGroup, "costOptionsLabel", rowLabel(5),
             QStringLiteral("СТОИМОСТЬ ЭНЕРГЕТИЧЕСКОГО ОБСЛЕДОВАНИЯ "));
    expertiseList = addList(costGroup, "expertiseList", ExpertiseList,
                            {QStringLiteral("с учетом стоимости экспертизы"),
                             QStringLiteral("без учета стоимости экспертизы")},
                            0);
    vatList = addList(costGroup, "vatList", VatList,
                      {QStringLiteral("с НДС"), QStringLiteral("без НДС")}, 0);
    boilersLabel->setBuddy(boilersList);
    capacityLabel->setBuddy(capacityList);
    boilerKindLabel->setBuddy(boilerKindList);
    fuelLabel->setBuddy(fuelList);
    firingModesLabel->setBuddy(firingModesList);
    nameCostOptions(expertiseList, vatList);
    addEstimateTerms();
    addLabel(costGroup, "totalCaption", TotalLabel, QStringLiteral("ВСЕГО :"), TotalFont);
    totalLabel = addLabel(costGroup, "totalLabel", TotalValue, QStringLiteral("0 руб."), TotalFont);

    // Tab runs from the cost options and the terms button up through the five characteristic
    // lists, then along the page buttons, and ends at the save-report button.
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

    // The pick callback casts the list's position in lists() to BoilerCalculation::List, so
    // reordering lists() would send every pick to the wrong list.
    takePicks(
        lists(),
        [this](int list, int item) { m_calculation.select(BoilerCalculation::List(list), item); },
        [this] { recompute(); });
    // The widgets are redrawn on every change and once here, so they start from the calculation's
    // selections rather than from the defaults given to addList.
    connect(&m_calculation, &Calculation::changed, this, guarded(&BoilerCostPage::showCalculation));
    showCalculation();
}

std::array<EditableList *, 7> BoilerCostPage::lists() const
{
    return {boilersList,     capacityList,  boilerKindList, fuelList,
            firingModesList, expertiseList, vatList};
}

void BoilerCostPage::onActivated()
{
    // Each activation puts focus on the print button and recomputes the calculation.
    printButton->setFocus();
    recompute();
}

void BoilerCostPage::showCalculation()
{
    const std::array<EditableList *, 7> picks = lists();
    // The loop index doubles as the BoilerCalculation::List value, which relies on lists()
    // following that enum's order.
    for (std::size_t list = 0; list < picks.size(); ++list)
        showSelected(picks[list], m_calculation.selected(BoilerCalculation::List(list)));
    totalLabel->setText(m_calculation.totalText());
}

} // namespace dalko
