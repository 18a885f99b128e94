// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pannello_multi.h"

#include <QLineEdit>
#include <QSlider>

#include "files/numeri.h"
#include "window/controlli.h"

namespace quintavelo {

namespace {

// Edits the multicolour parameters: three speeds typed as text, and perm, sat and lum on sliders
// with displays beside them. A change in a speed field or slider reaches the set through its
// signal handler, and a slider's handler also refreshes its display; the displays feed nothing
// back. In the other direction, mostra_cursori and mostra_display bring sliders and displays in
// line with the set, while apri fills the speed fields as the panel opens.
template <class T>
QString testo_numero(T v) {
    return QString::fromStdString(num_testo(v));
}
// Used by the slider's handler and by both refresh paths, so the same perm reads the same in
// vis_perm however it was set.
QString nome_permutazione(int perm) { return QString::fromStdString(std::string(perm_nome(perm))); }

}  // namespace

// Building leaves the set untouched: the handlers are connected once all controls exist, and the
// controls take the set's values only when mostra_cursori, mostra_display and apri run.
pannello_multi::pannello_multi(QWidget* genitore, insieme_parametri& p)
    : pannello(genitore, "Frame_multi", "PARAMETRI MULTICOLOR", {8, 24, 457, 321}, {192, 192, 0}, {255, 0, 0}),
      p_(p) {
    const QColor rosa(255, 192, 192), verde_scuro(0, 64, 0);
    const QFont piccolo = carattere_stretto(8.25), medio = carattere_stretto(13.5);
    const colori etichetta{verde_scuro, rosa}, display{rosa, verde_scuro}, di_velocita{{0, 0, 192}, {255, 255, 0}};

    // The first label alone has a blue-green ground.
    Text20 = nuova_casella(casella::etichetta, this, "Text20", {8, 24, 105, 33}, {{0, 64, 64}, rosa}, piccolo,
                           "VELOCITA' 1");
    vis_vel1 = nuova_casella(casella::campo, this, "vis_vel1", {112, 24, 337, 33}, di_velocita, medio);
    Text21 = nuova_casella(casella::etichetta, this, "Text21", {8, 72, 105, 33}, etichetta, piccolo, "VELOCITA' 2");
    vis_vel2 = nuova_casella(casella::campo, this, "vis_vel2", {112, 72, 337, 33}, di_velocita, medio);
    Text22 = nuova_casella(casella::etichetta, this, "Text22", {8, 120, 105, 33}, etichetta, piccolo, "VELOCITA' 3");
    vis_vel3 = nuova_casella(casella::campo, this, "vis_vel3", {112, 120, 337, 33}, di_velocita, medio);
    Text23 = nuova_casella(casella::etichetta, this, "Text23", {8, 168, 105, 33}, etichetta, piccolo, "PERMUTAZIONI");
    vis_perm = nuova_casella(casella::display, this, "vis_perm", {112, 168, 65, 33}, display, medio);
    sel_perm = nuovo_cursore(this, "sel_perm", {176, 168, 273, 33}, 1, 6, 1, 1);
    Text24 = nuova_casella(casella::etichetta, this, "Text24", {8, 216, 105, 33}, etichetta, piccolo, "SATURAZIONE");
    vis_sat = nuova_casella(casella::display, this, "vis_sat", {112, 216, 65, 33}, display, medio);
    reg_sat = nuovo_cursore(this, "reg_sat", {176, 216, 273, 33}, 0, 200, 5, 1);
    Text25 = nuova_casella(casella::etichetta, this, "Text25", {8, 264, 105, 33}, etichetta, piccolo, "LUMINOSITA'");
    vis_lum = nuova_casella(casella::display, this, "vis_lum", {112, 264, 65, 33}, display, medio);
    reg_lum = nuovo_cursore(this, "reg_lum", {176, 264, 273, 33}, 0, 200, 5, 1);

    // A speed is val_testo of its field's whole text at every change, with no check.
    const std::pair<QLineEdit*, double insieme_parametri::*> campi_velocita[] = {
        {vis_vel1, &insieme_parametri::vel1},
        {vis_vel2, &insieme_parametri::vel2},
        {vis_vel3, &insieme_parametri::vel3}};
    // vel is copied into each handler, because the binding refers into a local array that is gone
    // once the constructor returns.
    for (const auto& [campo, vel] : campi_velocita)
        connect(campo, &QLineEdit::textChanged, this,
                [this, vel = vel](const QString& t) { p_.*vel = val_testo(t.toStdString()); });
    connect(sel_perm, &QSlider::valueChanged, this, [this](int v) {
        p_.perm = static_cast<std::int16_t>(v);
        vis_perm->setText(nome_permutazione(v));
    });
    connect(reg_sat, &QSlider::valueChanged, this, [this](int v) {
        p_.sat = static_cast<std::int16_t>(v);
        // Reads the stored 16-bit field rather than v, so the display shows what the set now
        // holds.
        vis_sat->setText(testo_numero(p_.sat));
    });
    connect(reg_lum, &QSlider::valueChanged, this, [this](int v) {
        p_.lum = static_cast<std::int16_t>(v);
        vis_lum->setText(testo_numero(p_.lum));
    });
}

// A slider that moves runs its handler, which writes that slider's own field alone, so the fields
// still to be read are not disturbed.
void pannello_multi::mostra_cursori() {
    imposta_cursore(sel_perm, p_.perm);
    imposta_cursore(reg_lum, p_.lum);
    imposta_cursore(reg_sat, p_.sat);
}

// Covers the sliders that stayed put: with reg_sat at 100 and sat also 100, no valueChanged comes
// and only this call sets vis_sat. Run after mostra_cursori, it shows the fields as the handlers
// have left them.
void pannello_multi::mostra_display() {
    vis_perm->setText(nome_permutazione(p_.perm));
    vis_lum->setText(testo_numero(p_.lum));
    vis_sat->setText(testo_numero(p_.sat));
}

// mostra_cursori and mostra_display leave the speed fields out, so until this runs they can show
// older speeds than the set holds.
void pannello_multi::apri() {
    mostra_testo(vis_vel1, testo_numero(p_.vel1));
    mostra_testo(vis_vel2, testo_numero(p_.vel2));
    mostra_testo(vis_vel3, testo_numero(p_.vel3));
    // The displays have no handler on their text, so a plain setText changes no parameter.
    vis_perm->setText(nome_permutazione(p_.perm));
    // the displays show the sliders, which are not set here
    vis_lum->setText(testo_numero(valore_rappresentato(reg_lum, p_.lum)));
    vis_sat->setText(testo_numero(valore_rappresentato(reg_sat, p_.sat)));
}

}  // namespace quintavelo
