// SPDX-License-Identifier: GPL-3.0-or-later
// The render pass finished on every core (motore::finitura): the rows some
// pixel or cell keeps, and the state the sweep would leave.

#include <atomic>
#include <thread>

#include "engine/motore.h"
#include "engine/spazzata.h"

namespace quintavelo {

namespace {

// In a smaller area a pixel may be under 0.9 units high, so a device row may
// get no sample and keep a progress pixel: the sweep's own picture then.
constexpr int lato_minimo = 10;

}  // namespace

struct motore::piano_finitura {
    tela_diretta* tela = nullptr;
    std::vector<double> ys;                   // the rows as the sweep forms them
    double dopo_y = 0;                        // yy after the last row
    std::vector<int> riga_pixel;              // the device row of each, -1 for none
    std::vector<int> ultima_su_pixel;         // the last row landing on each device row, -1 for none
    std::vector<int> ultima_su_cella;         // the last row rounding to each grid row from ymin
    std::vector<int> colonna_pixel;           // the device column of each sample, -1 for none
    bool ogni_pixel = true;                   // the kept rows paint every pixel
    std::vector<int> scelte;                  // the rows some pixel or cell keeps, in sweep order
    std::vector<double> yy_scelte;            // and their yy
};

bool motore::prepara_finitura(piano_finitura& p) {
    if (sup_.chiusa() || sup_.larghezza_pixel() < lato_minimo || sup_.altezza_pixel() < lato_minimo) return false;
    imposta_scala();
    p.tela = sup_.tela();
    if (xmax == 0 || !p.tela) return false;
    const tela_diretta& t = *p.tela;
    const auto at = [](std::vector<int>& v, int i) -> int& { return v[static_cast<std::size_t>(i)]; };

    p.dopo_y = ogni_posizione(ymin, ymax, [&](double y) {
        p.ys.push_back(y);
        p.riga_pixel.push_back(t.riga_pixel(static_cast<float>(y)));
    });
    const int righe = static_cast<int>(p.ys.size());
    p.ultima_su_pixel.assign(static_cast<std::size_t>(sup_.altezza_pixel()), -1);
    for (int j = 0; j < righe; ++j)
        if (const int r = at(p.riga_pixel, j); r >= 0) at(p.ultima_su_pixel, r) = j;
    // Every progress pixel (above its row, in the sweep's columns) must fall
    // outside or in a device row that a later row paints.
    for (int j = 0; j < righe; ++j) {
        const int avanti = t.riga_pixel(y_avanzamento(p.ys[static_cast<std::size_t>(j)]));
        if (avanti >= 0 && at(p.ultima_su_pixel, avanti) <= j) return false;
    }
    std::vector<int> colonna_presa(static_cast<std::size_t>(sup_.larghezza_pixel()), 0);
    for (const float x : colonne_riga().x) {
        const int c = p.colonna_pixel.emplace_back(t.colonna_pixel(x));
        if (c >= 0) at(colonna_presa, c) = 1;
    }
    for (const int r : p.ultima_su_pixel) p.ogni_pixel = p.ogni_pixel && r >= 0;
    for (const int c : colonna_presa) p.ogni_pixel = p.ogni_pixel && c;

    p.ultima_su_cella.assign(static_cast<std::size_t>(ymax - ymin + 1), -1);
    for (int j = 0; j < righe; ++j) at(p.ultima_su_cella, arrotonda(p.ys[static_cast<std::size_t>(j)]) - ymin) = j;
    for (int j = 0; j < righe; ++j) {
        const double y = p.ys[static_cast<std::size_t>(j)];
        const int r = at(p.riga_pixel, j);
        if ((r >= 0 && at(p.ultima_su_pixel, r) == j) || at(p.ultima_su_cella, arrotonda(y) - ymin) == j) {
            p.scelte.push_back(j);
            p.yy_scelte.push_back(y);
        }
    }
    return true;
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
    const vista_righe vista{parametri.centrox, parametri.centroy, parametri.ingr, parametri.zreal,
                            parametri.zimm,    xmin,              xmax,           passi};
    const colonne& col = colonne_riga();
    const int campioni = static_cast<int>(col.x.size());
    mappa.copri(xmin, xmax, ymin - sotto_arresto, ymax);  // as the sweep covers it
    const std::vector<colore>& colori = tavola_colori().colori;
    p.tela->inizia_righe(colori.data(), colori.size(), p.ogni_pixel);

    const std::thread::id chiamante = std::this_thread::get_id();
    std::atomic<int> fatte{0};
    const int totali = static_cast<int>(p.scelte.size());
    calcolo_->conta_righe(vista, p.yy_scelte, [&](std::size_t k, const std::int16_t* conti) {
        const int j = p.scelte[k];
        const int riga = arrotonda(p.yy_scelte[k]);
        // each row writes only the cells and the pixels it keeps: no two threads meet
        if (p.ultima_su_cella[static_cast<std::size_t>(riga - ymin)] == j)
            for (std::size_t i = 0; i < col.colonna.size(); ++i) mappa.scrivi(col.colonna[i], riga, conti[i]);
        const int r = p.riga_pixel[static_cast<std::size_t>(j)];
        if (r >= 0 && p.ultima_su_pixel[static_cast<std::size_t>(r)] == j)
            p.tela->dipingi_riga(r, p.colonna_pixel.data(), conti, campioni);
        const int f = fatte.fetch_add(1, std::memory_order_relaxed) + 1;
        if (avanzamento && std::this_thread::get_id() == chiamante) avanzamento(f, totali);
    });

    // The state the sweep leaves: past its last row and sample, the last
    // sample's point and iterate, its generator moved on by every sample's values.
    yy = p.dopo_y;
    xx = col.dopo;
    cy = punto_piano(parametri.centroy, p.ys.back(), xmax, parametri.ingr);
    cx = punto_piano(parametri.centrox, col.xx.back(), xmax, parametri.ingr);
    itera();
    sup_.salta_valori(valori_avanzamento * static_cast<std::uint64_t>(campioni) * p.ys.size());
    sup_.bip();
}

}  // namespace quintavelo
