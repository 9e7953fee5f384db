/*
 * Prints a filled estimate on the system's default printer. The printer is checked first, so a
 * missing printer, or one not set as default, fails before the template is opened. Then the
 * template is filled, painted at high resolution and checked for a printer error. The result
 * carries the printer's name, the placeholders the template lacked, and the pictures it could not
 * use.
 */
#include "estimateprint.h"

#include "numbers.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace dalko::estimate {

namespace {

const QString ViewAndSave = QStringLiteral(
    "Смету можно посмотреть, напечатать на выбранном принтере и сохранить в файл кнопкой "
    "\"Просмотр сметы…\"");

// With no printer, or none chosen as the default, Qt would quietly print to nowhere or to
// the first printer it finds.
QPrinterInfo defaultPrinter()
{
    if (QPrinterInfo::availablePrinters().isEmpty())
        throw Error(
            QStringLiteral("В системе не установлен ни один принтер: смета не напечатана. ") +
            ViewAndSave);
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        throw Error(QStringLiteral("Не выбран принтер по умолчанию: смета не напечатана. "
                                   "Назначьте принтер по умолчанию в настройках системы. ") +
                    ViewAndSave);
    return printer;
}

} // namespace

Printed printEstimate(const QString &templatePath, const QList<Replacement> &replacements)
{
    const QPrinterInfo info = defaultPrinter();
    DocumentFiller filler;
    filler.open(templatePath);
    const QStringList missing = filler.fill(replacements);
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Смета"));
    filler.paint(printer);
    // The state is read only after painting, so an error reported by the printer is raised after
    // the job was attempted.
    if (printer.printerState() == QPrinter::Error)
        throw Error(QStringLiteral("Смета не напечатана: принтер \"%1\" сообщил об ошибке")
                        .arg(info.printerName()));
    return {info.printerName(), missing, filler.unusablePictures()};
}

} // namespace dalko::estimate
