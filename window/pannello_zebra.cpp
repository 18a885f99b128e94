// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pannello_zebra.h"

#include <QLineEdit>
#include <QSlider>

#include "engine/colore.h"
#include "window/controlli.h"
#include "window/tassello_colore.h"

namespace quintavelo {

namespace {

// Edits nine colour components with one slider each and previews them as three swatches. The table
// canali drives it: one index links a slider, a label and a field of the set, and that index
// divided by 3 gives the swatch. Moving a slider writes its field and repaints its swatch; in the
// other direction, mostra_cursori and mostra_tasselli bring the controls in line with the fields.
struct canale {
    const char* cursore;
    const char* etichetta;
    const char* testo;
    QColor colore;  // the label's text
    std::int16_t insieme_parametri::*campo;
};
// Defined above canali because its rows copy these colours during initialisation, which runs top
// to bottom within one source file.
const QColor rosso(255, 0, 0), verde(0, 255, 0), blu(0, 0, 255);
// In the order of the panel, top to bottom: three channels for each swatch.
const std::array<canale, 9> canali{{
    {"reg_rp", "Text11", "ROSSO PARI", rosso, &insieme_parametri::rp},
    {"reg_vp", "Text12", "VERDE PARI", verde, &insieme_parametri::vp},
    {"reg_bp", "Text13", "BLU PARI", blu, &insieme_parametri::bp},
    {"reg_rd", "Text14", "ROSSO DISPARI", rosso, &insieme_parametri::rd},
    {"reg_vd", "Text15", "VERDE DISPARI", verde, &insieme_parametri::vd},
    {"reg_bd", "Text16", "BLU DISPARI", blu, &insieme_parametri::bd},
    {"reg_ri", "Text17", "ROSSO INSIEME", rosso, &insieme_parametri::ri},
    {"reg_vi", "Text18", "VERDE INSIEME", verde, &insieme_parametri::vi},
    {"reg_bi", "Text19", "BLU INSIEME", blu, &insieme_parametri::bi},
}};

}  // namespace

pannello_zebra::pannello_zebra(QWidget* genitore, insieme_parametri& p)
    : pannello(genitore, "Frame_zebra", "PARAMETRI ZEBRA", {8, 24, 457, 321}, {0, 0, 128}, {255, 0, 0}), p_(p) {
    for (std::size_t i = 0; i < canali.size(); ++i) {
        const canale& c = canali[i];
        // Rows are 32 apart and 25 high: row 0 starts at 24, and row 8 starts at 280 and ends at
        // 305, level with the bottom of vis_disp.
        const int alto = 24 + 32 * static_cast<int>(i);
        etichette[i] = nuova_casella(casella::etichetta, this, c.etichetta, {8, alto, 105, 25}, {Qt::black, c.colore},
                                     carattere_stretto(8.25), c.testo);
        cursori[i] = nuovo_cursore(this, c.cursore, {112, alto, 209, 25}, 0, 255, 5, 1);
        // A slider writes its field and paints its group's swatch.
        connect(cursori[i], &QSlider::valueChanged, this, [this, i](int v) {
            p_.*canali[i].campo = static_cast<std::int16_t>(v);
            // Index 4, reg_vd, gives group 1, vis_disp. The swatches are created after this loop,
            // so no slider may move before they exist.
            mostra_tassello(i / 3);
        });
    }
    using forma = tassello_colore::forma;
    // This one reaches down to y 161 while vis_disp starts at 160, so they share one pixel row,
    // where the later sibling lies on top.
    vis_pari = new tassello_colore(this, "vis_pari", forma::rettangolo, {328, 24, 121, 137}, Qt::black);
    vis_disp = new tassello_colore(this, "vis_disp", forma::rettangolo, {328, 160, 121, 145}, Qt::white);
    // the oval lies on top of the two rectangles
    vis_ins = new tassello_colore(this, "vis_ins", forma::ovale, {344, 56, 89, 209}, {255, 128, 0});
}

// Group 1 reads rows 3, 4 and 5 of canali, that is rd, vd and bd. gruppo must be below 3, and each
// group's rows must stay in red, green, blue order, as the fields are passed on by position.
void pannello_zebra::mostra_tassello(std::size_t gruppo) {
    tassello_colore* const tasselli[3] = {vis_pari, vis_disp, vis_ins};
    const std::size_t g = gruppo * 3;
    const colore c = forma_colore(p_.*canali[g].campo, p_.*canali[g + 1].campo, p_.*canali[g + 2].campo);
    tasselli[gruppo]->imposta_colore(QColor(c.r, c.g, c.b));
}

void pannello_zebra::mostra_cursori() {
    // Each slider's change writes its field back: read the field afresh for each.
    for (std::size_t i = 0; i < canali.size(); ++i) imposta_cursore(cursori[i], p_.*canali[i].campo);
}

// A slider that did not move repaints nothing, so this paints from the set without relying on the
// sliders.
void pannello_zebra::mostra_tasselli() {
    for (std::size_t g = 0; g < 3; ++g) mostra_tassello(g);
}

}  // namespace quintavelo
