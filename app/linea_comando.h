// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window program's command line: `quintavelo [FILE]`, --help, --version.
// Read before any application object exists, so that help, version and usage
// errors need no display and open no window.

#include <QString>

#include "files/scrittura.h"

namespace quintavelo {

struct linea_comando {
    enum class azione { finestra, testo, errore };
    azione cosa = azione::finestra;
    // finestra: the file to open once the window is up (empty: none)
    percorso_file file;
    // testo: for standard output (exit 0); errore: for standard error (exit 1).
    // Made only while an application object exists (Qt's help text needs
    // one), in the language of the translators installed then.
    QString testo;
};

// argv as main has it. Qt's own options (-platform, -display, -style, ...)
// are let through for the application object, which takes them out.
linea_comando leggi_linea_comando(int argc, char** argv);

}  // namespace quintavelo
