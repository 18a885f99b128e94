// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CommonDialog1, the save and load dialog: one for the window's life.

#include <QString>

class QFileDialog;
class QWidget;

namespace quintavelo {

// What the user makes of the dialog (its size, the columns' widths and
// order, the view, the side bar) stays for the session, since every showing
// is the same dialog; each showing still starts with an empty name in the
// folder given and no history of folders. The dialog first opens at a size
// where its columns (name, size, type, date) can be read. It neither reads
// nor writes Qt's own record of its dialogs (QtProject.conf in the user's
// configuration folder): the program's one stored state is its setting.
class dialogo_comune {
public:
    explicit dialogo_comune(QWidget& genitore) : genitore_(genitore) {}
    ~dialogo_comune();
    dialogo_comune(const dialogo_comune&) = delete;
    dialogo_comune& operator=(const dialogo_comune&) = delete;

    // Modal; the full path chosen, or an empty text for a cancel.
    QString scegli(bool salvataggio, const QString& cartella);

private:
    QWidget& genitore_;
    QFileDialog* d_ = nullptr;  // made at the first showing, a child of genitore_
};

}  // namespace quintavelo
