// SPDX-License-Identifier: GPL-3.0-or-later
// The render pass finished on every core (motore::finitura): the rows some
// pixel or cell keeps (engine/piano_righe.h), and the state the sweep would leave.

#include "engine/motore.h"
#include "engine/piano_righe.h"
#include "engine/spazzata.h"

namespace quintavelo {

struct motore::piano_finitura {
    tela_diretta* tela = nullptr;
    piano_righe righe;
};

bool motore::prepara_finitura(piano_finitura& p) {
    if (sup_.chiusa() || !lato_per_righe(sup_.larghezza_pixel(), sup_.altezza_pixel())) return false;
    imposta_scala();
    p.tela = sup_.tela();
    if (!p.tela) return false;
    p.righe = piano_area(sup_.larghezza_pixel(), sup_.altezza_pixel(), *p.tela);
    return p.righe.possibile;
}

bool motore::finitura_possibile() {
    piano_finitura p;
    return prepara_finitura(p);
}

void motore::finitura(const std::function<void(int, int)>& avanzamento) {
    piano_finitura p;
    if (!prepara_finitura(p)) {
        disegno();
        return;
    }
    // Nothing yields, so the floor applied once holds for every row, and the
    // colours are those of the fields now.
    applica_minimo();
    const piano_righe& piano = p.righe;
    const colonne& col = colonne_riga();
    const int campioni = static_cast<int>(col.x.size());
    mappa.copri(xmin, xmax, ymin - sotto_arresto, ymax);  // as the sweep covers it
    const std::vector<colore>& colori = tavola_colori().colori;
    p.tela->inizia_righe(colori.data(), colori.size(), piano.ogni_pixel);

    const std::vector<int> scelte = piano.tenute(true, true);
    std::vector<double> yy_scelte;
    for (const int j : scelte) yy_scelte.push_back(piano.ys[static_cast<std::size_t>(j)]);
    righe_fatte<int> fatte(avanzamento, static_cast<int>(scelte.size()));
    calcolo_->conta_righe(vista(), yy_scelte, [&](std::size_t k, const std::int16_t* conti) {
        const int j = scelte[k];
        // each row writes only the cells and the pixels it keeps: no two threads meet
        if (piano.tiene_cella(j)) {
            const int riga = piano.riga_griglia(j);
            for (std::size_t i = 0; i < col.colonna.size(); ++i) mappa.scrivi(col.colonna[i], riga, conti[i]);
        }
        if (piano.tiene_pixel(j))
            p.tela->dipingi_riga(piano.riga_pixel[static_cast<std::size_t>(j)], piano.colonna_pixel.data(), conti,
                                 campioni);
        fatte.fatta();
    });

    // The state the sweep leaves: past its last row and sample, the last
    // sample's point and iterate, its generator moved on by every sample's values.
    yy = piano.dopo_y;
    xx = col.dopo;
    cy = punto_piano(parametri.centroy, piano.ys.back(), xmax, parametri.ingr);
    cx = punto_piano(parametri.centrox, col.xx.back(), xmax, parametri.ingr);
    itera();
    sup_.salta_valori(valori_avanzamento * static_cast<std::uint64_t>(campioni) * piano.ys.size());
    sup_.bip();
}

}  // namespace quintavelo
