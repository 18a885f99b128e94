// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/traduzioni.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quintavelo {

bool carica_traduzioni_qt(QCoreApplication& app) {
    // owned by app, so it lives as long as the texts it translates
    auto* t = new QTranslator(&app);
    if (!t->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
}

}  // namespace quintavelo
