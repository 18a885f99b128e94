// SPDX-License-Identifier: GPL-3.0-or-later
// The fast row computer gives the plain loop's counts, count for count: for
// every vector instruction set the machine runs, every thread count, and
// through whole passes whose inputs change during a yield, on the recording
// surface (the window's surface: tests/passate). Its threads: how many, what
// happens where none can be started, and its going while they work.

#include <QtTest>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "comune/passate_veloci.h"
#include "comune/superficie_prova.h"
#include "engine/motore.h"
#include "engine/spazzata.h"
#include "engine/veloce/flusso_righe.h"
#include "engine/veloce/veloce.h"

using namespace quintavelo;
using namespace quintavelo::prova;

namespace {

// Every count of an area through conta_righe (the renderer's finish: rows in
// any order, in streams through the lanes), in the sweep's row order.
std::vector<std::int16_t> conta_righe_area(calcolatore_righe& c, const vista_righe& v, const geometria& g) {
    std::vector<double> yy;
    ogni_posizione(g.ymin, g.ymax, [&](double y) { yy.push_back(y); });
    const std::size_t n = static_cast<std::size_t>(campioni_riga(v.xmin, v.xmax));
    std::vector<std::int16_t> tutti(yy.size() * n);
    c.conta_righe(v, yy, [&](std::size_t k, const std::int16_t* conti) { std::copy(conti, conti + n, tutti.begin() + static_cast<std::ptrdiff_t>(k * n)); });
    return tutti;
}

// Both ways the fast computer gives an area's counts (row by row as a sweep
// asks for them, and rows in any order), against the plain ones: empty when
// equal, else where and how they differ.
QString differenza_veloce(const std::vector<std::int16_t>& attesi, const vista_righe& v, const geometria& g,
                          std::int64_t variante, int threads) {
    const QString dove = QString::fromStdString(nome_variante(variante) + ", " + nome_threads(threads));
    if (QString d = differenza(attesi, conta_area(*calcolatore_veloce(threads), v, g)); !d.isEmpty()) return dove + ": " + d;
    if (QString d = differenza(attesi, conta_righe_area(*calcolatore_veloce(threads), v, g)); !d.isEmpty())
        return dove + ", rows in any order: " + d;
    return {};
}

// A stream of rows for the kernel whose lanes never idle, with a given
// number of buffers: what it hands back, row by row.
class righe_prova final : public righe_in_flusso {
public:
    righe_prova(const std::vector<double>& punti, std::vector<double> cy, double zr, double zi, int limite, int buffer)
        : righe_in_flusso(punti.data(), static_cast<int>(punti.size()), zr, zi, limite), cy_(std::move(cy)),
          memoria_(static_cast<std::size_t>(buffer), std::vector<std::int16_t>(punti.size())),
          consegne(cy_.size(), 0), conti(cy_.size()) {
        for (auto& m : memoria_) liberi_.push_back(m.data());
    }
    presa prendi(std::size_t& k, double& cy, std::int16_t*& c) override {
        if (liberi_.empty()) return presa::non_ora;
        if (prossima_ == cy_.size()) return presa::nessuna;
        k = prossima_++;
        cy = cy_[k];
        c = liberi_.back();
        liberi_.pop_back();
        std::fill(c, c + n, std::int16_t{-1});  // what the previous row left
        return presa::riga;
    }
    void finita(std::size_t k, std::int16_t* c) override {
        ++consegne[k];
        conti[k].assign(c, c + n);
        liberi_.push_back(c);
    }

private:
    std::vector<double> cy_;
    std::vector<std::vector<std::int16_t>> memoria_;
    std::vector<std::int16_t*> liberi_;
    std::size_t prossima_ = 0;

public:
    std::vector<int> consegne;
    std::vector<std::vector<std::int16_t>> conti;
};

// A scripted pass on the recording surface.
esito_passata esegui(copione c, std::unique_ptr<calcolatore_righe> calcolatore) {
    superficie_prova s(121, 97);
    esito_passata e;
    esegui_copione(s, c, std::move(calcolatore), e);
    e.punti = std::move(s.punti);
    e.bip = s.bip_contati;
    return e;
}

}  // namespace

class test_esattezza : public QObject {
    Q_OBJECT
private slots:
    void viste_data();
    void viste();
    void punti_singolari();
    void limiti_data();
    void limiti();
    void fuga_al_limite_data();
    void fuga_al_limite();
    void flusso_di_righe_data();
    void flusso_di_righe();
    void viste_alternate();
    void passate_data();
    void passate();
    void distrutto_durante_il_lavoro();
    void righe_preparate_data();
    void righe_preparate();
    void lavoratori_data();
    void lavoratori();
    void righe_in_parallelo_data();
    void righe_in_parallelo();
    void meta_specchiate_data();
    void meta_specchiate();
    void indecisi_data();
    void indecisi();
    void threads_negati();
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
            const QString d = differenza_veloce(attesi, v, g, variante, t);
            QVERIFY2(d.isEmpty(), qPrintable(d));
        }
    }
}

void test_esattezza::limiti_data() {
    QTest::addColumn<double>("centrox");
    QTest::addColumn<double>("centroy");
    QTest::addColumn<double>("ingr");
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<int>("passi");
    struct vista {
        const char* nome;
        double centrox, centroy, ingr;
        int larghezza, altezza;
    };
    const vista viste[] = {
        {"boundary zoom 1e4", -0.743643887037151, 0.131825904205330, 1e4, 61, 45},
        {"boundary zoom 1e10", -0.743643887037151, 0.131825904205330, 1e10, 41, 31},
        {"mostly inside", -0.1, 0.0, 8.0, 41, 31},
        {"cusp at 0.25, slow orbits", 0.25, 0.0, 50.0, 43, 29},
    };
    // the least limit, one that is no multiple of a vector step, the window's,
    // a deep one, the largest
    for (const int passi : {1, 13, 1024, 5000, limite_passi})
        for (const vista& v : viste) {
            const std::string nome = std::string(v.nome) + ", at most " + std::to_string(passi) + " steps";
            QTest::newRow(nome.c_str()) << v.centrox << v.centroy << v.ingr << v.larghezza << v.altezza << passi;
        }
}

// Every limit gives the plain loop's counts for that limit, on every kernel
// variant and thread count.
void test_esattezza::limiti() {
    QFETCH(double, centrox);
    QFETCH(double, centroy);
    QFETCH(double, ingr);
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(int, passi);
    const geometria g = geometria_area(larghezza, altezza);
    const vista_righe v{centrox, centroy, ingr, 0, 0, g.xmin, g.xmax, passi};
    const std::vector<std::int16_t> attesi = conta_area(*calcolatore_semplice(), v, g);
    QVERIFY(*std::max_element(attesi.begin(), attesi.end()) <= passi + 1);
    for (const std::int64_t variante : varianti_vettoriali()) {
        const variante_forzata forzata(variante);
        for (const int t : numeri_threads) {
            const QString d = differenza_veloce(attesi, v, g, variante, t);
            QVERIFY2(d.isEmpty(), qPrintable(d));
        }
    }
}

void test_esattezza::fuga_al_limite_data() {
    QTest::addColumn<int>("passi");
    for (const int n : {1, 2, 7, 8, 9, 1023, 1024, 1025, 20000, limite_passi - 1, limite_passi})
        QTest::newRow(std::to_string(n).c_str()) << n;
}

// On the real axis beyond 1/4 the orbit of 0 grows with c at every step, so
// the step at which it escapes falls as c grows: bisection finds a c whose
// orbit escapes at exactly step k. Points that escape at the limit N and one
// step after it: N is escaped, N + 1 is inside under N, escaped under N + 1.
void test_esattezza::fuga_al_limite() {
    QFETCH(int, passi);
    // the step of escape, counted here without any limit (0 for none in 40000)
    const auto fuga = [](double c) {
        double z = 0;
        for (int n = 1; n <= 40000; ++n) {
            z = z * z + c;
            if (z * z > 4) return n;
        }
        return 0;
    };
    const auto che_fugge_a = [&](int k) {
        double basso = 0.25, alto = 3;  // fuga(basso) is later than k (never), fuga(alto) no later
        for (int i = 0; i < 200; ++i) {
            const double c = basso + (alto - basso) / 2;
            const int f = fuga(c);
            if (f == k) return c;
            (f == 0 || f > k ? basso : alto) = c;
        }
        return std::numeric_limits<double>::quiet_NaN();
    };
    const double al_limite = che_fugge_a(passi), dopo = che_fugge_a(passi + 1);
    QVERIFY(!std::isnan(al_limite) && !std::isnan(dopo));
    double zr, zi;
    QCOMPARE(int(conta_fuga(al_limite, 0, 0, 0, zr, zi, passi)), passi);
    QCOMPARE(int(conta_fuga(dopo, 0, 0, 0, zr, zi, passi)), passi + 1);
    if (passi < limite_passi) QCOMPARE(int(conta_fuga(dopo, 0, 0, 0, zr, zi, passi + 1)), passi + 1);
    // both among other samples, in blocks of every length up to two vectors' worth
    for (const std::int64_t variante : varianti_vettoriali()) {
        const variante_forzata forzata(variante);
        for (const int limite : {passi, std::min(passi + 1, limite_passi)}) {
            for (std::size_t n = 1; n <= 20; ++n) {
                std::vector<double> cx(n);
                for (std::size_t i = 0; i < n; ++i) cx[i] = (i * 5 + n) % 3 == 0 ? -0.1 : (i + n) % 2 ? al_limite : dopo;
                std::vector<std::int16_t> attesi(n), avuti(n);
                for (std::size_t i = 0; i < n; ++i) attesi[i] = conta_fuga(cx[i], 0, 0, 0, zr, zi, limite);
                conta_campioni(cx.data(), static_cast<int>(n), 0, 0, 0, avuti.data(), limite);
                const QString d = differenza(attesi, avuti);
                QVERIFY2(d.isEmpty(), qPrintable(QString::fromStdString(nome_variante(variante)) + ": " + d));
                righe_prova flusso(cx, {0, -0.0, 0}, 0, 0, limite, 2);
                conta_flusso(flusso);
                for (const std::vector<std::int16_t>& riga : flusso.conti) {
                    const QString r = differenza(attesi, riga);
                    QVERIFY2(r.isEmpty(), qPrintable(QString::fromStdString(nome_variante(variante)) + ", lanes: " + r));
                }
            }
        }
    }
}

void test_esattezza::flusso_di_righe_data() {
    QTest::addColumn<int>("buffer");
    QTest::addColumn<int>("campioni");
    QTest::addColumn<int>("passi");
    for (const int buffer : {1, 2, 3})
        for (const int campioni : {1, 5, 17, 40, 301})
            for (const int passi : {7, 1024}) {
                const std::string nome = std::to_string(buffer) + " buffer(s), " + std::to_string(campioni) +
                                         " samples a row, at most " + std::to_string(passi) + " steps";
                QTest::newRow(nome.c_str()) << buffer << campioni << passi;
            }
}

// The stream through the lanes: rows that go inside (after which the next
// row takes the block path) among rows that escape at once or slowly, rows
// shorter and longer than the lanes, as few buffers as the stream will give:
// every row handed back once, with the plain loop's counts, on every variant.
void test_esattezza::flusso_di_righe() {
    QFETCH(int, buffer);
    QFETCH(int, campioni);
    QFETCH(int, passi);
    std::vector<double> cx(static_cast<std::size_t>(campioni));
    for (int i = 0; i < campioni; ++i) cx[static_cast<std::size_t>(i)] = -0.7 + 0.95 * i / std::max(campioni - 1, 1);
    // inside the cardioid, above it, far above it, at its edge
    const std::vector<double> cy = {0.0, 0.0, 0.0, 1.5, 0.0, 0.65, 0.65, 3.0, 0.0, 0.1, 1.5, 1.5, 0.0};
    for (const std::int64_t variante : varianti_vettoriali()) {
        const variante_forzata forzata(variante);
        righe_prova flusso(cx, cy, 0, 0, passi, buffer);
        conta_flusso(flusso);
        for (std::size_t k = 0; k < cy.size(); ++k) {
            QCOMPARE(flusso.consegne[k], 1);
            std::vector<std::int16_t> attesi(cx.size());
            double zr, zi;
            for (std::size_t i = 0; i < cx.size(); ++i) attesi[i] = conta_fuga(cx[i], cy[k], 0, 0, zr, zi, passi);
            const QString d = differenza(attesi, flusso.conti[k]);
            QVERIFY2(d.isEmpty(), qPrintable(QString::fromStdString(nome_variante(variante)) + QString(", row %1: ").arg(k) + d));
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
        // escapes at the last step (1024), and would at the step after it
        {0, 0, 0, {0.25000937, 0.25000935, 0.25000937, 0.3}},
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
                righe_prova flusso(cx, {k.cy, k.cy}, k.zreal, k.zimm, passi_massimi, 1);
                conta_flusso(flusso);
                for (const std::vector<std::int16_t>& riga : flusso.conti) {
                    const QString r = differenza(attesi, riga);
                    QVERIFY2(r.isEmpty(), qPrintable(QString::fromStdString(nome_variante(variante)) + ", lanes: " + r));
                }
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

void test_esattezza::passate_data() { righe_passate(); }

// Plots, grid, parameters and render state as those of the plain pass.
void test_esattezza::passate() {
    QFETCH(int, caso);
    QFETCH(qint64, variante);
    QFETCH(int, threads);
    static std::map<int, esito_passata> semplici;
    const copione c = casi_passata[caso].c;
    const esito_passata& atteso = riferimento(semplici, caso, [c] { return esegui(c, calcolatore_semplice()); });
    const variante_forzata forzata(variante);
    const esito_passata avuto = esegui(c, calcolatore_veloce(threads));
    QCOMPARE(stesso_esito(atteso, avuto), QString());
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

void test_esattezza::righe_preparate_data() {
    QTest::addColumn<int>("threads");
    for (const int t : numeri_threads) QTest::newRow(nome_threads(t).c_str()) << t;
}

// A preparation that records what it was given.
struct registro final : riga_preparata {
    int j = 0;
    double yy = 0;
    std::vector<std::int16_t> conti;
};
struct preparazione_registro final : preparazione_righe {
    std::unique_ptr<riga_preparata> prepara(int j, double yy, const std::int16_t* conti, int n) const override {
        auto r = std::make_unique<registro>();
        r->j = j;
        r->yy = yy;
        r->conti.assign(conti, conti + n);
        return r;
    }
};
struct fabbrica_registro final : fabbrica_preparazioni {
    std::shared_ptr<const preparazione_righe> crea() override {
        ++volte;
        return std::make_shared<preparazione_registro>();
    }
    int volte = 0;
};

// What comes back prepared is the row asked, with the counts handed back,
// numbered from the row where the work ahead last started again; it starts
// again, asking the factory, at a new view and when told to.
void test_esattezza::righe_preparate() {
    QFETCH(int, threads);
    const geometria g = geometria_area(90, 70);
    const vista_righe a{-0.5, 0, 1, 0, 0, g.xmin, g.xmax};
    vista_righe b = a;
    b.ingr = 3;
    const int n = campioni_riga(g.xmin, g.xmax);
    const auto c = calcolatore_veloce(threads);
    fabbrica_registro fabbrica;
    std::vector<std::int16_t> conti(static_cast<std::size_t>(n)), attesi(static_cast<std::size_t>(n));
    const auto semplice = calcolatore_semplice();
    int k = 0, da = 0, preparate = 0;
    for (double yy = g.ymin; yy <= g.ymax; yy += 0.9, ++k) {
        if (k == 20) c->ricomincia();
        const vista_righe& v = k < 40 ? a : b;
        if (k == 20 || k == 40) da = k;
        const std::unique_ptr<riga_preparata> p = c->conta_riga_preparata(v, yy, g.ymax, conti.data(), n, fabbrica);
        semplice->conta_riga(v, yy, g.ymax, attesi.data(), n);
        QCOMPARE(differenza(attesi, conti), QString());
        if (p) {
            const auto* r = dynamic_cast<const registro*>(p.get());
            QVERIFY(r);
            QVERIFY(r->yy == yy);
            QCOMPARE(r->j, k - da);
            QCOMPARE(differenza(attesi, r->conti), QString());
            ++preparate;
        }
    }
    c->fine_passata();
    const bool lavoratori = threads != 1 && threads_disponibili() > 1;
    QCOMPARE(fabbrica.volte, lavoratori ? 3 : 0);
    if (lavoratori) QVERIFY(preparate > 0);
}

void test_esattezza::lavoratori_data() {
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("lavoratori");
    const int tutti = threads_disponibili();
    QTest::newRow("1 thread: no worker, the caller computes") << 1 << 0;
    QTest::newRow("2 threads: one worker beside the caller") << 2 << std::min(1, tutti - 1);
    QTest::newRow("0: every core the process may use, less the caller's") << 0 << tutti - 1;
    QTest::newRow("more than the cores: no more workers than cores less one") << 1000 << tutti - 1;
}

// Workers start with the first row asked and never outnumber the cores
// beside the one that sweeps; they are gone with the computer.
void test_esattezza::lavoratori() {
    QFETCH(int, threads);
    QFETCH(int, lavoratori);
    // the computer's workers, by the name they carry
    const auto fili = [] {
        int n = 0;
        for (const QString& t : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile f("/proc/self/task/" + t + "/comm");
            n += f.open(QIODevice::ReadOnly) && f.readAll().trimmed() == "quintavelo-calc";
        }
        return n;
    };
    if (!QFile::exists("/proc/self/task")) QSKIP("no /proc/self/task here");
    QTRY_COMPARE(fili(), 0);  // those of earlier computers have gone
    {
        const auto c = calcolatore_veloce(threads);
        QCOMPARE(fili(), 0);  // none yet: nothing asked
        const geometria g = geometria_area(90, 70);
        const vista_righe v{-0.5, 0, 1, 0, 0, g.xmin, g.xmax};
        std::vector<std::int16_t> riga(static_cast<std::size_t>(campioni_riga(g.xmin, g.xmax)));
        c->conta_riga(v, g.ymin, g.ymax, riga.data(), static_cast<int>(riga.size()));
        QCOMPARE(fili(), lavoratori);
    }
    QTRY_COMPARE(fili(), 0);
}

void test_esattezza::righe_in_parallelo_data() {
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("righe");
    QTest::addColumn<int>("attesi");
    const int tutti = threads_disponibili();
    QTest::newRow("1 thread: the caller alone") << 1 << 40 << 1;
    QTest::newRow("2 threads") << 2 << 40 << std::min(2, tutti);
    QTest::newRow("0: every core the process may use") << 0 << 200 << std::min(200, tutti);
    QTest::newRow("more than the cores: every core") << 1000 << 200 << std::min(200, tutti);
    QTest::newRow("fewer rows than cores: a thread a row") << 0 << 3 << std::min(3, tutti);
}

// The rows in any order (the renderer's finish) on as many threads as the
// row computer was made for, never more than rows, each row once with its
// counts. Each thread holds its first row until every thread expected has one
// (or a while has passed), so each of them shows.
void test_esattezza::meta_specchiate_data() {
    QTest::addColumn<double>("centroy");
    QTest::addColumn<double>("zimm");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<int>("campionamento");  // K sample rows a pixel row; 0: the sweep's rows
    QTest::addColumn<bool>("specchio");      // some rows copied from their mirror images
    QTest::newRow("on the axis, even height, 2 x 2 samples: every row mirrored") << 0.0 << 0.0 << 40 << 2 << true;
    QTest::newRow("on the axis, odd height: the rows rounding allows") << 0.0 << 0.0 << 41 << 2 << true;
    QTest::newRow("on the axis, odd height, one sample a pixel") << 0.0 << 0.0 << 37 << 1 << true;
    QTest::newRow("z0 = (0, -0): on the axis too") << 0.0 << -0.0 << 40 << 2 << true;
    QTest::newRow("the centre just off the axis") << 1e-9 << 0.0 << 40 << 2 << false;
    QTest::newRow("z0 just off the axis") << 0.0 << 1e-300 << 40 << 2 << false;
    QTest::newRow("z0 off the axis, where the halves differ") << 0.0 << 0.2 << 40 << 2 << false;
    QTest::newRow("the centre off the axis, where the halves differ") << 0.05 << 0.0 << 40 << 2 << false;
    QTest::newRow("the sweep's own rows, from -ymax by 0.9: never mirror images") << 0.0 << 0.0 << 40 << 0 << false;
}

// Rows whose points are mirror images across the real axis (z0 on it, cy and
// -cy the same bits but the sign) are computed once: the counts of every row
// are the plain loop's, and exactly one row of each mirrored pair is computed
// (the samples counted say so); off the axis every row is computed.
void test_esattezza::meta_specchiate() {
    QFETCH(double, centroy);
    QFETCH(double, zimm);
    QFETCH(int, altezza);
    QFETCH(int, campionamento);
    QFETCH(bool, specchio);
    const int larghezza = 52;
    const geometria g = geometria_area(larghezza, altezza);
    const vista_righe v{-0.6, centroy, 1.3, 0, zimm, g.xmin, g.xmax};
    // the rows: the sweep's, or K sample rows a pixel row at the fractions
    // (2t + 1) / 2K of its height, as a supersampled picture lays them
    std::vector<double> yy;
    if (campionamento == 0)
        ogni_posizione(g.ymin, g.ymax, [&](double y) { yy.push_back(y); });
    else
        for (int r = 0; r < altezza; ++r)
            for (int t = 0; t < campionamento; ++t)
                yy.push_back(g.ymax - (static_cast<double>(g.ymax) * (2 * campionamento * r + 2 * t + 1)) /
                                          (campionamento * altezza));
    // the rows that must be computed: one of each set whose cy differ in the sign alone
    std::set<std::uint64_t> moduli;
    for (const double y : yy) moduli.insert(std::bit_cast<std::uint64_t>(std::fabs(punto_piano(v.centroy, y, v.xmax, v.ingr))));
    const std::size_t calcolate = zimm == 0 ? moduli.size() : yy.size();
    QCOMPARE(calcolate < yy.size(), specchio);

    const std::vector<double> cx = punti_riga(v);
    for (const int t : numeri_threads) {
        std::vector<std::vector<std::int16_t>> avuti(yy.size());
        const campioni_contati prima = campioni_contati_finora();
        calcolatore_veloce(t)->conta_righe(v, yy, [&](std::size_t k, const std::int16_t* conti) {
            avuti[k].assign(conti, conti + cx.size());
        });
        QCOMPARE(campioni_contati_finora().tutti - prima.tutti, calcolate * cx.size());
        for (std::size_t k = 0; k < yy.size(); ++k) {
            std::vector<std::int16_t> attesi(cx.size());
            double zr, zi;
            const double cy = punto_piano(v.centroy, yy[k], v.xmax, v.ingr);
            for (std::size_t i = 0; i < cx.size(); ++i) attesi[i] = conta_fuga(cx[i], cy, v.zreal, v.zimm, zr, zi);
            const QString d = differenza(attesi, avuti[k]);
            QVERIFY2(d.isEmpty(), qPrintable(QString::fromStdString(nome_threads(t)) + QString(", row %1: ").arg(k) + d));
        }
    }
}

void test_esattezza::indecisi_data() {
    QTest::addColumn<double>("centrox");
    QTest::addColumn<double>("centroy");
    QTest::addColumn<double>("ingr");
    QTest::addColumn<int>("passi");
    struct vista {
        const char* nome;
        double centrox, centroy, ingr;
    };
    // orbits that settle on a short cycle late, a slow cusp, a deep boundary
    const vista viste[] = {
        {"the classic view", -0.5, 0.0, 1.0},
        {"mostly inside", -0.1, 0.0, 8.0},
        {"the period-2 bulb's edge", -1.0, 0.1, 6.0},
        {"the main cardioid's edge", -0.75, 0.05, 20.0},
        {"cusp at 0.25", 0.25, 0.0, 50.0},
        {"boundary zoom 1e10", -0.743643887037151, 0.131825904205330, 1e10},
    };
    // limits that are and are not a multiple of the look's 8 steps
    for (const int passi : {13, 100, 1000, 1024, 5000})
        for (const vista& v : viste) {
            const std::string nome = std::string(v.nome) + ", at most " + std::to_string(passi) + " steps";
            QTest::newRow(nome.c_str()) << v.centrox << v.centroy << v.ingr << passi;
        }
}

// The samples that ran every step without escaping or being proved inside by
// an exact cycle (the renderer's hint) are one function of each orbit: by
// blocks, through the lanes, in a stream that mixes the two as each row
// ends, on every thread count and kernel variant, exactly those of the cycle
// test done one point at a time: at every 8th step t within the limit, the
// iterate against the one of the last power-of-two step before t (z0 for
// t = 8) and the one of step t - 8.
void test_esattezza::indecisi() {
    QFETCH(double, centrox);
    QFETCH(double, centroy);
    QFETCH(double, ingr);
    QFETCH(int, passi);
    const auto uguali = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    const auto indeciso = [&](double cx, double cy) {
        double zr = 0, zi = 0, sr = 0, si = 0, pr = 0, pi = 0;
        for (int n = 1; n <= passi; ++n) {
            const double t = zr * zr - zi * zi + cx;
            zi = 2.0 * zi * zr + cy;
            zr = t;
            if (zr * zr + zi * zi > 4.0) return false;
            if (n % 8 != 0) continue;
            if ((uguali(zr, sr) && uguali(zi, si)) || (uguali(zr, pr) && uguali(zi, pi))) return false;
            pr = zr;
            pi = zi;
            if ((n & (n - 1)) == 0) {
                sr = zr;
                si = zi;
            }
        }
        return true;
    };
    const geometria g = geometria_area(57, 43);
    const vista_righe v{centrox, centroy, ingr, 0, 0, g.xmin, g.xmax, passi};
    const std::vector<double> cx = punti_riga(v);
    std::vector<double> yy, cy;
    ogni_posizione(g.ymin, g.ymax, [&](double y) {
        yy.push_back(y);
        cy.push_back(punto_piano(v.centroy, y, v.xmax, v.ingr));
    });
    std::uint64_t attesi = 0;
    for (const double y : cy)
        for (const double x : cx) attesi += indeciso(x, y);
    const std::uint64_t tutti = cx.size() * cy.size();
    // the views above do leave some (or all) undecided, and prove some inside

    const int n = static_cast<int>(cx.size());
    for (const std::int64_t variante : varianti_vettoriali()) {
        const variante_forzata forzata(variante);
        // what conta() counts: empty when every sample once and the undecided as expected
        const auto diverso = [&](const char* come, const auto& conta) {
            const campioni_contati prima = campioni_contati_finora();
            conta();
            const campioni_contati dopo = campioni_contati_finora();
            if (dopo.tutti - prima.tutti == tutti && dopo.al_limite - prima.al_limite == attesi) return QString();
            return QString("%1, %2: %3 samples, %4 undecided; expected %5 and %6")
                .arg(QString::fromStdString(nome_variante(variante)), come)
                .arg(dopo.tutti - prima.tutti)
                .arg(dopo.al_limite - prima.al_limite)
                .arg(tutti)
                .arg(attesi);
        };
        std::vector<std::int16_t> riga(cx.size());
        QString d = diverso("blocks", [&] {
            for (const double y : cy) conta_campioni(cx.data(), n, y, 0, 0, riga.data(), passi);
        });
        QVERIFY2(d.isEmpty(), qPrintable(d));
        d = diverso("lanes", [&] {
            for (const double y : cy) conta_campioni_corsie(cx.data(), n, y, 0, 0, riga.data(), passi);
        });
        QVERIFY2(d.isEmpty(), qPrintable(d));
        d = diverso("one stream", [&] {
            righe_prova f(cx, cy, 0, 0, passi, 2);
            conta_flusso(f);
        });
        QVERIFY2(d.isEmpty(), qPrintable(d));
        for (const int t : numeri_threads) {
            d = diverso(nome_threads(t).c_str(), [&] {
                calcolatore_veloce(t)->conta_righe(v, yy, [](std::size_t, const std::int16_t*) {});
            });
            QVERIFY2(d.isEmpty(), qPrintable(d));
            // the sweep's rows in turn, with threads working ahead of it: each
            // row counted once as it is taken, until the computer has gone
            d = diverso(("the sweep, " + nome_threads(t)).c_str(), [&] {
                const auto c = calcolatore_veloce(t);
                for (const double y : yy) c->conta_riga(v, y, g.ymax, riga.data(), n);
                c->fine_passata();
            });
            QVERIFY2(d.isEmpty(), qPrintable(d));
        }
    }
}

void test_esattezza::righe_in_parallelo() {
    QFETCH(int, threads);
    QFETCH(int, righe);
    QFETCH(int, attesi);
    const geometria g = geometria_area(90, 70);
    const vista_righe v{-0.5, 0, 1, 0, 0, g.xmin, g.xmax};
    const int n = campioni_riga(g.xmin, g.xmax);
    std::vector<double> yy;
    for (int k = 0; k < righe; ++k) yy.push_back(g.ymin + 0.7 * k);
    std::mutex m;
    std::condition_variable cv;
    std::set<std::thread::id> visti;
    std::vector<int> volte(yy.size(), 0);
    std::vector<std::vector<std::int16_t>> avuti(yy.size());
    calcolatore_veloce(threads)->conta_righe(v, yy, [&](std::size_t k, const std::int16_t* conti) {
        std::unique_lock l(m);
        ++volte[k];
        avuti[k].assign(conti, conti + n);
        if (visti.insert(std::this_thread::get_id()).second) {
            cv.notify_all();
            cv.wait_for(l, std::chrono::seconds(20), [&] { return static_cast<int>(visti.size()) >= attesi; });
        }
    });
    QCOMPARE(static_cast<int>(visti.size()), attesi);
    const auto semplice = calcolatore_semplice();
    std::vector<std::int16_t> attesa(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < yy.size(); ++k) {
        QCOMPARE(volte[k], 1);
        semplice->conta_riga(v, yy[k], yy.back(), attesa.data(), n);
        QCOMPARE(differenza(attesa, avuti[k]), QString());
    }
}

// Where the system will not start another thread, the fast computer still
// gives every count (with the threads there are, or on the caller alone),
// streaming, preparing and in any order; nothing throws. In a child process,
// under a limit of one thread for its user.
void test_esattezza::threads_negati() {
    const geometria g = geometria_area(90, 70);
    const vista_righe v{-0.5, 0, 1, 0, 0, g.xmin, g.xmax};
    const std::vector<std::int16_t> attesi = conta_area(*calcolatore_semplice(), v, g);
    const int n = campioni_riga(g.xmin, g.xmax);
    std::vector<double> yy;
    ogni_posizione(g.ymin, g.ymax, [&](double y) { yy.push_back(y); });
    const pid_t figlio = fork();
    QVERIFY(figlio >= 0);
    if (figlio == 0) {
        // root is not held to the limit: the child becomes nobody first
        if (geteuid() == 0 && setuid(65534) != 0) _exit(77);
        const rlimit uno{1, 1};
        if (setrlimit(RLIMIT_NPROC, &uno) != 0) _exit(77);
        try {
            std::thread prova([] {});
            prova.join();
            _exit(77);  // threads still start here: nothing to show
        } catch (const std::system_error&) {
        }
        try {
            for (const int t : {4, 0}) {
                if (conta_area(*calcolatore_veloce(t), v, g) != attesi) _exit(1);
                const auto c = calcolatore_veloce(t);
                fabbrica_registro fabbrica;
                std::vector<std::int16_t> conti(static_cast<std::size_t>(n)), tutti;
                for (const double y : yy) {
                    c->conta_riga_preparata(v, y, g.ymax, conti.data(), n, fabbrica);
                    tutti.insert(tutti.end(), conti.begin(), conti.end());
                }
                if (tutti != attesi) _exit(2);
                std::vector<std::int16_t> in_ordine(attesi.size());
                c->conta_righe(v, yy, [&](std::size_t k, const std::int16_t* r) {
                    std::copy(r, r + n, in_ordine.begin() + static_cast<std::ptrdiff_t>(k) * n);
                });
                if (in_ordine != attesi) _exit(3);
            }
        } catch (...) {
            _exit(4);
        }
        _exit(0);
    }
    int stato = 0;
    QCOMPARE(waitpid(figlio, &stato, 0), figlio);
    QVERIFY(WIFEXITED(stato));
    if (WEXITSTATUS(stato) == 77) QSKIP("no way here to keep the system from starting threads");
    QCOMPARE(WEXITSTATUS(stato), 0);
}

QTEST_GUILESS_MAIN(test_esattezza)
#include "test_esattezza.moc"
