// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/disegno_parallelo.h"

#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/arrotonda.h"
#include "engine/spazzata.h"
#include "engine/veloce/in_parallelo.h"

namespace quintavelo {

namespace {

// In a smaller area a pixel may be under 0.9 units high, so a device row may
// get no sample and keep a progress pixel: the sweep's own picture then.
constexpr int lato_minimo = 10;

}  // namespace

bool disegno_in_parallelo(motore& m, superficie_immagine& s, int threads,
                          const std::function<void(int, int)>& avanzamento) {
    if (!s.solo_immagine() || s.chiusa() || s.larghezza_pixel() < lato_minimo || s.altezza_pixel() < lato_minimo) {
        m.disegno();
        return false;
    }
    m.imposta_scala();
    if (m.xmax == 0 || !s.coordinate_intere()) {
        m.disegno();
        return false;
    }

    // Rows and samples exactly as the sweep forms them.
    std::vector<double> ys, xs;
    const double dopo_y = ogni_posizione(m.ymin, m.ymax, [&](double y) { ys.push_back(y); });
    const double dopo_x = ogni_posizione(m.xmin, m.xmax, [&](double x) { xs.push_back(x); });
    const int righe = static_cast<int>(ys.size()), campioni = static_cast<int>(xs.size());
    const int larghezza = s.larghezza_pixel(), altezza = s.altezza_pixel();

    // The device row of each row, and the last row landing on each device row.
    std::vector<int> riga_pixel(ys.size()), ultima_su_pixel(static_cast<std::size_t>(altezza), -1);
    for (int j = 0; j < righe; ++j) {
        riga_pixel[j] = s.riga_pixel(static_cast<float>(ys[j]));
        if (riga_pixel[j] >= 0) ultima_su_pixel[riga_pixel[j]] = j;
    }
    // Every progress pixel (above its row, in the sweep's columns) must fall
    // outside or in a device row that a later row paints.
    for (int j = 0; j < righe; ++j) {
        const int avanti = s.riga_pixel(y_avanzamento(ys[j]));
        if (avanti >= 0 && ultima_su_pixel[avanti] <= j) {
            m.disegno();
            return false;
        }
    }
    std::vector<int> colonna_pixel(xs.size()), colonna_griglia(xs.size());
    std::vector<char> colonna_presa(static_cast<std::size_t>(larghezza), 0);
    for (int i = 0; i < campioni; ++i) {
        colonna_pixel[i] = s.colonna_pixel(static_cast<float>(xs[i]));
        if (colonna_pixel[i] >= 0) colonna_presa[colonna_pixel[i]] = 1;
        colonna_griglia[i] = arrotonda(xs[i]);
    }
    bool ogni_pixel = true;
    for (int r : ultima_su_pixel) ogni_pixel = ogni_pixel && r >= 0;
    for (char c : colonna_presa) ogni_pixel = ogni_pixel && c;

    // The last row rounding to each grid row; the rows some pixel or cell keeps.
    std::vector<int> ultima_su_cella(static_cast<std::size_t>(m.ymax - m.ymin + 1), -1);
    for (int j = 0; j < righe; ++j) ultima_su_cella[arrotonda(ys[j]) - m.ymin] = j;
    std::vector<int> scelte;
    std::vector<double> yy_scelte;
    for (int j = 0; j < righe; ++j)
        if ((riga_pixel[j] >= 0 && ultima_su_pixel[riga_pixel[j]] == j) || ultima_su_cella[arrotonda(ys[j]) - m.ymin] == j) {
            scelte.push_back(j);
            yy_scelte.push_back(ys[j]);
        }

    // Nothing yields, so the floor applied once holds for every row, and the
    // colours are those of the fields now.
    m.applica_minimo();
    const insieme_parametri& p = m.parametri;
    const vista_righe vista{p.centrox, p.centroy, p.ingr, p.zreal, p.zimm, m.xmin, m.xmax};
    std::array<QRgb, voci_conti> tavola;
    const campi_colore campi = campi_colore_di(p);
    for (std::size_t n = 0; n < tavola.size(); ++n) {
        const colore c = colore_pixel(static_cast<std::int16_t>(n), campi);
        tavola[n] = qRgb(c.r, c.g, c.b);
    }
    m.mappa.copri(m.xmin, m.xmax, m.ymin - sotto_arresto, m.ymax);  // as the sweep covers it
    const superficie_immagine::pixel_diretti pixel = s.accesso_diretto(ogni_pixel);

    const std::thread::id chiamante = std::this_thread::get_id();
    std::atomic<int> fatte{0};
    const int totali = static_cast<int>(scelte.size());
    conta_righe_in_parallelo(vista, yy_scelte, threads, [&](std::size_t k, const std::int16_t* conti) {
        const int j = scelte[k];
        const int riga = arrotonda(ys[j]);
        // each row writes only the cells and the pixels it keeps: no two threads meet
        if (ultima_su_cella[riga - m.ymin] == j)
            for (int i = 0; i < campioni; ++i) m.mappa.scrivi(colonna_griglia[i], riga, conti[i]);
        if (riga_pixel[j] >= 0 && ultima_su_pixel[riga_pixel[j]] == j)
            pixel.scrivi_riga(riga_pixel[j], colonna_pixel.data(), conti, campioni, tavola.data());
        const int f = fatte.fetch_add(1, std::memory_order_relaxed) + 1;
        if (avanzamento && std::this_thread::get_id() == chiamante) avanzamento(f, totali);
    });

    // The state the sweep leaves: past its last row and sample, the last
    // sample's point and iterate, its generator moved on by every sample's values.
    m.yy = dopo_y;
    m.xx = dopo_x;
    m.cy = punto_piano(p.centroy, ys.back(), m.xmax, p.ingr);
    m.cx = punto_piano(p.centrox, xs.back(), m.xmax, p.ingr);
    m.itera();
    s.salta_valori(valori_avanzamento * static_cast<std::uint64_t>(campioni) * static_cast<std::uint64_t>(righe));
    s.bip();
    return true;
}

}  // namespace quintavelo
