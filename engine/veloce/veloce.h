// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fast row computer: the same counts as the plain one, bit for bit, on
// every core and with the CPU's vector unit, and ahead of the sweep.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/righe.h"

namespace quintavelo {

// A row computer on `threads` threads in all (0, or more than the cores the
// process may use: every such core), the calling thread included. With one
// thread it computes each row on the caller when asked; with more, its
// workers also compute (and prepare) the rows still to come, for the view of
// the last request, and hand them back as the pass reaches them; idle
// workers sleep. Destroying it stops and waits for that work.
std::unique_ptr<calcolatore_righe> calcolatore_veloce(int threads = 0);

// The cores this process may run on (its affinity mask), at least 1.
int threads_disponibili();
// A thread count as the fast computer takes it: 0, or more than
// threads_disponibili(), gives every core the process may use.
int threads_da_usare(int threads);

// The real parts of a row's samples: cx of each xx from xmin, xx advancing
// by repeated addition of 0.9 while xx <= xmax.
std::vector<double> punti_riga(const vista_righe& v);

// How many samples the kernels counted, and of those how many ran every
// step without escaping or being proved inside by an exact cycle: inside as
// far as the limit can tell (the renderer's hint that a larger limit would
// show more). Which those are is one function of each point's orbit, the
// same for every kernel, variant and thread count (the rule is beside
// passi_tra_sguardi in veloce_hwy.cpp).
struct campioni_contati {
    std::uint64_t tutti = 0, al_limite = 0;
    campioni_contati& operator+=(const campioni_contati& c) {
        tutti += c.tutti;
        al_limite += c.al_limite;
        return *this;
    }
};

// Counts of the samples cx[0..n) of the row with imaginary part cy, from
// z0 = (zreal, zimm), in at most passi steps, on the calling thread with the
// vector unit in use. Returns the lane-iterations executed (idle lanes
// included), for the benchmark. What it counted goes to the process's
// tallies below, or is added to *contati instead when given.
std::uint64_t conta_campioni(const double* cx, int n, double cy, double zreal, double zimm, std::int16_t* conti,
                             int passi = passi_massimi, campioni_contati* contati = nullptr);
// The same counts with lanes refilled as their points end, not blocks of
// lanes that wait for their slowest (faster where most points escape).
std::uint64_t conta_campioni_corsie(const double* cx, int n, double cy, double zreal, double zimm, std::int16_t* conti,
                                    int passi = passi_massimi, campioni_contati* contati = nullptr);

// The samples counted in this process so far, for the differences over a
// computation. Each counts once: conta_righe counts the rows it computes (a
// mirror image takes its twin's counts, and counts nothing), and the fast
// computer's work ahead of a sweep adds a row's tallies when the pass takes
// the row, whoever computed its pieces (a piece computed twice, or a row
// ahead the pass never takes, counts nothing).
campioni_contati campioni_contati_finora();
// Adds c to the process's tallies (the fast computer, for the rows it hands over).
void aggiungi_contati(const campioni_contati& c);

// The kernel's variants, one per vector instruction set: those this program
// carries and this machine runs, best first; the one in use; and, for tests
// and the benchmark, a way to pin the choice to one of them (0 gives the
// machine's best again).
std::vector<std::int64_t> varianti_vettoriali();
std::int64_t variante_in_uso();
void forza_variante(std::int64_t variante);
std::string nome_variante(std::int64_t variante);

}  // namespace quintavelo
