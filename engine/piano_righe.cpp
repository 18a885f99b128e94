// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/piano_righe.h"

#include <algorithm>

#include "engine/spazzata.h"

namespace quintavelo {

namespace {

// Works out which sweep rows survive in an area's picture and grid. piano_area forms rows and
// samples as a pass does, asks the approdo_pixel where they land, and records the last row on each
// device row and grid row; tenute then lists the kept rows from those tables. The early returns
// leave the tables incomplete, so possibile must be checked first.
constexpr int lato_minimo = 10;

}  // namespace

bool lato_per_righe(int larghezza, int altezza) { return larghezza >= lato_minimo && altezza >= lato_minimo; }

// A row kept by both a pixel row and a grid row is listed once.
std::vector<int> piano_righe::tenute(bool pixel, bool celle) const {
    std::vector<int> t;
    for (int j = 0; j < static_cast<int>(ys.size()); ++j)
        if ((pixel && tiene_pixel(j)) || (celle && tiene_cella(j))) t.push_back(j);
    return t;
}

piano_righe piano_area(int larghezza, int altezza, const approdo_pixel& a) {
    piano_righe p;
    p.g = geometria_area(larghezza, altezza);
    if (!lato_per_righe(larghezza, altezza) || p.g.xmax == 0) return p;
    const auto at = [](std::vector<int>& v, int i) -> int& { return v[static_cast<std::size_t>(i)]; };

    p.dopo_y = ogni_posizione(p.g.ymin, p.g.ymax, [&](double y) {
        p.ys.push_back(y);
        p.riga_pixel.push_back(a.riga_pixel(static_cast<float>(y)));
    });
    const int righe = static_cast<int>(p.ys.size());
    p.ultima_su_pixel.assign(static_cast<std::size_t>(altezza), -1);
    // Rising j makes the latest row win: if rows 4 and 5 share a device row, 5 stays.
    for (int j = 0; j < righe; ++j)
        if (const int r = at(p.riga_pixel, j); r >= 0) at(p.ultima_su_pixel, r) = j;
    // A progress pixel is plotted after its own row's samples, so only a row later than j can
    // cover it; equality refuses the plan too.
    for (int j = 0; j < righe; ++j) {
        const int avanti = a.riga_pixel(y_avanzamento(p.ys[static_cast<std::size_t>(j)]));
        if (avanti >= 0 && at(p.ultima_su_pixel, avanti) <= j) return p;
    }
    std::vector<char> presa(static_cast<std::size_t>(larghezza), 0);
    ogni_posizione(p.g.xmin, p.g.xmax, [&](double x) {
        const int c = p.colonna_pixel.emplace_back(a.colonna_pixel(static_cast<float>(x)));
        if (c >= 0) presa[static_cast<std::size_t>(c)] = 1;
        p.colonna_griglia.push_back(arrotonda(x));
    });
    // Indexed from ymin: with ymin -300, grid row -298 is entry 2.
    p.ultima_su_cella.assign(static_cast<std::size_t>(p.g.ymax - p.g.ymin + 1), -1);
    for (int j = 0; j < righe; ++j) at(p.ultima_su_cella, p.riga_griglia(j) - p.g.ymin) = j;
    p.possibile = true;
    p.ogni_pixel = std::all_of(p.ultima_su_pixel.begin(), p.ultima_su_pixel.end(), [](int r) { return r >= 0; }) &&
                   std::all_of(presa.begin(), presa.end(), [](char c) { return c != 0; });
    return p;
}

approdo_area::approdo_area(int larghezza, int altezza) : larghezza_(larghezza), altezza_(altezza) {
    const geometria g = geometria_area(larghezza, altezza);
    x_ = asse_pixel::tra(g.xmin, g.xmax, larghezza);
    y_ = asse_pixel::tra(g.ymax, g.ymin, altezza);
}

}  // namespace quintavelo
