// dalko-calc computes without windows, on the same calculation the pages show. Every report
// file of the test corpus, and a table of awkward ones, goes through both: what the pages show
// once the file is loaded and the last page shown, and what the process prints, must agree.

#include "guifixture.h"
#include "worked_examples.h"

#include "boilercostpage.h"
#include "consumptionpage.h"
#include "generalcostpage.h"
#include "report_samples.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

namespace dalko::test {
namespace {

struct Output {
    QStringList lines;
    int status = 0;
};

class CalcAgreement : public GuiTest {
  protected:
    // What the pages show after loading the file and showing the last page, printed as
    // dalko-calc prints it.
    Output throughThePages(const QString &path)
    {
        Output out;
        const NumberFormat &format = program->regional;
        program->errors.setSink([&out](const QString &) { out.status = 1; });
        QStringList file;
        report::Calculator kind = report::Calculator::General;
        bool loaded = false;
        program->errors.run([&] {
            file = report::readFile(path);
            kind = report::calculatorOf(file);
            program->calculation(kind).load(file);
            loaded = true;
        });
        if (!loaded)
            return out;
        Calculation &calculation = program->calculation(kind);
        bool computed = false;
        program->errors.run([&] {
            if (kind == report::Calculator::General)
                program->consumptionPage().onActivated();
        });
        CostPage &last = kind == report::Calculator::General
                             ? static_cast<CostPage &>(program->generalCostPage())
                             : program->boilerCostPage();
        program->errors.run([&] {
            last.onActivated();
            computed = true;
        });
        for (const auto &[name, value] : calculation.namedQuantities())
            out.lines << name + u'\t' + numberToText(value, format.decimal);
        if (kind == report::Calculator::General)
            out.lines << "Label7\t" +
                             control<QLabel>(program->generalCostPage(), u"costPerSquareMetreLabel")
                                 ->text();
        out.lines << "Label11\t" + (kind == report::Calculator::General
                                        ? control<QLabel>(program->generalCostPage(), u"totalLabel")
                                        : control<QLabel>(program->boilerCostPage(), u"totalLabel"))
                                       ->text();
        if (computed)
            program->errors.run([&] {
                for (const estimate::Replacement &r : calculation.estimateReplacements())
                    out.lines << r.placeholder + u'\t' + r.value;
            });
        out.lines << "saved:" << calculation.reportLines();
        return out;
    }

    Output throughDalkoCalc(const QString &path)
    {
        const QString saved = dir.filePath("saved.rvj");
        QFile::remove(saved);
        QProcess calc;
        calc.start(DALKO_CALC, {"--date", "2018-12-31", "--save", saved, path});
        EXPECT_TRUE(calc.waitForFinished(30000));
        Output out;
        out.status = calc.exitCode();
        out.lines =
            QString::fromUtf8(calc.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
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
