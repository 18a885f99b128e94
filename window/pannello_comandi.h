// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command panel "COMANDI" (frame_com): six command buttons along its
// bottom and, above them, the coordinate, zebra and multicolour panels in
// one place, one of them shown at a time.

#include "engine/parametri.h"
#include "window/pannello.h"

class QPushButton;

namespace quintavelo {

class pannello_coordinate;
class pannello_multi;
class pannello_zebra;

class pannello_comandi : public pannello {
    Q_OBJECT
public:
    pannello_comandi(QWidget* finestra, insieme_parametri& p);

    // "COORD": the coordinate panel.
    void mostra_coordinate_pannello();
    // "COLORE": the colour panel of the current scheme, filled from the set.
    void apri_colore();

    // disegna, aggiorna, salva and carica act on the window, which connects them.
    QPushButton *coord, *colore, *disegna, *aggiorna, *salva, *carica;
    pannello_coordinate* Frame_coord;
    pannello_zebra* Frame_zebra;
    pannello_multi* Frame_multi;

private:
    // Tab runs over the whole window in this order.
    void ordina_tabulazione();

    insieme_parametri& p_;
};

}  // namespace quintavelo
