#pragma once

// The dialogs of report files: the notes of a load, and the save dialog that asks for a name
// and whether to replace a file.

#include "reportfile/reportformat.h"

class QFileDialog;
class QWidget;

namespace dalko::report {

// The notes of a load in one message box.
void showLoadNotes(QWidget *parent, const QStringList &notes);

QFileDialog *makeSaveDialog(QWidget *page);
// Asks for a name, then writes the lines; the boiler-house page confirms the save.
void save(QFileDialog *dialog, const QStringList &lines, Calculator calculator);

} // namespace dalko::report
