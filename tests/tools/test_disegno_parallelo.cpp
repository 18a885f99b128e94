// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's pass finished on every core against the ordinary sweep:
// the same picture, BMP, grid, parameter file, render state, generator and
// beep, whichever path runs; and the sweep wherever the finish cannot be
// shown to give the same.

#include <QTemporaryDir>
#include <QTest>
#include <bit>

#include "engine/motore.h"
#include "engine/veloce/veloce.h"
#include "files/file_parametri.h"
#include "immagine/salvataggio.h"
#include "immagine/superficie_immagine.h"
#include "render_prova.h"

using namespace quintavelo;

namespace {

// A picture surface that yields to nothing, as the renderer's does.
class superficie_muta : public superficie_immagine {
public:
    superficie_muta(int w, int h, bool dichiara) : superficie_immagine(w, h, false), dichiara_(dichiara) {}
    bool solo_immagine() const override { return dichiara_; }
    void bip() override { ++bip_suonati; }
    int bip_suonati = 0;

private:
    bool dichiara_;
};

// In the threads column: the plain computer, whose rows come in turn on the caller.
constexpr int semplice = -1;

struct vista_prova {
    double centrox, centroy, ingr, zreal;
    short modo;
};

// The grid cell by cell over its whole extent, with the extent first.
QByteArray testo_griglia(const griglia& g) {
    QByteArray t = QByteArray::number(g.col_min()) + ' ' + QByteArray::number(g.col_max()) + ' ' +
                   QByteArray::number(g.riga_min()) + ' ' + QByteArray::number(g.riga_max()) + '\n';
    QByteArray celle;
    const qsizetype larghezza = g.col_max() - g.col_min() + 1;
    for (int r = g.riga_min(); r <= g.riga_max(); ++r)
        celle.append(reinterpret_cast<const char*>(g.celle_riga(r, g.col_min(), g.col_max()) + g.col_min()),
                     larghezza * 2);
    return t + celle;
}

QByteArray stato(const motore& m, const superficie_muta& s) {
    QByteArray t;
    for (double v : {m.xx, m.yy, m.cx, m.cy, m.zr, m.zi}) t += QByteArray::number(std::bit_cast<qulonglong>(v), 16) + ' ';
    for (int v : {int(m.xmin), int(m.xmax), int(m.ymin), int(m.ymax), int(m.n_iter), s.bip_suonati}) t += QByteArray::number(v) + ' ';
    return t + QByteArray::number(s.stato_generatore(), 16);
}

}  // namespace

class test_disegno_parallelo : public QObject {
    Q_OBJECT
private slots:
    void stessi_byte_data();
    void stessi_byte();
    void stessi_file_data();
    void stessi_file();
};

void test_disegno_parallelo::stessi_byte_data() {
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<vista_prova>("vista");
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("dichiara");  // the surface says it draws only into its picture
    QTest::addColumn<bool>("finisce");   // the finish is expected, not the sweep

    const vista_prova classica{-0.5, 0, 1, 0, 1};
    const vista_prova bordo{-0.743643887037151, 0.131825904205330, 1e4, 0, 4};
    const vista_prova dentro{-0.1, 0, 8, 0.1, 2};
    QTest::newRow("even 320 x 240, classic, all threads") << 320 << 240 << classica << 0 << true << true;
    QTest::newRow("odd 251 x 193, boundary, 3 threads") << 251 << 193 << bordo << 3 << true << true;
    QTest::newRow("odd 333 x 251, inside from z0 = 0.1, 1 thread") << 333 << 251 << dentro << 1 << true << true;
    QTest::newRow("odd 251 x 193, boundary, the plain computer") << 251 << 193 << bordo << semplice << true << true;
    QTest::newRow("649 wide: a sample on the right edge") << 649 << 37 << bordo << 0 << true << true;
    QTest::newRow("36 high: a row just above 0") << 50 << 36 << classica << 2 << true << true;
    QTest::newRow("10 x 10, the least") << 10 << 10 << classica << 0 << true << true;
    QTest::newRow("11 x 13") << 11 << 13 << dentro << 0 << true << true;
    QTest::newRow("12 x 10") << 12 << 10 << bordo << 1 << true << true;
    QTest::newRow("magnification 0.05: the floor written back") << 41 << 29 << vista_prova{0.3, -0.2, 0.05, 0, 5}
                                                                 << 0 << true << true;
    QTest::newRow("magnification -2: turned half round") << 64 << 48 << vista_prova{-0.5, 0.1, -2, 0, 3} << 0
                                                         << true << true;
    // past the grid's first 1601 x 1201 cells, in one direction at a time (cheaply)
    QTest::newRow("1605 x 12, beyond the grid's columns") << 1605 << 12 << classica << 0 << true << true;
    QTest::newRow("12 x 1205, beyond the grid's rows") << 12 << 1205 << bordo << 0 << true << true;
    // the sweep
    QTest::newRow("9 x 9: too small, the sweep") << 9 << 9 << classica << 0 << true << false;
    QTest::newRow("10 x 9: too low, the sweep") << 10 << 9 << bordo << 0 << true << false;
    QTest::newRow("9 x 30: too narrow, the sweep") << 9 << 30 << classica << 0 << true << false;
    QTest::newRow("1 x 20: no scale, the sweep") << 1 << 20 << classica << 0 << true << false;
    QTest::newRow("a surface that does not say it yields to nothing") << 40 << 30 << classica << 0 << false << false;
}

void test_disegno_parallelo::stessi_byte() {
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(vista_prova, vista);
    QFETCH(int, threads);
    QFETCH(bool, dichiara);
    QFETCH(bool, finisce);

    superficie_muta a(larghezza + 30, altezza + 20, dichiara), b(larghezza + 30, altezza + 20, dichiara);
    motore ma(a), mb(b);
    for (motore* m : {&ma, &mb}) {
        m->inizializza();
        m->usa_calcolatore(threads == semplice ? calcolatore_semplice() : calcolatore_veloce(threads));
        // an older, larger picture and grid first, which the pass must leave where it does not reach
        m->parametri.modo = 5;
        m->disegno();
        m->parametri.centrox = vista.centrox;
        m->parametri.centroy = vista.centroy;
        m->parametri.ingr = vista.ingr;
        m->parametri.zreal = vista.zreal;
        m->parametri.modo = vista.modo;
    }
    a.ridimensiona(larghezza, altezza);
    b.ridimensiona(larghezza, altezza);
    QCOMPARE(ma.finitura_possibile(), finisce);
    ma.finitura();
    mb.disegno();

    QCOMPARE(a.immagine(), b.immagine());
    QCOMPARE(bmp_immagine(a.immagine()), bmp_immagine(b.immagine()));
    QCOMPARE(testo_griglia(ma.mappa), testo_griglia(mb.mappa));
    QCOMPARE(testo_parametri(ma.parametri), testo_parametri(mb.parametri));
    QCOMPARE(stato(ma, a), stato(mb, b));
}

void test_disegno_parallelo::stessi_file_data() {
    QTest::addColumn<QString>("dimensioni");
    QTest::addColumn<vista_prova>("vista");
    QTest::newRow("classic, even 320 x 240") << "320x240" << vista_prova{-0.5, 0, 1, 0, 1};
    QTest::newRow("boundary, odd 201 x 151") << "201x151"
                                             << vista_prova{-0.743643887037151, 0.131825904205330, 1e4, 0, 4};
    QTest::newRow("magnification 0.05, 10 x 10") << "10x10" << vista_prova{0.3, -0.2, 0.05, 0, 5};
    QTest::newRow("9 x 9: the sweep on both sides") << "9x9" << vista_prova{-0.5, 0, 1, 0, 2};
}

// The renderer's files, with its pass against the plain loop's sweep
// (--semplice): the parameter file, the picture and the counts, byte for byte.
void test_disegno_parallelo::stessi_file() {
    QFETCH(QString, dimensioni);
    QFETCH(vista_prova, vista);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    insieme_parametri p = parametri_predefiniti();
    p.centrox = vista.centrox;
    p.centroy = vista.centroy;
    p.ingr = vista.ingr;
    p.zreal = vista.zreal;
    p.modo = vista.modo;
    QVERIFY(scrivi_parametri(dir.filePath("vista.qvl"), p));
    QByteArray uscite[2][3];
    for (int k = 0; k < 2; ++k) {
        const QString nome = dir.filePath(k == 0 ? "finito" : "spazzato");
        QStringList argomenti = {"--size", dimensioni, "--load", dir.filePath("vista.qvl"), "--save", nome + ".qvl",
                                 "--counts", nome + ".txt"};
        if (k == 1) argomenti << "--semplice";
        QCOMPARE(prova::esegui_render(argomenti).stato, 0);
        uscite[k][0] = prova::contenuto(nome + ".qvl");
        uscite[k][1] = prova::contenuto(nome + ".bmp");
        uscite[k][2] = prova::contenuto(nome + ".txt");
        QVERIFY(uscite[k][1].startsWith("BM"));
    }
    QCOMPARE(uscite[0][0], uscite[1][0]);
    QVERIFY(uscite[0][1] == uscite[1][1]);  // megabytes: no dump of the bytes
    QVERIFY(uscite[0][2] == uscite[1][2]);
}

QTEST_GUILESS_MAIN(test_disegno_parallelo)
#include "test_disegno_parallelo.moc"
