// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pannello_comandi.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <vector>

#include "window/controlli.h"
#include "window/pannello_coordinate.h"
#include "window/pannello_multi.h"
#include "window/pannello_zebra.h"

namespace quintavelo {

// Builds the command panel and switches between its three inner panels, which edit one parameter
// set held by reference, so that set must outlive the panel. The scheme number modo ties them
// together: the coordinate panel sets it and emits schema_scelto, which enables or disables the
// colour button, and apri_colore later reads it to pick the panel to show.
pannello_comandi::pannello_comandi(QWidget* finestra, insieme_parametri& p)
    : pannello(finestra, "frame_com", "COMANDI", {8, 8, 473, 385}, {128, 64, 64}, {255, 255, 0}), p_(p) {
    coord = nuovo_pulsante(this, "coord", "COORD", {8, 352, 73, 25});
    colore = nuovo_pulsante(this, "colore", "COLORE", {88, 352, 73, 25});
    disegna = nuovo_pulsante(this, "disegna", "DISEGNA", {168, 352, 73, 25});
    aggiorna = nuovo_pulsante(this, "aggiorna", "AGGIORNA", {248, 352, 89, 25});
    salva = nuovo_pulsante(this, "salva", "SALVA", {344, 352, 57, 25});
    carica = nuovo_pulsante(this, "carica", "CARICA", {408, 352, 57, 25});
    // All three get the same rectangle: from y 24 and 321 high, they end at 345, just above the
    // buttons at 352. Later siblings lie on top, so the panels not wanted must be hidden.
    Frame_coord = new pannello_coordinate(this, p);
    Frame_zebra = new pannello_zebra(this, p);
    Frame_multi = new pannello_multi(this, p);

    connect(coord, &QPushButton::clicked, this, &pannello_comandi::mostra_coordinate_pannello);
    connect(colore, &QPushButton::clicked, this, &pannello_comandi::apri_colore);
    // COLORE serves the schemes that have a colour panel.
    connect(Frame_coord, &pannello_coordinate::schema_scelto, this,
            [this](int modo) { colore->setEnabled(modo == 1 || modo == 4 || modo == 5); });
    // Must come last, because it dereferences the buttons and the controls of all three panels.
    ordina_tabulazione();
}

void pannello_comandi::mostra_coordinate_pannello() {
    Frame_coord->show();
    Frame_multi->hide();
    Frame_zebra->hide();
}

// Schemes 2 and 3 match neither branch, so the panel in view stays.
void pannello_comandi::apri_colore() {
    if (p_.modo == 1) {
        Frame_zebra->show();
        Frame_multi->hide();
        Frame_coord->hide();
        Frame_zebra->mostra_cursori();
        // A slider already at its value emits no change, so the swatches are painted here whether
        // or not a slider moved.
        Frame_zebra->mostra_tasselli();
    } else if (p_.modo > 3) {
        Frame_zebra->hide();
        Frame_multi->show();
        Frame_coord->hide();
        Frame_multi->apri();
    }
}

void pannello_comandi::ordina_tabulazione() {
    const pannello_coordinate& c = *Frame_coord;
    const pannello_multi& m = *Frame_multi;
    std::vector<QWidget*> ordine = {c.opzioni[0], coord,   colore,        disegna,       aggiorna,     salva,
                                    carica,       c.Text1, c.Text2,       c.Text3,       c.Text4,      c.vis_ingr,
                                    c.vis_centrox, c.vis_centroy, c.vis_zreal, c.vis_zimm, c.Text5,    c.opzioni[1],
                                    c.opzioni[2], c.opzioni[3], c.opzioni[4]};
    ordine.insert(ordine.end(), Frame_zebra->cursori.begin(), Frame_zebra->cursori.end());
    ordine.insert(ordine.end(), Frame_zebra->etichette.begin(), Frame_zebra->etichette.end());
    ordine.insert(ordine.end(), {m.Text20, m.Text21, m.Text22, m.Text23, m.Text24, m.Text25, m.vis_vel1,
                                 m.vis_vel2, m.vis_vel3, m.sel_perm, m.reg_sat, m.reg_lum, m.vis_perm, m.vis_sat,
                                 m.vis_lum});
    // setTabOrder links one pair at a time, so the pairs must run from front to back: 21 + 9 + 9 +
    // 15 widgets make 54 entries and 53 calls.
    for (std::size_t i = 1; i < ordine.size(); ++i) setTabOrder(ordine[i - 1], ordine[i]);
}

}  // namespace quintavelo
