#pragma once

// dalko-calc --print goes through this module, loaded only then: a run without --print loads
// no widget or print library.

#include "estimate/filler.h"

#include <QList>
#include <QString>

namespace dalko::print {

// The module's one function, found by this name: prints the estimate as
// estimate::printEstimate does, or says in `failure` (in Russian) why nothing was printed.
using PrintEstimate = void (*)(const QString &templatePath,
                               const QList<estimate::Replacement> &replacements,
                               estimate::Printed &printed, QString &failure);
inline constexpr char PrintEstimateSymbol[] = "dalkoPrintEstimate";
// The module's file beside the programs, without its suffix (.so, .dll).
inline constexpr char ModuleName[] = "dalko-print";

} // namespace dalko::print
