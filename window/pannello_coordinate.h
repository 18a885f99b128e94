// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The coordinate panel "COORDINATE" (Frame_coord): magnification, view
// centre and start value as text fields, and the five scheme options.

#include <array>
#include <initializer_list>
#include <utility>

#include "engine/parametri.h"
#include "window/pannello.h"

class QLineEdit;

namespace quintavelo {

class opzione;

class pannello_coordinate : public pannello {
    Q_OBJECT
public:
    pannello_coordinate(QWidget* genitore, insieme_parametri& p);

    // Shows ingr, centrox, centroy, zreal and zimm in their fields, in this
    // order; each field stores back the value its new text reads as.
    void mostra_campi();
    // The same after a press on the picture, zimm before zreal.
    void mostra_coordinate();
    // Selects the option of scheme modo (1..5) and runs its selection even if
    // it was already selected; any other number touches no option.
    void scegli(int modo);

    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5;
    QLineEdit *vis_ingr, *vis_centrox, *vis_centroy, *vis_zreal, *vis_zimm;
    // scegli_zebra, scegli_qbpos, scegli_qbneg, scegli_mulsin, scegli_mulcos:
    // schemes 1 to 5
    std::array<opzione*, 5> opzioni;

signals:
    // modo has just been set by an option.
    void schema_scelto(int modo);

private:
    // Shows the fields of campi_ in the given order.
    void mostra(std::initializer_list<std::size_t> ordine);

    // ingr, centrox, centroy, zreal, zimm and their fields
    std::array<std::pair<QLineEdit*, double insieme_parametri::*>, 5> campi_;

    insieme_parametri& p_;
};

}  // namespace quintavelo
