// dalko-calc computes without windows, on the same calculation the pages show. Every report
// file of the test corpus, and a table of awkward ones, goes through both: the totals the last
// page shows and the file it saves must be what dalko-calc prints and saves.

#include "guifixture.h"
#include "worked_examples.h"

#include "boilercostpage.h"
#include "boilercustomerpage.h"
#include "consumptionpage.h"
#include "generalcostpage.h"
#include "generalcustomerpage.h"
#include "report_samples.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

namespace dalko::test {
namespace {

struct Output {
    QStringList lines;
    int status = 0;
};

class CalcAgreement : public GuiTest {
  protected:
    // What the pages show once the file is loaded with "Загрузить данные" and the last page
    // shown, and what "Сохранить файл отчета" then writes, in dalko-calc's words.
    Output throughThePages(const QString &path)
    {
        Output out;
        program->errors.setSink([&out](const QString &) { out.status = 1; });
        const report::Calculator kind = report::calculatorOf(report::readFile(path));
        const bool general = kind == report::Calculator::General;
        CustomerPage &first = general ? static_cast<CustomerPage &>(program->generalCustomerPage())
                                      : program->boilerCustomerPage();
        CostPage &last = general ? static_cast<CostPage &>(program->generalCostPage())
                                 : program->boilerCostPage();
        activate(&first);
        watcher->fileToChoose = path;
        click(control<QPushButton>(first, u"loadButton"));
        if (out.status != 0)
            return out; // the file was refused
        takeMessages(); // the notes on lines not taken as written
        if (general)
            activate(&program->consumptionPage());
        activate(&last);
        if (general)
            out.lines << "Label7\t" + control<QLabel>(last, u"costPerSquareMetreLabel")->text();
        out.lines << "Label11\t" + control<QLabel>(last, u"totalLabel")->text();
        const QString saved = dir.filePath("from the pages.rvj");
        QFile::remove(saved);
        watcher->fileToChoose = saved;
        click(control<QPushButton>(last, u"saveReportButton"));
        out.lines << "saved:" << report::readFile(saved);
        return out;
    }

    // The labels dalko-calc prints and the file its --save writes.
    Output throughDalkoCalc(const QString &path)
    {
        const QString saved = dir.filePath("saved.rvj");
        QFile::remove(saved);
        QProcess calc;
        calc.start(DALKO_CALC, {"--date", "2018-12-31", "--save", saved, path});
        EXPECT_TRUE(calc.waitForFinished(30000));
        Output out;
        out.status = calc.exitCode();
        for (const QString &line :
             QString::fromUtf8(calc.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(u"Label"))
                out.lines << line;
        if (QFile::exists(saved))
            out.lines << "saved:" << report::readFile(saved);
        return out;
    }

    void expectAgreement(const QString &path)
    {
        const Output calc = throughDalkoCalc(path);
        const Output pages = throughThePages(path);
        EXPECT_EQ(calc.status, pages.status) << path.toStdString();
        EXPECT_EQ(calc.lines, pages.lines) << path.toStdString();
        takeMessages();
    }

    QString file(const QStringList &lines)
    {
        const QString path = dir.filePath(QStringLiteral("case%1.rvj").arg(++m_files));
        report::writeFile(path, lines);
        return path;
    }

    QTemporaryDir dir;

  private:
    int m_files = 0;
};

TEST_F(CalcAgreement, EveryReportFileOfTheCorpus)
{
    const QDir corpus(QStringLiteral(DALKO_REPORT_CORPUS));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_GE(names.size(), 10);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        expectAgreement(corpus.filePath(name));
        SetUp(); // a fresh program for the next file, as a fresh dalko-calc
    }
}

// Lines that load but leave a step failing, lists without an item, texts a page counts as 0.
TEST_F(CalcAgreement, AwkwardFiles)
{
    auto general = [](std::initializer_list<std::pair<int, const char *>> changes) {
        QStringList lines = GeneralDefaults;
        lines[7] = ExampleGas;
        for (const auto &[number, text] : changes)
            lines[number - 1] = QString::fromUtf8(text);
        return lines;
    };
    auto boiler = [](std::initializer_list<std::pair<int, const char *>> changes) {
        QStringList lines = BoilerDefaults;
        for (const auto &[number, text] : changes)
            lines[number - 1] = QString::fromUtf8(text);
        return lines;
    };
    const QList<QStringList> files{
        general({{1, "ООО «Заказчик»"}, {22, "1000"}}),
        general({{17, "99"}}),
        general(
            {{17, "49"},
             {18, "7"},
             {19, "2"}}), // one past each list: no item // no branch: the cost stops with a message
        general({{21, "1"}, {20, "1"}, {22, "-5"}}),
        general({{5, ""}}), // overheads do not convert
        general({{8, "1 234,5"}, {9, "abc"}, {10, "1e18"}}),
        general({{8, "2000000"}}), // outside the norm table
        boiler({{9, "10"}, {10, "0"}, {11, "2"}, {12, "1"}, {13, "1"}}),
        boiler({{9, "-1"}, {18, "3"}, {17, "0,75"}}),
        boiler({{9, "11"}, {10, "3"}, {12, "2"}, {13, "2"}}),
        boiler({{4, "abc"}}), // the salary does not convert
        boiler({{8, "false"}, {1, "ООО «Котельная»"}}),
    };
    for (const QStringList &lines : files) {
        SCOPED_TRACE(lines.join(u'|').toStdString());
        expectAgreement(file(lines));
        SetUp();
    }
}

} // namespace
} // namespace dalko::test
