// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window speaks Italian whatever the user's language: its own capitals,
// never translated, beside Qt's texts (the file dialog, its questions,
// message-box buttons) and the messages of the write path and the reader,
// which are written in English and translated (files/lingua.h).

#include <QString>

#include "files/lingua.h"

class QCoreApplication;

namespace quintavelo {

// Installs the Italian of the write path's messages (from cartella) and
// Qt's Italian for app's lifetime. False where Qt's Italian is not
// installed: Qt's texts then stay in English.
bool carica_traduzioni_qt(QCoreApplication& app, const QString& cartella = cartella_traduzioni());

}  // namespace quintavelo
