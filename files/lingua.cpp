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
    // Qt's texts in the same language, where Qt has them
    installa_traduzione_qt(app, QLocale(propria->language()));
    return true;
}

bool installa_traduzione_qt(QCoreApplication& app, const QLocale& locale) {
    auto* t = new QTranslator(&app);
    if (!t->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
}

}  // namespace quintavelo
