// SPDX-License-Identifier: GPL-3.0-or-later
// quintavelo-render --threads N: the same pictures (BMP and PNG) and the
// same counts, byte for byte, whatever the number of threads.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "engine/parametri.h"
#include "files/file_parametri.h"
#include "render_prova.h"

using namespace quintavelo;
using prova::contenuto;

namespace {

// Renders one view with a single thread, then with two, three and the default number, and compares
// the exit state and the bytes of the picture, PNG and counts with the single-threaded run. Each
// data row supplies a view, saved once as a parameter file that all its runs load. The runs share
// one temporary directory, so the thread setting goes into the output names to keep them apart.
struct uscita {
    int stato = -1;
    QByteArray bmp, png, conti;
};

// One run; "" for the default number of threads (all cores).
uscita esegui(const QTemporaryDir& dir, const QString& vista, const QString& dimensioni, const QString& threads) {
    const QString nome = "t" + (threads.isEmpty() ? QString("tutti") : threads);
    QStringList argomenti = {"--size", dimensioni, "--load", vista, "--save", dir.filePath(nome + ".qvl"), "--counts",
                             dir.filePath(nome + ".txt"), "--picture", dir.filePath(nome + ".png")};
    if (!threads.isEmpty()) argomenti << "--threads" << threads;
    const prova::esecuzione e = prova::esegui_render(argomenti);
    uscita u;
    u.stato = e.stato;
    if (u.stato < 0) return u;
    // No argument names the BMP: it is looked for beside the .qvl given to --save, under the same
    // base name, so "2" gives t2.qvl and t2.bmp.
    u.bmp = contenuto(dir.filePath(nome + ".bmp"));
    u.png = contenuto(dir.filePath(nome + ".png"));
    u.conti = contenuto(dir.filePath(nome + ".txt"));
    return u;
}

}  // namespace

class test_render_threads : public QObject {
    Q_OBJECT
private slots:
    void stessi_byte_data();
    void stessi_byte();
};

void test_render_threads::stessi_byte_data() {
    QTest::addColumn<double>("centrox");
    QTest::addColumn<double>("centroy");
    QTest::addColumn<double>("ingr");
    QTest::addColumn<double>("zreal");
    QTest::addColumn<short>("modo");
    QTest::addColumn<QString>("dimensioni");
    QTest::newRow("classic view, zebra, 480 x 400") << -0.5 << 0.0 << 1.0 << 0.0 << short(1) << "480x400";
    // 251 rows divide evenly by neither 2 nor 3, the explicit thread counts compared with one
    // thread.
    QTest::newRow("boundary zoom, multicolour, odd 333 x 251")
        << -0.743643887037151 << 0.131825904205330 << 1e4 << 0.0 << short(4) << "333x251";
    QTest::newRow("mostly inside, z0 = 0.1, palette, 257 x 199") << -0.1 << 0.0 << 8.0 << 0.1 << short(2) << "257x199";
    // rows enough for a PNG band of several pieces
    QTest::newRow("boundary zoom, multicolour, 900 x 700") << -0.743643887037151 << 0.131825904205330 << 1e4 << 0.0
                                                           << short(4) << "900x700";
}

void test_render_threads::stessi_byte() {
    QFETCH(double, centrox);
    QFETCH(double, centroy);
    QFETCH(double, ingr);
    QFETCH(double, zreal);
    QFETCH(short, modo);
    QFETCH(QString, dimensioni);
    // A new directory for each data row, so no output of an earlier view can be read as this
    // one's.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    insieme_parametri p = parametri_predefiniti();
    p.centrox = centrox;
    p.centroy = centroy;
    p.ingr = ingr;
    p.zreal = zreal;
    p.modo = modo;
    const QString vista = dir.filePath("vista.qvl");
    QVERIFY(scrivi_parametri(vista, p));

    const uscita uno = esegui(dir, vista, dimensioni, "1");
    QCOMPARE(uno.stato, 0);
    // The BMP headers take 14 + 40 = 54 bytes, so a larger file holds pixels too. Equality alone
    // would also hold if every run failed to write its picture in the same way.
    QVERIFY(uno.bmp.size() > 54);
    QVERIFY(uno.conti.endsWith('\n'));  // written, not "<missing>"
    for (const QString& threads : {QString("2"), QString("3"), QString()}) {
        const uscita u = esegui(dir, vista, dimensioni, threads);
        QCOMPARE(u.stato, 0);
        // The message names the thread setting that differed; nothing after --threads means the
        // default run.
        QVERIFY2(u.bmp == uno.bmp, qPrintable("picture with --threads " + threads));
        QVERIFY2(u.png == uno.png, qPrintable("PNG with --threads " + threads));
        QVERIFY2(u.conti == uno.conti, qPrintable("counts with --threads " + threads));
    }
}

QTEST_GUILESS_MAIN(test_render_threads)
#include "test_render_threads.moc"
