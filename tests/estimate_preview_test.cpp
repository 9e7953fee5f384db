// The estimate on screen and as a file: "Просмотр сметы…" on both last pages, its print and
// save actions, and the refusal of an estimate whose recomputation did not complete.

#include "file_size_limit.h"
#include "guifixture.h"
#include "worked_examples.h"

#include "boilercostpage.h"
#include "boilercustomerpage.h"
#include "consumptionpage.h"
#include "editablelist.h"
#include "estimate/filler.h"
#include "estimatepreview.h"
#include "generalcostpage.h"
#include "generalcustomerpage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace dalko::test {
namespace {

// The refusal prefix; the tests expect it joined as BoxTitle + Incomplete + the failure's own
// text, and its trailing space is what separates the two.
const QString Incomplete = QStringLiteral("Расчет стоимости не завершен, смета не сформирована. ");

// Reads a whole file for comparison. A file that cannot be opened gives the marker "<missing>", so
// an expectation fails with a readable value instead of matching an empty array.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Counts a PDF's pages by running pdfinfo and reading its "Pages:" line. It returns -1 when no
// such line comes back (tool absent or file unreadable), and -1 never equals a real count.
int pdfPages(const QString &path)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    info.waitForFinished();
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(info.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class EstimatePreviewTest : public GuiTest {
  protected:
    // Every test saves into the temporary folder, so a folder that could not be created stops the
    // test here rather than in a later, less clear failure.
    void SetUp() override
    {
        GuiTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }

    // Enters the worked example's gas figure in the first consumption field, then activates the
    // general cost page. The tests rely on that activation to recompute before they open the
    // preview.
    void enterGeneralWorkedExample()
    {
        control<QLineEdit>(program->consumptionPage(), u"consumptionEdit", 0)->setText(ExampleGas);
        activate(&program->generalCostPage());
    }

    // A fresh folder for each test, removed with the fixture.
    QTemporaryDir dir;
};

// The page count is read inside the callback because the preview is only reachable there. The
// saved PDF must have that same count, and the ODT must begin with the ZIP signature "PK" that
// OpenDocument packages start with.
TEST_F(EstimatePreviewTest, ShowsThePagesOfThePdfAndSavesPdfAndOdt)
{
    enterGeneralWorkedExample();
    int previewPages = 0;
    // No format was chosen before this first save, so the file is expected at pdf + ".pdf": PDF is
    // the filter the dialog starts with.
    const QString pdf = dir.filePath("смета"); // no suffix: the chosen filter's is added
    const QString odt = dir.filePath("смета.odt");
    ASSERT_TRUE(withPreview(&program->generalCostPage(), [&](estimate::EstimatePreview &preview) {
        previewPages = preview.preview()->pageCount();
        EXPECT_EQ(preview.saveAction()->text(), "Сохранить смету…");
        EXPECT_EQ(preview.saveAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
        // The watcher hands this name to the file dialog the save action opens. Setting it before
        // each trigger sends the two saves in one preview to two files.
        watcher->fileToChoose = pdf;
        preview.saveAction()->trigger();
        watcher->fileToChoose = odt;
        preview.saveAction()->trigger();
    }));
    EXPECT_EQ(takeMessages(), QStringList()); // closing printed nothing and asked nothing
    EXPECT_GE(previewPages, 1);
    EXPECT_EQ(pdfPages(pdf + ".pdf"), previewPages);
    EXPECT_TRUE(contents(odt).startsWith("PK")) << "not an OpenDocument container";
}

// The toolbar tells the page shown and the count, and turns the pages.
TEST_F(EstimatePreviewTest, PageNumberAndTurningThePages)
{
    enterGeneralWorkedExample();
    ASSERT_TRUE(withPreview(&program->generalCostPage(), [&](estimate::EstimatePreview &preview) {
        // The page count is polled because layout can finish after the window is shown. The worked
        // example is expected to take exactly 2 pages, so turning is checked at both ends:
        // previous is disabled on page 1 and next on page 2.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        ASSERT_TRUE(QTest::qWaitFor([&] { return preview.preview()->pageCount() == 2; }));
        EXPECT_EQ(preview.pageText(), "Страница 1 из 2");
        EXPECT_FALSE(preview.previousPageAction()->isEnabled());
        preview.nextPageAction()->trigger();
        EXPECT_EQ(preview.pageText(), "Страница 2 из 2");
        EXPECT_FALSE(preview.nextPageAction()->isEnabled());
        ASSERT_TRUE(preview.previousPageAction()->isEnabled());
        preview.previousPageAction()->trigger();
        EXPECT_EQ(preview.pageText(), "Страница 1 из 2");
    }));
}

// "Смета" has no suffix: the dialog adds the filter's before it checks the name, so that the
// second save asks before replacing the first, and "No" keeps it.
TEST_F(EstimatePreviewTest, SavingTwiceAsksBeforeReplacing)
{
    enterGeneralWorkedExample();
    const QString saved = dir.filePath("Смета.pdf");
    // Any question box is answered No, so the replace question must leave the earlier file in
    // place.
    watcher->answer = QMessageBox::No;
    ASSERT_TRUE(withPreview(&program->generalCostPage(), [&](estimate::EstimatePreview &preview) {
        watcher->fileToChoose = dir.filePath("Смета");
        preview.saveAction()->trigger();
        // The first save turned "Смета" into "Смета.pdf" and asked nothing, because no file of
        // that name existed yet.
        ASSERT_TRUE(QFileInfo::exists(saved));
        EXPECT_EQ(watcher->messages, QStringList()) << "asked about a new file";
        {
            // Overwritten with a known marker, so any replacement by the second save would show in
            // its contents.
            QFile file(saved);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the firm's earlier estimate");
        }
        // Once asked and answered, the dialog is cancelled.
        watcher->inspectFileDialog = [&](QFileDialog *) {
            if (!watcher->messages.isEmpty())
                watcher->fileToChoose.clear();
        };
        preview.saveAction()->trigger();
        // Cleared so that later dialogs opened in this preview are not cancelled by this
        // inspector.
        watcher->inspectFileDialog = nullptr;
    }));
    const QStringList asked = takeMessages();
    // Exactly one question, naming the file with the added suffix, the marker kept, and still only
    // one file in the folder.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains("Смета.pdf")) << asked[0].toStdString();
    EXPECT_EQ(contents(saved), "the firm's earlier estimate");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Смета.pdf"});
}

// The format chosen is the next dialog's, suffix included.
TEST_F(EstimatePreviewTest, TheChosenFormatIsKept)
{
    enterGeneralWorkedExample();
    QString filter, suffix;
    ASSERT_TRUE(withPreview(&program->generalCostPage(), [&](estimate::EstimatePreview &preview) {
        watcher->fileToChoose = dir.filePath("Смета");
        // Picks the second entry of the type list. Both signals are emitted by hand because
        // setCurrentIndex emits neither activated nor textActivated; those are sent only on user
        // interaction.
        watcher->inspectFileDialog = [](QFileDialog *dialog) {
            // As a user picks it in the list of types.
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            types->setCurrentIndex(1);
            emit types->activated(1);
            emit types->textActivated(types->currentText());
        };
        preview.saveAction()->trigger();
        // With no name to choose, the second dialog is only inspected and then left without
        // saving, as in the replacing test.
        watcher->fileToChoose.clear();
        watcher->inspectFileDialog = [&](QFileDialog *dialog) {
            filter = dialog->selectedNameFilter();
            suffix = dialog->defaultSuffix();
        };
        preview.saveAction()->trigger();
        watcher->inspectFileDialog = nullptr;
    }));
    // The first save, named without a suffix, became an ODT file because the second filter was
    // picked. The next dialog then opens with that same filter and suffix.
    EXPECT_TRUE(contents(dir.filePath("Смета.odt")).startsWith("PK"));
    EXPECT_EQ(filter, "Документ OpenDocument (*.odt)");
    EXPECT_EQ(suffix, "odt");
}

// A firm's template that would lay out on more pages than any estimate has: one error box
// instead of the preview, and the program goes on.
TEST_F(EstimatePreviewTest, AnOverlongLayoutIsRefusedBeforeThePreviewOpens)
{
    // The test expects the boiler estimate to take this template from the user's data folder. Each
    // of its 60 paragraphs forces a new page, which is more than the 50 pages the error box names.
    const QString own = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/dalko/dalko-t.rv";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(own).absolutePath()));
    {
        QFile file(own);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body>" +
                   QByteArray("<p style=\"page-break-before:always\">#сумм10&</p>").repeated(60) +
                   "</body></html>");
    }
    // Removes the template even when an ASSERT ends the test early, so it cannot reach other
    // tests. A second removal after the explicit one below does no harm.
    const auto removeOwn = qScopeGuard([&] { QFile::remove(own); });
    // A salary is entered so the boiler calculation itself completes, which leaves the layout as
    // the only reason for the refusal.
    control<QLineEdit>(program->boilerCustomerPage(), u"salaryEdit")->setText("30000");
    activate(&program->boilerCostPage());
    EXPECT_FALSE(withPreview(&program->boilerCostPage(), [](auto &) {}));
    const QStringList boxes = takeMessages();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains("не умещается на 50 страницах")) << boxes[0].toStdString();

    // With the template gone, the same page previews with no messages and is still shown, so the
    // program carried on after the error box.
    QFile::remove(own);
    EXPECT_TRUE(withPreview(&program->boilerCostPage(), [](auto &) {}));
    EXPECT_EQ(takeMessages(), QStringList());
    EXPECT_TRUE(program->boilerCostPage().isVisible());
}

// After a failed recomputation nothing is printed, previewed or saved; the next completed
// one lifts the refusal.
// An SVG picture whose renderer would open a pipe and wait for ever ends in the error box at
// once, and the program goes on.
TEST_F(EstimatePreviewTest, AnSvgPictureNamingAPipeEndsInTheErrorBox)
{
    const QString fifo = dir.filePath("канал");
    // Opening a FIFO for reading blocks until a writer appears, and nothing here writes to it. A
    // renderer that followed the picture's link would therefore wait for ever.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The SVG and a template that shows it are both written into the app data folder, where the
    // general estimate is expected to find its template.
    const QString svg = folder + "/рисунок.svg", form = folder + "/dalko-en.rv";
    const auto removeTemplate = qScopeGuard([&] {
        QFile::remove(svg);
        QFile::remove(form);
    });
    // The SVG's image element links to the pipe, and the template holds one placeholder and the
    // SVG picture.
    const std::pair<QString, QByteArray> files[] = {
        {svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\"><image xlink:href=\"" +
                  QFile::encodeName(fifo) + "\" width=\"9\" height=\"9\"/></svg>"},
        {form, "<html><body><p>#ЧИСЛО&amp;</p><img src=\"рисунок.svg\"></body></html>"}};
    for (const auto &[path, bytes] : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    enterGeneralWorkedExample();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(withPreview(&program->generalCostPage(), [](auto &) {}));
    // The 5-second bound shows the refusal came without ever waiting on the pipe. The single box
    // names the SVG file by its full path.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(
        takeMessages(),
        QStringList{BoxTitle + QStringLiteral("Смета не сформирована: рисунок \"%1\" шаблона "
                                              "сметы в формате SVG, а смета показывает только "
                                              "рисунки из точек: сохраните его как PNG или "
                                              "JPEG.")
                                   .arg(svg)});
    // Removing only the template is enough for the next preview to succeed with no messages.
    QFile::remove(form);
    EXPECT_TRUE(withPreview(&program->generalCostPage(), [](auto &) {}));
    EXPECT_EQ(takeMessages(), QStringList());
}

// A template that lacks a placeholder, or names a picture that is gone, still gives the
// estimate, and the window then says which value and which picture are not in it.
TEST_F(EstimatePreviewTest, WhatTheTemplateLeftOutIsSaidOnceTheEstimateIsMade)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString form = folder + "/dalko-en.rv";
    const auto removeTemplate = qScopeGuard([&] { QFile::remove(form); });
    // Starts from the shipped template beside the executable and checks that it has the
    // placeholder, so removing it really changes something. A picture that does not exist is then
    // added.
    QByteArray html = contents(QCoreApplication::applicationDirPath() + "/dalko-en.rv");
    ASSERT_TRUE(html.contains("#прописью&"));
    html.replace("#прописью&", "");
    html.replace("</body>", "<img src=\"печать.png\"></body>");
    {
        QFile file(form);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(html);
    }
    enterGeneralWorkedExample();
    EXPECT_TRUE(withPreview(&program->generalCostPage(), [](auto &) {}));
    // Both warnings come in one box, joined by a newline. The relative picture name is shown
    // resolved against the template's folder.
    EXPECT_EQ(takeMessages(),
              QStringList{BoxTitle +
                          "Предупреждение: в шаблоне сметы нет меток "
                          "#прописью& — их значения в смету не попали.\n"
                          "Предупреждение: рисунок \"" +
                          folder +
                          "/печать.png\" шаблона сметы не напечатан: Нет такого файла или "
                          "папки. Проверьте шаблон: dalko-calc --check-template"});
}

TEST_F(EstimatePreviewTest, AnIncompleteCalculationIsRefusedUntilItCompletes)
{
    // An empty salary makes the recomputation fail while parsing a number. The first box appears
    // as soon as the cost page is activated.
    control<QLineEdit>(program->generalCustomerPage(), u"salaryEdit")->setText("");
    enterGeneralWorkedExample();
    const QString failure = QStringLiteral("'' is not a valid floating point value.");
    EXPECT_EQ(takeMessages(), QStringList{BoxTitle + failure});
    click(control<QPushButton>(program->generalCostPage(), u"printButton"));
    // The print button and the preview both refuse, each with the same failure text behind the
    // prefix.
    EXPECT_EQ(takeMessages(), QStringList{BoxTitle + Incomplete + failure});
    EXPECT_FALSE(withPreview(&program->generalCostPage(), [](auto &) {}));
    EXPECT_EQ(takeMessages(), QStringList{BoxTitle + Incomplete + failure});

    control<QLineEdit>(program->generalCustomerPage(), u"salaryEdit")->setText("30000");
    // The customer page is activated and then the cost page, which recomputes with the new salary;
    // a completed run shows no box and lifts the refusal.
    activate(&program->generalCustomerPage());
    activate(&program->generalCostPage());
    EXPECT_EQ(takeMessages(), QStringList());
    EXPECT_TRUE(withPreview(&program->generalCostPage(), [](auto &) {}));
    EXPECT_EQ(takeMessages(), QStringList());
}

TEST_F(EstimatePreviewTest, ATotalOutsideTheNormTableIsIncomplete)
{
    // A consumption this large puts the total outside the norm table. Activation shows exactly one
    // box, and the later refusal must repeat that box's text after the title.
    control<QLineEdit>(program->consumptionPage(), u"consumptionEdit", 0)->setText("2000000");
    activate(&program->generalCostPage());
    const QStringList boxes = takeMessages();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_FALSE(withPreview(&program->generalCostPage(), [](auto &) {}));
    EXPECT_EQ(takeMessages(), QStringList{BoxTitle + Incomplete + boxes[0].mid(BoxTitle.size())});

    // A list change recomputes and lifts the refusal once the total is back in the table.
    control<QLineEdit>(program->consumptionPage(), u"consumptionEdit", 0)->setText(ExampleGas);
    // Choosing a list entry and emitting picked recomputes without activating the page again.
    control<EditableList>(program->generalCostPage(), u"meteringList")->setCurrentIndex(1);
    emit control<EditableList>(program->generalCostPage(), u"meteringList")->picked();
    EXPECT_EQ(takeMessages(), QStringList());
    EXPECT_TRUE(withPreview(&program->generalCostPage(), [](auto &) {}));
}

// A save that fails says so and leaves the file of that name as it was.
TEST_F(EstimatePreviewTest, AFailedSaveKeepsTheExistingFile)
{
    enterGeneralWorkedExample();
    const QString existing = dir.filePath("смета.pdf");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the firm's earlier estimate");
    }
    ASSERT_TRUE(withPreview(&program->generalCostPage(), [&](estimate::EstimatePreview &preview) {
        // The FileSizeLimit object lives only for this one save, inside the callback.
        const FileSizeLimit fullDisk(1000);
        // errors.run turns the save's failure into a message box, which the test then reads.
        program->errors.run([&] { preview.saveAs(existing); });
    }));
    const QStringList boxes = takeMessages();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.back().startsWith(BoxTitle + "Cannot create file \"" + existing + "\"."))
        << boxes.back().toStdString();
    // The target keeps its old contents, so the failed save did not truncate it before failing.
    EXPECT_EQ(contents(existing), "the firm's earlier estimate");

    // A missing folder, and (where the permissions hold: not for root) a read-only one.
    const bool readOnlyHolds = geteuid() != 0;
    if (readOnlyHolds)
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    ASSERT_TRUE(withPreview(&program->generalCostPage(), [&](estimate::EstimatePreview &preview) {
        program->errors.run([&] { preview.saveAs(dir.filePath("нет/смета.pdf")); });
        if (readOnlyHolds)
            program->errors.run([&] { preview.saveAs(existing); });
    }));
    // Write permission is restored before the checks so QTemporaryDir can delete the folder at
    // teardown.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList refusals = takeMessages();
    // One refusal for the missing folder, plus one for the read-only folder where that case ran.
    EXPECT_EQ(refusals.size(), readOnlyHolds ? 2 : 1);
    for (const QString &box : refusals)
        EXPECT_TRUE(box.startsWith(BoxTitle + "Cannot create file")) << box.toStdString();
    EXPECT_EQ(contents(existing), "the firm's earlier estimate");
}

} // namespace
} // namespace dalko::test
