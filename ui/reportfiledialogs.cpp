/*
 * Runs the message boxes and the save dialog around report files. makeSaveDialog turns off Qt's
 * own overwrite question because chooseSaveName asks it for the name reportFileName returns. save
 * writes only once a name is settled, then reports the UTF-8 encoding when it was needed and, for
 * the boiler-house calculator, the save itself.
 */
#include "reportfiledialogs.h"

#include "dialogfolder.h"
#include "errorbox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace dalko::report {

namespace {

// Asks for the name to write: ".rvj" appended where missing, and the question about
// replacing asked for the name that will actually be written.
QString chooseSaveName(QFileDialog *dialog)
{
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    // The existence check and the question both use the name reportFileName returns, which is also
    // the name writeFile gets.
    const QString path = reportFileName(dialog->selectedFiles().front());
    if (QFileInfo::exists(path)) {
        const auto answer =
            QMessageBox::question(dialog->parentWidget(), ApplicationTitle,
                                  QStringLiteral("Файл \"%1\" уже существует.\nЗаменить его?")
                                      .arg(QDir::toNativeSeparators(path)),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return QString();
    }
    return path;
}

} // namespace

void showLoadNotes(QWidget *parent, const QStringList &notes)
{
    if (!notes.isEmpty())
        QMessageBox::warning(parent, ApplicationTitle,
                             QStringLiteral("Файл отчета загружен, но не всё в нем понятно:\n") +
                                 notes.join(u'\n'));
}

QFileDialog *makeSaveDialog(QWidget *page)
{
    auto *dialog = new QFileDialog(page);
    dialog->setObjectName(QStringLiteral("saveDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Without this option, Qt would ask about the name as typed, before reportFileName had
    // adjusted it.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    setUpFileDialog(dialog);
    return dialog;
}

void save(QFileDialog *dialog, const QStringList &lines, Calculator calculator)
{
    const QString path = chooseSaveName(dialog);
    // An empty path stands for a cancelled dialog or a declined replacement; nothing is written.
    if (path.isEmpty())
        return;
    writeFile(path, lines);
    // This notice comes after the write, so it tells how the file was saved and does not ask
    // first.
    if (needsUtf8(lines))
        QMessageBox::information(dialog->parentWidget(), QStringLiteral("Information"),
                                 QStringLiteral("Файл сохранен в кодировке UTF-8: в названиях есть "
                                                "буквы, которых нет в Windows-1251"));
    if (calculator == Calculator::Boiler)
        QMessageBox::information(dialog->parentWidget(), QStringLiteral("Information"),
                                 QStringLiteral("Файл отчета сохранен"));
}

} // namespace dalko::report
