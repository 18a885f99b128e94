// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows of a render pass that an area's picture and grid keep. With
// nothing running between the rows, a device pixel ends with the colour of
// the last sample landing on it and a grid cell with the count of the last
// sample rounding to it, so only those rows need computing, in any order:
// what the finish on every core (motore::finitura) and the renderer's bands
// both compute.

#include <cstddef>
#include <vector>

#include "engine/arrotonda.h"
#include "engine/asse_pixel.h"
#include "engine/vista.h"

namespace quintavelo {

// Rows and samples by their index in the sweep (row 0 at ymin, sample 0 at xmin).
struct piano_righe {
    geometria g;
    std::vector<double> ys;            // the rows as the sweep forms them
    double dopo_y = 0;                 // the sweep's position after the last row
    std::vector<int> riga_pixel;       // of each row: its device row, -1 for none
    std::vector<int> ultima_su_pixel;  // of each device row: the last row landing there, -1 for none
    std::vector<int> ultima_su_cella;  // of each grid row from ymin: the last row rounding there, -1 for none
    std::vector<int> colonna_pixel;    // of each sample: its device column, -1 for none
    std::vector<int> colonna_griglia;  // of each sample: its grid column
    // The kept rows give exactly the sweep's picture: the area is large
    // enough (lato_per_righe) and every progress pixel lands outside or in a
    // device row that a later row paints again. Nothing else holds otherwise.
    bool possibile = false;
    // And they paint every device pixel: each device row and column gets a sample.
    bool ogni_pixel = false;

    // The grid row of row j.
    int riga_griglia(int j) const { return arrotonda(ys[static_cast<std::size_t>(j)]); }
    // Row j is the one whose colours its device row keeps.
    bool tiene_pixel(int j) const {
        const int r = riga_pixel[static_cast<std::size_t>(j)];
        return r >= 0 && ultima_su_pixel[static_cast<std::size_t>(r)] == j;
    }
    // Row j is the one whose counts its grid row keeps.
    bool tiene_cella(int j) const { return ultima_su_cella[static_cast<std::size_t>(riga_griglia(j) - g.ymin)] == j; }
    // The rows that some pixel (with pixel) or some cell (with celle) keeps, in the sweep's order.
    std::vector<int> tenute(bool pixel, bool celle) const;
};

// Whether an area is large enough for the plan: at least 10 pixels each way.
// In a smaller one a pixel may be under 0.9 units high, so a device row may
// get no sample and keep a progress pixel: the sweep's own picture then.
bool lato_per_righe(int larghezza, int altezza);

// The plan for an area of larghezza x altezza pixels under the user
// coordinates a pass sets on it, its samples landing as a says.
piano_righe piano_area(int larghezza, int altezza, const approdo_pixel& a);

// The landing of the coordinates a pass sets on an area of larghezza x
// altezza pixels (left xmin, top ymax, right xmax, bottom ymin), by the rule
// every surface on rows of pixels lands them with: for a plan without a surface.
class approdo_area final : public approdo_pixel {
public:
    approdo_area(int larghezza, int altezza);
    int colonna_pixel(float x) const override { return x_.pixel(x, larghezza_); }
    int riga_pixel(float y) const override { return y_.pixel(y, altezza_); }

private:
    int larghezza_, altezza_;
    asse_pixel x_, y_;
};

}  // namespace quintavelo
