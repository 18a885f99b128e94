// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/lingua.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quintavelo {

QString cartella_traduzioni() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" QUINTAVELO_TRADUZIONI_DA_BIN);
}

bool installa_traduzioni(QCoreApplication& app, const QLocale& locale, const QString& cartella) {
    // owned by app, so they live as long as the texts they translate
    auto* propria = new QTranslator(&app);
    if (!propria->load(locale, QStringLiteral("quintavelo"), QStringLiteral("_"), cartella)) {
        delete propria;
        return false;
    }
    QCoreApplication::installTranslator(propria);
    // Qt's texts (a dialog's buttons, the command-line parser's words) in
    // the same language, where Qt has them
    auto* di_qt = new QTranslator(&app);
    if (di_qt->load(QLocale(propria->language()), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(di_qt);
    else
        delete di_qt;
    return true;
}

}  // namespace quintavelo
