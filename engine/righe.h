#pragma once
// The counts of one row: the pure computation at the heart of a render.
// The render pass asks a row computer for each row's counts; the plain one
// iterates sample by sample, a faster one may do the same work on several
// cores and ahead of time, as long as every count is the same.

#include <cstdint>
#include <memory>
#include <vector>

namespace quintavelo {

// Everything the counts of a row depend on, besides the row's own yy.
// The magnification is the one in effect, after the floor.
struct vista_righe {
    double centrox = 0, centroy = 0, ingr = 0, zreal = 0, zimm = 0;
    std::int16_t xmin = 0, xmax = 0;
};

// The geometry of a drawing area: half sizes W / 2 and H / 2 rounded to the
// nearest integer, halves to even (16-bit: sizes are taken up to 65534).
struct geometria {
    std::int16_t xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};
geometria geometria_area(int larghezza, int altezza);

// Same inputs, bit for bit (so that a row computed earlier may be reused).
bool stessa_vista(const vista_righe& a, const vista_righe& b);

// The point of a sample or of a row: centro + ((2 * pos) / xmax) / ingr,
// evaluated in exactly that order.
inline double punto_piano(double centro, double pos, std::int16_t xmax, double ingr) {
    return centro + ((2.0 * pos) / xmax) / ingr;
}

// Escape-time count of c = (cx, cy) from z0 = (zreal, zimm): 1..1024, or
// 1025 for an orbit that stays in the disc; zr, zi are left at the last iterate.
std::int16_t conta_fuga(double cx, double cy, double zreal, double zimm, double& zr, double& zi);

// Number of samples of a row from xmin while xx <= xmax, xx advancing by
// repeated addition of 0.9 (never computed as xmin + k * 0.9).
int campioni_riga(std::int16_t xmin, std::int16_t xmax);

class calcolatore_righe {
public:
    virtual ~calcolatore_righe() = default;
    // Fills conti[0..n) with the counts of the row at yy under v, n being
    // campioni_riga(v.xmin, v.xmax). limite_y is the running pass's row
    // bound: the rows yy + 0.9, yy + 1.8, ... up to it are likely to follow.
    virtual void conta_riga(const vista_righe& v, double yy, double limite_y, std::int16_t* conti, int n) = 0;
    // The pass that asked has ended; work ahead for it may stop.
    virtual void fine_passata() {}
};

// Every count of an area under v, row by row as a render asks for them
// (rows from ymin by repeated addition of 0.9), then the end of the pass.
std::vector<std::int16_t> conta_area(calcolatore_righe& c, const vista_righe& v, const geometria& g);

// The plain one: each sample iterated in turn, on the calling thread.
std::unique_ptr<calcolatore_righe> calcolatore_semplice();

}  // namespace quintavelo
