/*
 * Builds the general calculator's cost page on CostPage: lists for branch, location, metering,
 * expertise and VAT, an area edit, and labels for the cost per square metre and the total. A pick
 * in any list reaches the calculation through select, with the list's position in lists() taken as
 * its GeneralCalculation::List, and then runs onActivated. Area text goes to setArea. The
 * calculation's changed signal runs showCalculation, which redisplays the selections, the area and
 * the two precomputed display strings. Picking and showing therefore share the order of lists().
 */
#include "generalcostpage.h"

#include "controls.h"
#include "editablelist.h"
#include "estimate/generalestimate.h"
#include "session.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dalko {

namespace {

constexpr int TitleX = 287;
constexpr Place GroupPlace{8, 170, 1057, 432};
constexpr FontSpec TotalFont{Face::Times, 19, true};
constexpr Place BranchGroup{12, 22, 1033, 66};
constexpr Place BranchList{12, 28, 1009, 26};
constexpr Place ObjectGroup{12, 92, 1033, 128};
constexpr Place LocationLabel{12, 26};
constexpr Place LocationList{12, 48, 1009, 26};
constexpr Place AreaLabel{12, 90};
constexpr Place AreaEdit{310, 86, 100, 27};
constexpr Place AreaUnit{418, 90};
constexpr Place PerMetreLabel{520, 90};
constexpr Place PerMetreValue{830, 90, 190, 20};
constexpr Place MeteringGroup{12, 224, 1033, 66};
constexpr Place MeteringLabel{12, 31};
constexpr Place MeteringList{500, 27, 521, 26};
constexpr Place CostLabel{24, 312};
constexpr Place ExpertiseList{530, 308, 300, 26};
constexpr Place VatList{840, 308, 120, 26};
constexpr Place VatCaptionPlace{650, 340, 310, 20};
constexpr Place TermsButtonPlace{808, 366, 152, 25};
constexpr Place TotalLabel{24, 366};
constexpr Place TotalValue{140, 366, 500, 26};

constexpr int SaveButtonX = 64;
constexpr FontSpec LargeButtonFont{Face::Tahoma, 19};

} // namespace

// Hands the base page the general estimate template and the placings of the title, save button,
// group, VAT caption and terms button.
GeneralCostPage::GeneralCostPage(Session &session, GeneralCalculation &calculation)
    : CostPage(session,
               {estimate::GeneralTemplate, TitleX, SaveButtonX, LargeButtonFont, GroupPlace,
                VatCaptionPlace, TermsButtonPlace},
               calculation),
      m_calculation(calculation)
{
    QGroupBox *branchGroup =
        addGroup(costGroup, "branchGroup", BranchGroup,
                 QStringLiteral("Отраслевая принадлежность объекта (объектов)"));
    // The last argument is the preselected index; -1 leaves the list with no item until a pick or
    // a load.
    branchList = addList(branchGroup, "branchList", BranchList, itemTexts(general::Branches), -1);
    branchList->setAccessibleName(branchGroup->title());
    QGroupBox *objectsGroup = addGroup(costGroup, "objectsGroup", ObjectGroup,
                                       QStringLiteral("Характеристика объекта энергоаудита"));
    QLabel *locationLabel = addLabel(objectsGroup, "locationLabel", LocationLabel,
                                     QStringLiteral("Расположение объектов обследования…"));
    locationList =
        addList(objectsGroup, "locationList", LocationList, itemTexts(general::Locations), -1);
    locationLabel->setBuddy(locationList);
    QLabel *areaLabel = addLabel(objectsGroup, "areaLabel", AreaLabel,
                                 QStringLiteral("Площадь обследуемых объектов (общая)"));
    areaEdit = addEdit(objectsGroup, "areaEdit", AreaEdit, QStringLiteral("0"));
    areaLabel->setBuddy(areaEdit);
    addLabel(objectsGroup, "areaUnitLabel", AreaUnit, QStringLiteral("кв.м"));
    addLabel(objectsGroup, "costPerSquareMetreCaption", PerMetreLabel,
             QStringLiteral("Стоимость квадратного метра обследования"));
    costPerSquareMetreLabel = addLabel(objectsGroup, "costPerSquareMetreLabel", PerMetreValue,
                                       QStringLiteral("0 руб/кв.м"));
    QGroupBox *meteringGroup =
        addGroup(costGroup, "meteringGroup", MeteringGroup,
                 QStringLiteral("Сведения о приборном учете расхода ТЭР на объекте энергоаудита"));
    QLabel *meteringLabel =
        addLabel(meteringGroup, "meteringLabel", MeteringLabel,
                 QStringLiteral("Наличие приборного учета расхода ТЭР по подразделениям"));
    // Two items: index 0 when at least half of consumption is metered, 1 when less.
    meteringList = addList(meteringGroup, "meteringList", MeteringList,
                           {QStringLiteral("не менее 50% от общего потребления "),
                            QStringLiteral("менее 50% от общего потребления ")},
                           -1);
    meteringLabel->setBuddy(meteringList);
    addLabel(costGroup, "costOptionsLabel", CostLabel,
             QStringLiteral("СТОИМОСТЬ ЭНЕРГЕТИЧЕСКОГО ОБСЛЕДОВАНИЯ "), TotalFont);
    expertiseList = addList(costGroup, "expertiseList", ExpertiseList,
                            {QStringLiteral("с учетом стоимости экспертизы"),
                             QStringLiteral("без учета стоимости экспертизы")},
                            -1);
    vatList = addList(costGroup, "vatList", VatList,
                      {QStringLiteral("с НДС"), QStringLiteral("без НДС")}, -1);
    nameCostOptions(expertiseList, vatList);
    addEstimateTerms();
    addLabel(costGroup, "totalCaption", TotalLabel, QStringLiteral("ВСЕГО :"), TotalFont);
    totalLabel = addLabel(costGroup, "totalLabel", TotalValue, QStringLiteral("0 руб."), TotalFont);

    // Restricts the area edit through a filter built on the session's regional settings.
    m_areaFilter = new NumericKeyFilter(m_session.regional, this);
    m_areaFilter->bind(areaEdit);

    // vatList, for instance, is fifth in lists(), so its pick arrives as List(4); onActivated then
    // recomputes the cost and moves the focus to the print button.
    takePicks(
        lists(),
        [this](int list, int item) { m_calculation.select(GeneralCalculation::List(list), item); },
        [this] { onActivated(); });
    connect(areaEdit, &QLineEdit::textChanged, this,
            guarded([this] { m_calculation.setArea(areaEdit->text()); }));
    connect(&m_calculation, &Calculation::changed, this,
            guarded(&GeneralCostPage::showCalculation));
    // Tab order: the page's own fields first, then the buttons shared with the base page.
    QWidget *order[] = {branchList,       locationList, areaEdit,    meteringList,
                        expertiseList,    vatList,      termsButton, printButton,
                        saveReportButton, backButton,   exitButton};
    // Starting at 1 links each control to the one before it: eleven controls, ten links.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Shows the calculation's current state at once, before any change signal.
    showCalculation();
}

std::array<EditableList *, 5> GeneralCostPage::lists() const
{
    // Position in this array is the GeneralCalculation::List value used by takePicks and
    // showCalculation, so this order and that enumeration must change together.
    return {branchList, locationList, meteringList, expertiseList, vatList};
}

void GeneralCostPage::onActivated()
{
    // Recomputes before focusing, so the totals are current when the print button takes the focus.
    recompute();
    printButton->setFocus();
}

void GeneralCostPage::showCalculation()
{
    const std::array<EditableList *, 5> picks = lists();
    for (std::size_t list = 0; list < picks.size(); ++list)
        showSelected(picks[list], m_calculation.selected(GeneralCalculation::List(list)));
    showText(areaEdit, m_calculation.area());
    // Both labels take the calculation's display strings as they are, with no formatting here.
    costPerSquareMetreLabel->setText(m_calculation.display().perSquareMetre);
    totalLabel->setText(m_calculation.display().total);
}

} // namespace dalko
