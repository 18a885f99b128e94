// SPDX-License-Identifier: GPL-3.0-or-later
// Passes started inside other passes' yields, against a model of the sweep
// written straight from the rules: the row loop with its own fixed bound
// over the shared yy, the column loop from the current xmin and xmax, a
// yield after each row, a beep at the end, and the recolour's stop at a
// never-computed cell that leaves yy two units below its row. The model and
// the engine run the same script on the same surface size, and must leave
// the same log of calls on the surface, the same shared state and grid.

#include <QtTest>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/motore.h"
#include "engine/veloce/veloce.h"
#include "conta_a_mano.h"
#include "comune/superficie_prova.h"

using namespace quintavelo;

namespace {

// One call on the surface. x, y: a plot's position as the surface gets it
// (single precision), or the right and top of imposta_coordinate; c: a
// plot's colour (compared only for samples, the progress pixels' colours
// being random).
struct evento {
    char tipo;  // 'U' unita_pixel, 'K' imposta_coordinate, 'P' punto, 'Y' cedi_eventi, 'B' bip
    float x = 0, y = 0;
    colore c{};
    bool campione = false;
};

QString descrivi(const evento& e) {
    switch (e.tipo) {
    case 'P': return QString("punto(%1, %2, %3 %4 %5)").arg(e.x, 0, 'g', 17).arg(e.y, 0, 'g', 17).arg(e.c.r).arg(e.c.g).arg(e.c.b);
    case 'K': return QString("imposta_coordinate(right %1, top %2)").arg(e.x).arg(e.y);
    case 'U': return "unita_pixel";
    case 'Y': return "cedi_eventi";
    default: return "bip";
    }
}

// What a script does at a yield: start a render (D) or a recolour (A),
// resize the area (R), change the even colour (C) or move the view (V).
struct azione {
    char tipo;
    int larghezza = 0, altezza = 0;
};
using copione = std::map<int, std::vector<azione>>;

// "5:A;7:R40x30,D": at the 5th yield (counted over the surface's life) a
// recolour, at the 7th a resize to 40 x 30 and then a render.
copione leggi_copione(const QString& testo) {
    copione c;
    for (const QString& parte : testo.split(';', Qt::SkipEmptyParts)) {
        const QStringList kv = parte.split(':');
        for (const QString& a : kv[1].split(',')) {
            azione z{a[0].toLatin1()};
            if (z.tipo == 'R') {
                const QStringList wh = a.mid(1).split('x');
                z.larghezza = wh[0].toInt();
                z.altezza = wh[1].toInt();
            }
            c[kv[0].toInt()].push_back(z);
        }
    }
    return c;
}

constexpr colore pari{200, 10, 30}, dispari{10, 200, 30}, dentro{0, 0, 250}, pari_dopo{255, 128, 0};

// The model: the shared members, the grid and the surface's log.
class modello {
public:
    modello(int larghezza, int altezza) : w_(larghezza), h_(altezza) {}

    double centrox = -0.5, centroy = 0, ingr = 1;
    colore colore_pari = pari;
    int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    double xx = 0, yy = 0;
    std::map<std::pair<int, int>, int> mappa;
    std::vector<evento> log;
    std::function<void(int)> alla_cessione;
    int cessioni = 0;

    void ridimensiona(int larghezza, int altezza) { w_ = larghezza, h_ = altezza; }

    void disegno() {
        imposta_scala();
        const double limite_y = ymax;
        for (yy = ymin; yy <= limite_y; yy += 0.9) {
            minimo();
            const double cy = centroy + ((2 * yy) / xmax) / ingr;
            const double limite_x = xmax;
            for (xx = xmin; xx <= limite_x; xx += 0.9) {
                minimo();
                const double cx = centrox + ((2 * xx) / xmax) / ingr;
                const int n = prova::conta_a_mano(cx, cy);
                mappa[{indice(xx), indice(yy)}] = n;
                punti(n);
            }
            cedi();
        }
        log.push_back({'B'});
    }

    void agg_cols() {
        imposta_scala();
        const double limite_y = ymax;
        for (yy = ymin; yy <= limite_y; yy += 0.9) {
            const double limite_x = xmax;
            for (xx = xmin; xx <= limite_x; xx += 0.9) {
                const auto it = mappa.find({indice(xx), indice(yy)});
                if (it == mappa.end()) {
                    log.push_back({'B'});
                    yy -= 2;
                    return;
                }
                punti(it->second);
            }
            cedi();
        }
        log.push_back({'B'});
    }

private:
    void imposta_scala() {
        log.push_back({'U'});
        ymax = static_cast<int>(std::nearbyint(h_ / 2.0));
        ymin = -ymax;
        xmax = static_cast<int>(std::nearbyint(w_ / 2.0));
        xmin = -xmax;
        log.push_back({'K', float(xmax), float(ymax)});
    }
    void minimo() {
        if (std::fabs(ingr) < 0.1) ingr = 0.1;
    }
    static int indice(double v) { return static_cast<int>(std::nearbyint(v)); }
    void punti(int n) {
        const colore c = n > 1024 ? dentro : n % 2 == 0 ? colore_pari : dispari;
        log.push_back({'P', static_cast<float>(xx), static_cast<float>(yy), c, true});
        log.push_back({'P', static_cast<float>(xx), static_cast<float>(yy + 5)});
    }
    void cedi() {
        log.push_back({'Y'});
        ++cessioni;
        if (alla_cessione) alla_cessione(cessioni);
    }

    int w_, h_;
};

// The recording surface, with every call in one log.
class superficie_registro : public prova::superficie_prova {
public:
    using superficie_prova::superficie_prova;
    void unita_pixel() override {
        log.push_back({'U'});
        superficie_prova::unita_pixel();
    }
    void imposta_coordinate(double s, double a, double d, double b) override {
        log.push_back({'K', static_cast<float>(d), static_cast<float>(a)});
        superficie_prova::imposta_coordinate(s, a, d, b);
    }
    void punto(float x, float y, colore c) override {
        log.push_back({'P', x, y, c});
        superficie_prova::punto(x, y, c);
    }
    void cedi_eventi() override {
        log.push_back({'Y'});
        superficie_prova::cedi_eventi();
    }
    void bip() override {
        log.push_back({'B'});
        superficie_prova::bip();
    }
    std::vector<evento> log;
};

}  // namespace

class test_annidamento : public QObject {
    Q_OBJECT
private slots:
    void come_il_modello_data();
    void come_il_modello();
};

void test_annidamento::come_il_modello_data() {
    QTest::addColumn<QString>("chiamate");  // passes called one after the other, D render, A recolour
    QTest::addColumn<QString>("azioni");    // what runs at a yield (see leggi_copione)
    QTest::newRow("a render alone") << "D" << "";
    QTest::newRow("a recolour right after start-up stops at its first sample") << "A" << "";
    QTest::newRow("a render inside a render ends the outer one at once") << "D" << "3:D";
    QTest::newRow("a recolour inside the first render stops at the first row not yet computed")
        << "D" << "5:A";
    QTest::newRow("a render inside a recolour, colours changed first") << "DA" << "26:C,D";
    QTest::newRow("a recolour inside a recolour") << "DA" << "26:C,A";
    QTest::newRow("a recolour that runs to its end inside a render") << "DD" << "26:C,A";
    QTest::newRow("three deep: a render inside a recolour inside the first render") << "D" << "5:A;7:D";
    QTest::newRow("three deep: a stopping recolour inside a render inside a render") << "D" << "4:D;9:R40x30,A";
    QTest::newRow("a render inside a render after the area grew") << "D" << "5:R40x30,D";
    QTest::newRow("a render inside a render after the area shrank: the outer one goes on")
        << "D" << "12:R16x10,D";
    QTest::newRow("a recolour inside a render after the area grew stops at once") << "DD" << "30:R40x30,A";
    QTest::newRow("a recolour inside a render after the area shrank") << "DD" << "30:R16x10,C,A";
    QTest::newRow("the view moves and a recolour runs inside the first render") << "D" << "5:V,A";
    QTest::newRow("the view moves and a render runs inside a render") << "DD" << "27:V,D";
}

void test_annidamento::come_il_modello() {
    QFETCH(QString, chiamate);
    QFETCH(QString, azioni);
    const copione copione = leggi_copione(azioni);
    const int larghezza = 30, altezza = 20;

    modello mod(larghezza, altezza);
    mod.alla_cessione = [&](int k) {
        const auto it = copione.find(k);
        if (it == copione.end()) return;
        for (const azione& a : it->second) {
            if (a.tipo == 'D') mod.disegno();
            if (a.tipo == 'A') mod.agg_cols();
            if (a.tipo == 'R') mod.ridimensiona(a.larghezza, a.altezza);
            if (a.tipo == 'C') mod.colore_pari = pari_dopo;
            if (a.tipo == 'V') mod.centrox += 0.25;
        }
    };
    for (QChar c : chiamate) c == 'D' ? mod.disegno() : mod.agg_cols();

    for (const bool veloce : {false, true}) {
        superficie_registro s(larghezza, altezza);
        motore m(s);
        m.inizializza();
        if (veloce) m.usa_calcolatore(calcolatore_veloce(2));
        insieme_parametri& p = m.parametri;
        p.rp = pari.r, p.vp = pari.g, p.bp = pari.b;
        p.rd = dispari.r, p.vd = dispari.g, p.bd = dispari.b;
        p.ri = dentro.r, p.vi = dentro.g, p.bi = dentro.b;
        for (const auto& [k, lista] : copione) {
            s.azioni[k] = [&, lista = lista] {
                for (const azione& a : lista) {
                    if (a.tipo == 'D') m.disegno();
                    if (a.tipo == 'A') m.agg_cols();
                    if (a.tipo == 'R') s.ridimensiona(a.larghezza, a.altezza);
                    if (a.tipo == 'C') p.rp = pari_dopo.r, p.vp = pari_dopo.g, p.bp = pari_dopo.b;
                    if (a.tipo == 'V') p.centrox += 0.25;
                }
            };
        }
        for (QChar c : chiamate) c == 'D' ? m.disegno() : m.agg_cols();

        const char* computer = veloce ? "fast computer" : "plain computer";
        const std::size_t n = std::min(s.log.size(), mod.log.size());
        for (std::size_t i = 0; i < n; ++i) {
            const evento &atteso = mod.log[i], &visto = s.log[i];
            const bool uguali = atteso.tipo == visto.tipo && atteso.x == visto.x && atteso.y == visto.y &&
                                (!atteso.campione || atteso.c == visto.c);
            if (!uguali)
                QFAIL(qPrintable(QString("%1: call %2 is %3, the model says %4")
                                     .arg(computer).arg(i).arg(descrivi(visto), descrivi(atteso))));
        }
        QVERIFY2(s.log.size() == mod.log.size(),
                 qPrintable(QString("%1: %2 calls, the model makes %3").arg(computer).arg(s.log.size()).arg(mod.log.size())));
        QVERIFY(m.yy == mod.yy);
        QCOMPARE(int(m.xmax), mod.xmax);
        QCOMPARE(int(m.ymax), mod.ymax);
        for (int r = -20; r <= 20; ++r) {
            for (int c = -25; c <= 25; ++c) {
                const auto it = mod.mappa.find({c, r});
                QCOMPARE(int(m.mappa.leggi(c, r)), it == mod.mappa.end() ? 0 : it->second);
            }
        }
    }
}

QTEST_GUILESS_MAIN(test_annidamento)
#include "test_annidamento.moc"
