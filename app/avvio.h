// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up steps around the window: the program's names, and the file named
// on the command line.

namespace quintavelo {

class percorso_file;
class qvl_base;

// The names the program goes by: its settings' folder and file
// (organisation and application "quintavelo", which is also the class of
// its window for the desktop entry's StartupWMClass), its version and its
// desktop entry. Before any application object.
void imposta_identita();

// Once the shown window is first on the screen, does with file what
// "CARICA" does once a file is chosen; nothing for an empty file.
void apri_all_avvio(qvl_base& finestra, const percorso_file& file);

}  // namespace quintavelo
