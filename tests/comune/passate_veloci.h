// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole passes run from a script on the plain and on the fast row computer,
// and what they leave behind: the fast computer's tests on the recording
// surface (tests/engine) and on the window's (tests/passate) share them.

#include <QString>
#include <QTest>
#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "comune/superficie_prova.h"
#include "engine/motore.h"
#include "engine/veloce/veloce.h"

namespace quintavelo::prova {

// 0 is every core.
inline constexpr int numeri_threads[] = {1, 2, 3, 0};

inline std::string nome_threads(int t) { return t == 0 ? std::string("all threads") : std::to_string(t) + " thread(s)"; }

// Empty when equal, else where and how the two differ.
inline QString differenza(const std::vector<std::int16_t>& attesi, const std::vector<std::int16_t>& avuti) {
    if (attesi.size() != avuti.size())
        return QString("%1 counts instead of %2").arg(avuti.size()).arg(attesi.size());
    for (std::size_t i = 0; i < attesi.size(); ++i) {
        if (attesi[i] != avuti[i]) return QString("sample %1: %2 instead of %3").arg(i).arg(avuti[i]).arg(attesi[i]);
    }
    return {};
}

// Forces one kernel variant while alive; the machine's best again after.
struct variante_forzata {
    explicit variante_forzata(std::int64_t variante) { forza_variante(variante); }
    ~variante_forzata() { forza_variante(0); }
};

// What a whole pass leaves behind, to compare a fast run with a plain one.
struct esito_passata {
    std::vector<punto_registrato> punti;
    std::vector<std::int16_t> celle;
    insieme_parametri parametri;
    double stato[6];  // xx, yy, cx, cy, zr, zi
    int n_iter, cessioni, bip;
};

inline bool stessi_punti(const std::vector<punto_registrato>& a, const std::vector<punto_registrato>& b,
                         QString& dove) {
    if (a.size() != b.size()) {
        dove = QString("%1 plots instead of %2").arg(b.size()).arg(a.size());
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || !(a[i].c == b[i].c)) {
            dove = QString("plot %1 at (%2, %3)").arg(i).arg(a[i].x).arg(a[i].y);
            return false;
        }
    }
    return true;
}

// What a script may use: the engine, actions at the surface's yields (the
// k-th yield counted from 1), a resize of the drawing area and a random
// value taken from the surface's generator.
struct banco {
    motore& m;
    std::map<int, std::function<void()>>& azioni;
    std::function<void(int, int)> ridimensiona;
    std::function<void()> casuale;
};
using copione = void (*)(banco&);

// What the engine leaves behind, whatever the surface.
inline void registra_motore(const motore& m, esito_passata& e) {
    for (int r = m.mappa.riga_min(); r <= m.mappa.riga_max(); ++r) {
        for (int k = -80; k <= 80; ++k) e.celle.push_back(m.mappa.leggi(k, r));
    }
    e.parametri = m.parametri;
    const double stato[6] = {m.xx, m.yy, m.cx, m.cy, m.zr, m.zi};
    std::copy(std::begin(stato), std::end(stato), std::begin(e.stato));
    e.n_iter = m.n_iter;
}

// Script c, then a render, on a fresh engine over surface s (which has the
// recording surface's azioni and cessioni) with the given computer; what the
// engine leaves and the yields go into e.
template <class S>
void esegui_copione(S& s, copione c, std::unique_ptr<calcolatore_righe> calcolatore, esito_passata& e) {
    motore m(s);
    m.inizializza();
    m.usa_calcolatore(std::move(calcolatore));
    banco b{m, s.azioni, [&s](int larghezza, int altezza) { s.ridimensiona(larghezza, altezza); }, [&s] { s.casuale(); }};
    c(b);
    m.disegno();
    registra_motore(m, e);
    e.cessioni = s.cessioni;
}

struct caso_passata {
    const char* nome;
    copione c;
};

inline const caso_passata casi_passata[] = {
    {"an undisturbed pass", [](banco&) {}},
    {"the view changed at a yield",
     [](banco& b) {
         b.azioni[20] = [&b] {
             b.m.parametri.centrox = -0.7436;
             b.m.parametri.centroy = 0.1318;
             b.m.parametri.ingr = 300;
         };
     }},
    {"z0 changed at a yield, then changed back",
     [](banco& b) {
         b.azioni[10] = [&b] { b.m.parametri.zreal = 0.25; };
         b.azioni[40] = [&b] { b.m.parametri.zreal = 0; };
     }},
    {"magnification floored from a yield on",
     [](banco& b) { b.azioni[30] = [&b] { b.m.parametri.ingr = -0.05; }; }},
    {"colours changed at a yield",
     [](banco& b) {
         b.azioni[15] = [&b] { b.m.parametri.modo = 4; };
         b.azioni[25] = [&b] { b.m.parametri.vel2 = 7.5; };
     }},
    {"a random value taken at a yield",
     [](banco& b) {
         b.azioni[18] = b.casuale;
         b.azioni[19] = b.casuale;
     }},
    {"the area made wider and lower at a yield, no pass after it",
     [](banco& b) { b.azioni[22] = [&b] { b.ridimensiona(133, 71); }; }},
    {"the area made narrower at a yield, no pass after it",
     [](banco& b) { b.azioni[22] = [&b] { b.ridimensiona(77, 97); }; }},
    {"a render nested in a render",
     [](banco& b) {
         b.azioni[12] = [&b] {
             b.m.parametri.centrox = -1.25;
             b.m.disegno();
         };
     }},
    {"a render nested after a resize",
     [](banco& b) {
         b.azioni[8] = [&b] {
             b.ridimensiona(77, 131);
             b.m.disegno();
         };
     }},
    {"a recolour nested in the first render stops and the render resumes below",
     [](banco& b) { b.azioni[50] = [&b] { b.m.agg_cols(); }; }},
    {"three passes deep: a recolour inside a render inside a render",
     [](banco& b) {
         b.azioni[5] = [&b] {
             b.m.parametri.ingr = 2;
             b.m.disegno();
         };
         b.azioni[9] = [&b] {
             b.m.parametri.modo = 2;
             b.m.agg_cols();
         };
     }},
};

// Rows over every case, kernel variant and thread count.
inline void righe_passate() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<qint64>("variante");
    QTest::addColumn<int>("threads");
    for (std::size_t i = 0; i < std::size(casi_passata); ++i) {
        for (const std::int64_t variante : varianti_vettoriali()) {
            for (const int t : numeri_threads) {
                const std::string nome =
                    std::string(casi_passata[i].nome) + ", " + nome_variante(variante) + ", " + nome_threads(t);
                QTest::newRow(nome.c_str()) << static_cast<int>(i) << static_cast<qint64>(variante) << t;
            }
        }
    }
}

inline QString stesso_esito(const esito_passata& atteso, const esito_passata& avuto) {
    QString dove;
    if (!atteso.punti.empty() || !avuto.punti.empty())
        if (!stessi_punti(atteso.punti, avuto.punti, dove)) return dove;
    if (QString d = differenza(atteso.celle, avuto.celle); !d.isEmpty()) return "grid: " + d;
    if (!(atteso.parametri == avuto.parametri)) return "parameters differ";
    for (int i = 0; i < 6; ++i)
        if (std::bit_cast<std::uint64_t>(avuto.stato[i]) != std::bit_cast<std::uint64_t>(atteso.stato[i]))
            return QString("render state %1 differs").arg(i);
    if (avuto.n_iter != atteso.n_iter) return "n_iter differs";
    if (avuto.cessioni != atteso.cessioni) return QString("%1 yields instead of %2").arg(avuto.cessioni).arg(atteso.cessioni);
    if (avuto.bip != atteso.bip) return QString("%1 beeps instead of %2").arg(avuto.bip).arg(atteso.bip);
    return {};
}

// The result of case caso on the plain computer, made once per test
// process: every kernel variant and thread count is compared with it.
template <class E, class F>
const E& riferimento(std::map<int, E>& fatti, int caso, F fa) {
    auto it = fatti.find(caso);
    if (it == fatti.end()) it = fatti.emplace(caso, fa()).first;
    return it->second;
}

}  // namespace quintavelo::prova
