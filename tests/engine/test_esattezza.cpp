// The fast row computer gives the plain loop's counts, count for count: for
// every vector instruction set the machine runs, every thread count, and
// through whole passes whose inputs change during a yield.

#include <QtTest>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "engine/motore.h"
#include "engine/veloce/veloce.h"
#include "superficie_prova.h"

using namespace quintavelo;
using prova::superficie_prova;

namespace {

// 0 is every core.
const int numeri_threads[] = {1, 2, 3, 0};

std::string nome_threads(int t) { return t == 0 ? std::string("all threads") : std::to_string(t) + " thread(s)"; }

// Empty when equal, else where and how the two differ.
QString differenza(const std::vector<std::int16_t>& attesi, const std::vector<std::int16_t>& avuti) {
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
struct esito {
    std::vector<prova::punto_registrato> punti;
    std::vector<std::int16_t> celle;
    insieme_parametri parametri;
    double stato[6];  // xx, yy, cx, cy, zr, zi
    int n_iter, cessioni, bip;
};

bool stessi_punti(const std::vector<prova::punto_registrato>& a, const std::vector<prova::punto_registrato>& b,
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

// A scripted pass: the script may install actions at the surface's yields.
using copione = void (*)(motore&, superficie_prova&);

esito esegui(copione c, std::unique_ptr<calcolatore_righe> calcolatore) {
    superficie_prova s(121, 97);
    motore m(s);
    m.inizializza();
    m.usa_calcolatore(std::move(calcolatore));
    c(m, s);
    m.disegno();
    esito e;
    e.punti = std::move(s.punti);
    for (int r = m.mappa.riga_min(); r <= m.mappa.riga_max(); ++r) {
        for (int k = -80; k <= 80; ++k) e.celle.push_back(m.mappa.leggi(k, r));
    }
    e.parametri = m.parametri;
    const double stato[6] = {m.xx, m.yy, m.cx, m.cy, m.zr, m.zi};
    std::copy(std::begin(stato), std::end(stato), std::begin(e.stato));
    e.n_iter = m.n_iter;
    e.cessioni = s.cessioni;
    e.bip = s.bip_contati;
    return e;
}

struct caso_passata {
    const char* nome;
    copione c;
};

const caso_passata casi_passata[] = {
    {"an undisturbed pass", [](motore&, superficie_prova&) {}},
    {"the view changed at a yield",
     [](motore& m, superficie_prova& s) {
         s.azioni[20] = [&m] {
             m.parametri.centrox = -0.7436;
             m.parametri.centroy = 0.1318;
             m.parametri.ingr = 300;
         };
     }},
    {"z0 changed at a yield, then changed back",
     [](motore& m, superficie_prova& s) {
         s.azioni[10] = [&m] { m.parametri.zreal = 0.25; };
         s.azioni[40] = [&m] { m.parametri.zreal = 0; };
     }},
    {"magnification floored from a yield on",
     [](motore& m, superficie_prova& s) { s.azioni[30] = [&m] { m.parametri.ingr = -0.05; }; }},
    {"colours changed at a yield",
     [](motore& m, superficie_prova& s) {
         s.azioni[15] = [&m] { m.parametri.modo = 4; };
         s.azioni[25] = [&m] { m.parametri.vel2 = 7.5; };
     }},
    {"a render nested in a render",
     [](motore& m, superficie_prova& s) {
         s.azioni[12] = [&m] {
             m.parametri.centrox = -1.25;
             m.disegno();
         };
     }},
    {"a render nested after a resize",
     [](motore& m, superficie_prova& s) {
         s.azioni[8] = [&m, &s] {
             s.ridimensiona(77, 131);
             m.disegno();
         };
     }},
    {"a recolour nested in the first render stops and the render resumes below",
     [](motore& m, superficie_prova& s) { s.azioni[50] = [&m] { m.agg_cols(); }; }},
};

}  // namespace

class test_esattezza : public QObject {
    Q_OBJECT
private slots:
    void viste_data();
    void viste();
    void punti_singolari();
    void viste_alternate();
    void passate_data();
    void passate();
    void distrutto_durante_il_lavoro();
};

void test_esattezza::viste_data() {
    QTest::addColumn<double>("centrox");
    QTest::addColumn<double>("centroy");
    QTest::addColumn<double>("ingr");
    QTest::addColumn<double>("zreal");
    QTest::addColumn<double>("zimm");
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::newRow("classic view, 160 x 120") << -0.5 << 0.0 << 1.0 << 0.0 << 0.0 << 160 << 120;
    QTest::newRow("boundary zoom 1e4, odd size 97 x 83")
        << -0.743643887037151 << 0.131825904205330 << 1e4 << 0.0 << 0.0 << 97 << 83;
    QTest::newRow("boundary zoom 1e11, 65 x 49")
        << -0.743643887037151 << 0.131825904205330 << 1e11 << 0.0 << 0.0 << 65 << 49;
    QTest::newRow("mostly inside, 101 x 77") << -0.1 << 0.0 << 8.0 << 0.0 << 0.0 << 101 << 77;
    QTest::newRow("period-2 bulb and its edge, 90 x 70") << -1.0 << 0.0 << 3.0 << 0.0 << 0.0 << 90 << 70;
    QTest::newRow("cusp at 0.25, slow orbits") << 0.25 << 0.0 << 50.0 << 0.0 << 0.0 << 71 << 53;
    QTest::newRow("z0 = (0.3, -0.2)") << -0.5 << 0.0 << 1.5 << 0.3 << -0.2 << 99 << 75;
    QTest::newRow("z0 = (0, 3), outside the disc") << 0.0 << 0.0 << 0.5 << 0.0 << 3.0 << 63 << 47;
    QTest::newRow("negative magnification -2") << -0.5 << 0.2 << -2.0 << 0.0 << 0.0 << 87 << 61;
    QTest::newRow("floored magnification 0.1") << -0.5 << 0.0 << 0.1 << 0.0 << 0.0 << 73 << 59;
    QTest::newRow("3 x 1: one row at y 0") << -0.5 << 0.0 << 1.0 << 0.0 << 0.0 << 3 << 1;
    QTest::newRow("1601 x 3: a row longer than any screen's half") << -0.5 << 0.0 << 1.0 << 0.0 << 0.0 << 1601 << 3;
}

void test_esattezza::viste() {
    QFETCH(double, centrox);
    QFETCH(double, centroy);
    QFETCH(double, ingr);
    QFETCH(double, zreal);
    QFETCH(double, zimm);
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    const geometria g = geometria_area(larghezza, altezza);
    const vista_righe v{centrox, centroy, ingr, zreal, zimm, g.xmin, g.xmax};
    const std::vector<std::int16_t> attesi = conta_area(*calcolatore_semplice(), v, g);

    const std::vector<std::int64_t> varianti = varianti_vettoriali();
    QVERIFY(!varianti.empty());
    for (const std::int64_t variante : varianti) {
        const variante_forzata forzata(variante);
        QCOMPARE(variante_in_uso(), variante);
        for (const int t : numeri_threads) {
            const QString d = differenza(attesi, conta_area(*calcolatore_veloce(t), v, g));
            QVERIFY2(d.isEmpty(), qPrintable(QString::fromStdString(nome_variante(variante) + ", " + nome_threads(t) +
                                                                    ": ") + d));
        }
    }
}

// Points whose counts hinge on one comparison or on special values, in
// blocks of every length so that partial vector blocks are covered too.
void test_esattezza::punti_singolari() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct caso {
        double cy, zreal, zimm;
        std::vector<double> cx;
    };
    const caso casi[] = {
        {0, 0, 0, {1, -2, 3, 0, 0.25, -0.75, 2, -1, -1.75, 0.2500001, -0.0, 1e200, inf, -inf, nan}},
        {0.1, 0, 0, {-0.75, -0.7500001, 0.26, -1.25, 0.3}},
        {0, 1, 1, {0, 0.5, -0.5}},
        {0, 0, 3, {9, 0, -9}},
        {0, nan, 0, {0, 1}},
        {1e-300, 1e-160, -1e-160, {1e-300, -1e-310, 0}},
    };
    for (const std::int64_t variante : varianti_vettoriali()) {
        const variante_forzata forzata(variante);
        for (const caso& k : casi) {
            for (std::size_t n = 1; n <= 40; ++n) {
                std::vector<double> cx(n);
                for (std::size_t i = 0; i < n; ++i) cx[i] = k.cx[(i * 7 + n) % k.cx.size()];
                std::vector<std::int16_t> attesi(n), avuti(n);
                double zr, zi;
                for (std::size_t i = 0; i < n; ++i) attesi[i] = conta_fuga(cx[i], k.cy, k.zreal, k.zimm, zr, zi);
                conta_campioni(cx.data(), static_cast<int>(n), k.cy, k.zreal, k.zimm, avuti.data());
                const QString d = differenza(attesi, avuti);
                QVERIFY2(d.isEmpty(), qPrintable(QString::fromStdString(nome_variante(variante)) + ": " + d));
            }
        }
    }
}

// Each request differs from the one before: the work ahead starts again
// every time and never hands back a row of the other view.
void test_esattezza::viste_alternate() {
    const geometria g = geometria_area(90, 70);
    const vista_righe a{-0.5, 0, 1, 0, 0, g.xmin, g.xmax};
    vista_righe b = a;
    b.centroy = std::nextafter(0.0, 1.0);  // one bit apart
    const int n = campioni_riga(g.xmin, g.xmax);
    for (const int t : numeri_threads) {
        const auto semplice = calcolatore_semplice();
        const auto veloce = calcolatore_veloce(t);
        std::vector<std::int16_t> attesi(static_cast<std::size_t>(n)), avuti(static_cast<std::size_t>(n));
        int k = 0;
        for (double yy = g.ymin; yy <= g.ymax; yy += 0.9, ++k) {
            const vista_righe& v = (k % 3 == 1) ? b : a;
            // now and then a row asked twice, or the next row skipped
            const double y = (k % 5 == 4) ? yy - 0.9 : yy;
            semplice->conta_riga(v, y, g.ymax, attesi.data(), n);
            veloce->conta_riga(v, y, g.ymax, avuti.data(), n);
            const QString d = differenza(attesi, avuti);
            QVERIFY2(d.isEmpty(), qPrintable(QString::fromStdString(nome_threads(t)) + QString(", row %1: ").arg(k) + d));
        }
    }
}

void test_esattezza::passate_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<int>("threads");
    for (std::size_t i = 0; i < std::size(casi_passata); ++i) {
        for (const int t : numeri_threads) {
            const std::string nome = std::string(casi_passata[i].nome) + ", " + nome_threads(t);
            QTest::newRow(nome.c_str()) << static_cast<int>(i) << t;
        }
    }
}

// Plots, grid, parameters and render state as those of the plain pass.
void test_esattezza::passate() {
    QFETCH(int, caso);
    QFETCH(int, threads);
    const copione c = casi_passata[caso].c;
    const esito atteso = esegui(c, calcolatore_semplice());
    const esito avuto = esegui(c, calcolatore_veloce(threads));
    QString dove;
    QVERIFY2(stessi_punti(atteso.punti, avuto.punti, dove), qPrintable(dove));
    QCOMPARE(differenza(atteso.celle, avuto.celle), QString());
    QVERIFY(atteso.parametri == avuto.parametri);
    for (int i = 0; i < 6; ++i) QCOMPARE(std::bit_cast<std::uint64_t>(avuto.stato[i]), std::bit_cast<std::uint64_t>(atteso.stato[i]));
    QCOMPARE(avuto.n_iter, atteso.n_iter);
    QCOMPARE(avuto.cessioni, atteso.cessioni);
    QCOMPARE(avuto.bip, atteso.bip);
}

// The engine may go while rows are still being computed ahead: it stops
// and waits for them, without hanging.
void test_esattezza::distrutto_durante_il_lavoro() {
    for (const int t : numeri_threads) {
        const geometria g = geometria_area(1600, 1200);
        const vista_righe v{-0.1, 0, 8, 0, 0, g.xmin, g.xmax};  // nearly every sample costs all its steps
        const int n = campioni_riga(g.xmin, g.xmax);
        std::vector<std::int16_t> riga(static_cast<std::size_t>(n));
        auto c = calcolatore_veloce(t);
        c->conta_riga(v, g.ymin, g.ymax, riga.data(), n);
        c.reset();

        // and a pass whose window goes at a yield
        superficie_prova s(400, 300);
        {
            motore m(s);
            m.inizializza();
            m.usa_calcolatore(calcolatore_veloce(t));
            m.parametri.centrox = -0.1;
            m.parametri.ingr = 8;
            s.azioni[2] = [&s] { s.chiudi(); };
            m.disegno();
            QCOMPARE(s.cessioni, 2);
            QCOMPARE(s.bip_contati, 0);
        }
    }
}

QTEST_GUILESS_MAIN(test_esattezza)
#include "test_esattezza.moc"
