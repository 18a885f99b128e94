// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programs' texts: written in English in the code, translated with Qt's
// tools (tools/README.md, "Texts and translations"). The window speaks
// Italian always; the command-line programs the user's language.

#include <QCoreApplication>
#include <QString>

class QLocale;

namespace quintavelo {

// The reader's and the write path's texts, which the window shows too:
// testi_file::tr("...").
struct testi_file {
    Q_DECLARE_TR_FUNCTIONS(files)
};

// Where the compiled translations lie: share/quintavelo/translations beside
// the program's folder, the same in the build tree and in an install.
QString cartella_traduzioni();

// Installs, for app's lifetime, the program's translation into the
// language locale asks for (its first among the user's languages that has
// one) and Qt's own for the same language. False where the program has no
// translation for it: its texts then stay in English.
bool installa_traduzioni(QCoreApplication& app, const QLocale& locale,
                         const QString& cartella = cartella_traduzioni());

// Installs Qt's own translation for the language (its dialogs' words, its
// command-line parser's) for app's lifetime; false where Qt has none here.
bool installa_traduzione_qt(QCoreApplication& app, const QLocale& locale);

}  // namespace quintavelo
