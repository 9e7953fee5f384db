/*
 * Exports the print entry point under an unmangled C name so the loader finds it by
 * PrintEstimateSymbol, and turns any exception into the failure text.
 */
#include "printmodule.h"

#include "estimateprint.h"
#include "numbers.h"

#include <exception>

extern "C" Q_DECL_EXPORT void
dalkoPrintEstimate(const QString &templatePath,
                   const QList<dalko::estimate::Replacement> &replacements,
                   dalko::estimate::Printed &printed, QString &failure)
{
    // Nothing is thrown back across the module's edge.
    try {
        printed = dalko::estimate::printEstimate(templatePath, replacements);
    } catch (...) {
        // The throw comes before the assignment, so printed keeps whatever it held.
        failure = dalko::errorOf(std::current_exception()).message();
    }
}
