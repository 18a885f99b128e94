// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/traduzioni.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace quintavelo {

bool carica_traduzioni_qt(QCoreApplication& app, const QString& cartella) {
    // the messages (owned by app, so it lives as long as the texts it
    // translates); where their translation is missing they stay English
    auto* messaggi = new QTranslator(&app);
    if (messaggi->load(QStringLiteral("quintavelo_it"), cartella))
        QCoreApplication::installTranslator(messaggi);
    else
        delete messaggi;
    return installa_traduzione_qt(app, QLocale(QLocale::Italian, QLocale::Italy));
}

}  // namespace quintavelo
