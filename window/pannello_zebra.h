// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The zebra panel "PARAMETRI ZEBRA" (Frame_zebra): nine sliders for the
// even, odd and inside colours and a swatch for each colour.

#include <array>

#include "engine/parametri.h"
#include "window/pannello.h"

class QLineEdit;
class QSlider;

namespace quintavelo {

class tassello_colore;

class pannello_zebra : public pannello {
    Q_OBJECT
public:
    pannello_zebra(QWidget* genitore, insieme_parametri& p);

    // Sets the nine sliders from rp, vp, bp, rd, vd, bd, ri, vi, bi, in this order.
    void mostra_cursori();
    // Paints the three swatches from their fields.
    void mostra_tasselli();

    // reg_rp, reg_vp, reg_bp, reg_rd, reg_vd, reg_bd, reg_ri, reg_vi, reg_bi
    // and their labels Text11 to Text19.
    std::array<QSlider*, 9> cursori;
    std::array<QLineEdit*, 9> etichette;
    tassello_colore *vis_pari, *vis_disp, *vis_ins;

private:
    // Paints swatch 0 (even), 1 (odd) or 2 (inside) from its three fields.
    void mostra_tassello(std::size_t gruppo);

    insieme_parametri& p_;
};

}  // namespace quintavelo
