#pragma once

// dalko-calc --print goes through this module, loaded only then: a run without --print loads
// no widget or print library.

#include "estimate/filler.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace dalko::print {

struct PrintedEstimate {
    QString printer;              // the printer's name
    QStringList missing;          // the placeholders the template lacks
    QStringList unusablePictures; // warnings of the pictures printed without
    QString failure;              // why nothing was printed, in Russian; empty when it was
};

// The module's one function, found by this name.
using PrintEstimate = void (*)(const QString &templatePath,
                               const QList<estimate::Replacement> &replacements,
                               PrintedEstimate &printed);
inline constexpr char PrintEstimateSymbol[] = "dalkoPrintEstimate";
// The module's file beside the programs, without its suffix (.so, .dll).
inline constexpr char ModuleName[] = "dalko-print";

} // namespace dalko::print
