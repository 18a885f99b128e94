// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (the file dialog, its questions, message-box buttons) in
// Italian, beside the window's Italian capitals, which are the program's
// own and never translated.

class QCoreApplication;

namespace quintavelo {

// Installs Qt's Italian translations for app's lifetime. False where they
// are not installed: Qt's texts then stay in English.
bool carica_traduzioni_qt(QCoreApplication& app);

}  // namespace quintavelo
