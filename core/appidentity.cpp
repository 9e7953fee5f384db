#include "appidentity.h"

#include "version.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace dalko {

void setApplicationIdentity()
{
    QCoreApplication::setApplicationName(QStringLiteral("dalko"));
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationVersion(QStringLiteral(DALKO_VERSION));
}

QtTranslation::QtTranslation(const QLocale &locale)
{
    if (QLocale(locale.uiLanguages().value(0)).language() != QLocale::Russian)
        return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qt_ru gathers the catalogues of further Qt modules where the system has it.
    for (const char *catalogue : {"qtbase_ru", "qt_ru"}) {
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QString::fromLatin1(catalogue), folder) &&
            QCoreApplication::installTranslator(translator.get()))
            m_translators.push_back(std::move(translator));
    }
}

// Each translator removes itself from the application as it goes.
QtTranslation::~QtTranslation() = default;

} // namespace dalko
