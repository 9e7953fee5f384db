#include "printmodule.h"

#include "estimateprint.h"
#include "numbers.h"

#include <exception>

extern "C" Q_DECL_EXPORT void
dalkoPrintEstimate(const QString &templatePath,
                   const QList<dalko::estimate::Replacement> &replacements,
                   dalko::print::PrintedEstimate &printed)
{
    // Nothing is thrown back across the module's edge.
    try {
        const dalko::estimate::Printed done =
            dalko::estimate::printEstimate(templatePath, replacements);
        printed = {done.printer, done.missing, done.unusablePictures, {}};
    } catch (...) {
        printed.failure = dalko::errorOf(std::current_exception()).message();
    }
}
