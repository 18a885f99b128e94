// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The multicolour panel "PARAMETRI MULTICOLOR" (Frame_multi): the three wave
// speeds as text fields, and the permutation, saturation and luminance
// sliders, each with a display of its value.

#include "engine/parametri.h"
#include "window/pannello.h"

class QLineEdit;
class QSlider;

namespace quintavelo {

class pannello_multi : public pannello {
    Q_OBJECT
public:
    pannello_multi(QWidget* genitore, insieme_parametri& p);

    // Sets sel_perm, reg_lum and reg_sat from perm, lum and sat, in this order.
    void mostra_cursori();
    // vis_perm from perm, then vis_lum from lum and vis_sat from sat.
    void mostra_display();
    // As the panel opens: each speed field shows its speed and stores back
    // the value the text reads as; the displays show perm and what the
    // luminance and saturation sliders stand for.
    void apri();

    QLineEdit *Text20, *Text21, *Text22, *Text23, *Text24, *Text25;
    QLineEdit *vis_vel1, *vis_vel2, *vis_vel3;
    QLineEdit *vis_perm, *vis_sat, *vis_lum;
    QSlider *sel_perm, *reg_sat, *reg_lum;

private:
    insieme_parametri& p_;
};

}  // namespace quintavelo
