// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pannello_coordinate.h"

#include <QLineEdit>

#include "files/numeri.h"
#include "window/controlli.h"

namespace quintavelo {

// Keeps five numeric fields and the scheme choice in step with the parameter set. Text works both
// ways: typing is parsed straight into the set, and showing a value writes text that the same
// handler parses back. The scheme is stored in modo and announced by schema_scelto, either from an
// option's toggle or from scegli.
pannello_coordinate::pannello_coordinate(QWidget* genitore, insieme_parametri& p)
    : pannello(genitore, "Frame_coord", "COORDINATE", {8, 24, 457, 321}, {64, 64, 64}, {255, 255, 255}), p_(p) {
    const colori bianco_su_nero{Qt::black, Qt::white};
    const QFont etichetta = carattere_stretto(9.75), campo = carattere_stretto(18);
    std::size_t n = 0;
    // Each field stores val_testo of its whole text at every change, typed
    // or set by the program.
    const auto riga = [&](QLineEdit*& e, QLineEdit*& c, const char* nome_e, const char* testo, const char* nome_c,
                          int alto, double insieme_parametri::*parametro) {
        e = nuova_casella(casella::etichetta, this, nome_e, {8, alto, 105, 33}, bianco_su_nero, etichetta, testo);
        c = nuova_casella(casella::campo, this, nome_c, {120, alto, 329, 37}, bianco_su_nero, campo);
        connect(c, &QLineEdit::textChanged, this,
                [this, parametro](const QString& t) { p_.*parametro = val_testo(t.toStdString()); });
        // The order of the riga calls fixes these indices: 0 ingr, 1 centrox, 2 centroy, 3 zreal,
        // 4 zimm. The lists passed to mostra rely on them, so moving a call changes what they
        // mean.
        campi_[n++] = {c, parametro};
    };
    riga(Text1, vis_ingr, "Text1", "INGRANDIM", "vis_ingr", 24, &insieme_parametri::ingr);
    riga(Text2, vis_centrox, "Text2", "CENTRO X", "vis_centrox", 64, &insieme_parametri::centrox);
    riga(Text3, vis_centroy, "Text3", "CENTRO Y", "vis_centroy", 104, &insieme_parametri::centroy);
    riga(Text4, vis_zreal, "Text4", "Z REALE", "vis_zreal", 144, &insieme_parametri::zreal);
    riga(Text5, vis_zimm, "Text5", "Z IMMAGIN", "vis_zimm", 184, &insieme_parametri::zimm);

    struct voce {
        const char* nome;
        const char* testo;
        QRect r;
    };
    // An entry's position is its scheme number less one: k = 4 takes voci[3], MULTICOLOR SIN, and
    // stores modo 4.
    const voce voci[5] = {{"scegli_zebra", "ZEBRA", {8, 224, 137, 41}},
                          {"scegli_qbpos", "QBCOL +", {160, 224, 137, 41}},
                          {"scegli_qbneg", "QBCOL -", {312, 224, 137, 41}},
                          {"scegli_mulsin", "MULTICOLOR SIN", {8, 272, 209, 41}},
                          {"scegli_mulcos", "MULTICOLOR COS", {240, 272, 209, 41}}};
    const colori giallo_su_viola{{128, 0, 128}, {255, 255, 0}};
    for (int k = 1; k <= 5; ++k) {
        const voce& v = voci[k - 1];
        opzioni[k - 1] = new opzione(this, v.nome, v.testo, v.r, giallo_su_viola, carattere_stretto(13.5));
        connect(opzioni[k - 1], &opzione::toggled, this, [this, k](bool scelta) {
            // toggled also fires when an option loses the selection; only the one gaining it may
            // write modo.
            if (!scelta) return;
            p_.modo = static_cast<std::int16_t>(k);
            emit schema_scelto(k);
        });
    }
}

// Each value is read when its turn comes. The indices are not checked and must be below 5.
void pannello_coordinate::mostra(std::initializer_list<std::size_t> ordine) {
    for (std::size_t i : ordine)
        mostra_testo(campi_[i].first, QString::fromStdString(num_testo(p_.*campi_[i].second)));
}

void pannello_coordinate::mostra_campi() { mostra({0, 1, 2, 3, 4}); }

// zimm before zreal
void pannello_coordinate::mostra_coordinate() { mostra({0, 1, 2, 4, 3}); }

void pannello_coordinate::scegli(int modo) {
    // modo - 1 indexes opzioni, so numbers outside 1 to 5 stop here and leave modo and the
    // selection as they were.
    if (modo < 1 || modo > 5) return;
    opzioni[static_cast<std::size_t>(modo - 1)]->setChecked(true);
    // an option already selected does not fire again
    p_.modo = static_cast<std::int16_t>(modo);
    // A newly selected option has already emitted from its toggle, so scegli(4) with option 1
    // selected emits 4 twice; receivers must bear the repeat.
    emit schema_scelto(modo);
}

}  // namespace quintavelo
