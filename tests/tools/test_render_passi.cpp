// SPDX-License-Identifier: GPL-3.0-or-later
// quintavelo-render --iterations N: the engine's picture and counts for that
// limit, today's bytes at the default, and the one-line hint when the limit
// shows in the picture.

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <optional>

#include "engine/motore.h"
#include "files/file_parametri.h"
#include "immagine/salvataggio.h"
#include "immagine/superficie_immagine.h"
#include "render_prova.h"

using namespace quintavelo;
using prova::conti_attesi;
using prova::contenuto;
using prova::esecuzione;

namespace {

insieme_parametri vista(double centrox, double centroy, double ingr) {
    insieme_parametri p = parametri_predefiniti();
    p.centrox = centrox;
    p.centroy = centroy;
    p.ingr = ingr;
    p.modo = 2;  // the palette: every count's colour shows
    return p;
}

}  // namespace

class test_render_passi : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY(dir_.isValid()); }
    void limite_data();
    void limite();
    void limite_predefinito();
    void avviso_data();
    void avviso();
    void avviso_in_italiano();
    void avviso_stabile_data();
    void avviso_stabile();

private:
    QTemporaryDir dir_;
    QString in_dir(const QString& nome) const { return dir_.filePath(nome); }
};

void test_render_passi::limite_data() {
    QTest::addColumn<double>("centrox");
    QTest::addColumn<double>("centroy");
    QTest::addColumn<double>("ingr");
    QTest::addColumn<QString>("dimensione");
    QTest::addColumn<int>("passi");
    const double bx = -0.743643887037151, by = 0.13182590420533;
    QTest::newRow("boundary 1e4, 1 step") << bx << by << 1e4 << "64x48" << 1;
    QTest::newRow("boundary 1e4, 13 steps") << bx << by << 1e4 << "64x48" << 13;
    QTest::newRow("boundary 1e10, 1024 steps: all inside") << bx << by << 1e10 << "41x31" << 1024;
    QTest::newRow("boundary 1e10, 20000 steps") << bx << by << 1e10 << "41x31" << 20000;
    QTest::newRow("cusp at 0.25, the largest limit") << 0.25 << 0.0 << 300.0 << "33x25" << limite_passi;
    QTest::newRow("an area the bands cannot take, 5000 steps") << bx << by << 1e8 << "9x7" << 5000;
}

// The picture and the counts, in bands on every core, are those of the
// engine's own pass on the plain computer with the same limit.
void test_render_passi::limite() {
    QFETCH(double, centrox);
    QFETCH(double, centroy);
    QFETCH(double, ingr);
    QFETCH(QString, dimensione);
    QFETCH(int, passi);
    const insieme_parametri p = vista(centrox, centroy, ingr);
    const QString carica = in_dir("vista.qvl");
    QVERIFY(scrivi_parametri(carica, p));
    const esecuzione e = prova::esegui_render({"--size", dimensione, "--load", carica, "--iterations",
                                               QString::number(passi), "--save", in_dir("v.qvl"), "--counts",
                                               in_dir("c.txt")});
    QCOMPARE(e.stato, 0);

    const QStringList lati = dimensione.split('x');
    superficie_immagine sup(lati[0].toInt(), lati[1].toInt());
    motore m(sup);
    QVERIFY(leggi_parametri(carica, m.parametri));
    m.passi = passi;
    m.disegno();
    QCOMPARE(contenuto(in_dir("c.txt")), conti_attesi(m));
    QCOMPARE(contenuto(in_dir("v.bmp")), bmp_immagine(sup.immagine()));
    // the parameter file does not carry the limit
    QCOMPARE(contenuto(in_dir("v.qvl")), contenuto(carica));
}

// Without the option, and with it at 1024, today's bytes.
void test_render_passi::limite_predefinito() {
    const QString carica = in_dir("vista.qvl");
    QVERIFY(scrivi_parametri(carica, vista(-0.743643887037151, 0.13182590420533, 1e6)));
    const QStringList comune = {"--size", "80x60", "--load", carica};
    QCOMPARE(prova::esegui_render(comune + QStringList{"--save", in_dir("a.qvl"), "--counts", in_dir("a.txt")}).stato, 0);
    QCOMPARE(prova::esegui_render(comune + QStringList{"--iterations=1024", "--save", in_dir("b.qvl"), "--counts",
                                                       in_dir("b.txt")})
                 .stato,
             0);
    QCOMPARE(contenuto(in_dir("a.bmp")), contenuto(in_dir("b.bmp")));
    QCOMPARE(contenuto(in_dir("a.txt")), contenuto(in_dir("b.txt")));
    superficie_immagine sup(80, 60);
    motore m(sup);
    QVERIFY(leggi_parametri(carica, m.parametri));
    m.disegno();
    QCOMPARE(contenuto(in_dir("a.txt")), conti_attesi(m));
}

void test_render_passi::avviso_data() {
    QTest::addColumn<double>("centrox");
    QTest::addColumn<double>("centroy");
    QTest::addColumn<double>("ingr");
    QTest::addColumn<int>("passi");
    QTest::addColumn<double>("quota");  // the share shown, in percent, about; -1: no hint
    QTest::addColumn<QString>("coda");  // what follows the share
    const double bx = -0.743643887037151, by = 0.13182590420533;
    const QString oltre = " without escaping or settling into a cycle; ";
    const QString piu = oltre + "--iterations raises it (up to 32766)";
    QTest::newRow("the default view: silent") << -0.5 << 0.0 << 1.0 << 1024 << -1.0 << "";
    QTest::newRow("mostly inside, every orbit settles: silent") << -0.1 << 0.0 << 8.0 << 1024 << -1.0 << "";
    QTest::newRow("boundary 1e10 at 1024 steps: all black")
        << bx << by << 1e10 << 1024 << 100.0 << "% of the samples reached the step limit, 1024," + piu;
    QTest::newRow("boundary 1e10 at 20000 steps: silent") << bx << by << 1e10 << 20000 << -1.0 << "";
    QTest::newRow("one step: most of the plane stays in the disc")
        << -0.5 << 0.0 << 1.0 << 1 << 82.7 << "% of the samples reached the step limit, 1," + piu;
    QTest::newRow("the cusp's slow orbits at the largest limit")
        << 0.25 << 0.0 << 1e7 << limite_passi << 99.4
        << "% of the samples reached the step limit, 32766," + oltre + "this is the largest limit";
}

// One line on standard error when more than a twentieth of the samples
// computed ran every step undecided, whatever is written (the picture's rows
// and the grid's are not quite the same samples); the exit status stays 0.
void test_render_passi::avviso() {
    QFETCH(double, centrox);
    QFETCH(double, centroy);
    QFETCH(double, ingr);
    QFETCH(int, passi);
    QFETCH(double, quota);
    QFETCH(QString, coda);
    const QString carica = in_dir("vista.qvl");
    QVERIFY(scrivi_parametri(carica, vista(centrox, centroy, ingr)));
    for (const QStringList& uscite : {QStringList{"--save", in_dir("v.qvl")}, QStringList{"--counts", in_dir("c.txt")}}) {
        const esecuzione e = prova::esegui_render(QStringList{"--size", "60x40", "--load", carica, "--iterations",
                                                              QString::number(passi)} +
                                                  uscite);
        QCOMPARE(e.stato, 0);
        const QString err = QString::fromLocal8Bit(e.err);
        if (quota < 0) {
            QCOMPARE(err, QString());
            continue;
        }
        const QRegularExpressionMatch m =
            QRegularExpression("^(\\d+\\.\\d)" + QRegularExpression::escape(coda) + "\n$").match(err);
        QVERIFY2(m.hasMatch(), qPrintable(err));
        QVERIFY2(std::abs(m.captured(1).toDouble() - quota) <= 0.5, qPrintable(err));
    }
}

// The hint and the refusal in the user's language.
void test_render_passi::avviso_in_italiano() {
    const QString carica = in_dir("vista.qvl");
    QVERIFY(scrivi_parametri(carica, vista(-0.743643887037151, 0.13182590420533, 1e10)));
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove("LANGUAGE");
    ambiente.insert("LC_ALL", "it_IT.UTF-8");
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(QUINTAVELO_RENDER), {"--size", "60x40", "--load", carica, "--counts", in_dir("c.txt")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             QString("IL 100.0% DEI CAMPIONI HA RAGGIUNTO IL LIMITE DI PASSI, 1024, SENZA FUGGIRE NÉ FERMARSI IN UN "
                     "CICLO; --iterations LO ALZA (FINO A 32766)\n"));
    p.start(QStringLiteral(QUINTAVELO_RENDER), {"--iterations", "0"});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString("NUMERO DI ITERAZIONI NON VALIDO: 0 (DA 1 A 32766)\n"));
}

void test_render_passi::avviso_stabile_data() {
    QTest::addColumn<double>("centrox");
    QTest::addColumn<double>("centroy");
    QTest::addColumn<double>("ingr");
    QTest::addColumn<QStringList>("opzioni");
    QTest::addColumn<bool>("immagine");  // the hint for --picture
    QTest::addColumn<bool>("conti");     // and for --counts (not quite the same samples)
    QTest::newRow("the period-2 bulb's edge, 3000 steps: just above a twentieth")
        << -1.0 << 0.1 << 6.0 << QStringList{"--size", "60x40", "--iterations", "3000"} << true << true;
    QTest::newRow("the cardioid's edge, 8000 steps, 2 x 2 samples: just below, and above for the grid")
        << -0.75 << 0.05 << 20.0 << QStringList{"--size", "40x30", "--supersample", "2", "--iterations", "8000"}
        << false << true;
    QTest::newRow("the cardioid's edge on a strip too low for the finish: the sweep's rows")
        << -0.75 << 0.05 << 20.0 << QStringList{"--size", "12000x9", "--iterations", "3000"} << true << true;
    // the sweep with threads working ahead of it: a piece a worker computes
    // as well as the sweep, or ends after it, counts nothing
    QTest::newRow("the period-2 bulb's edge on a strip too low for the finish: just below")
        << -1.0 << 0.1 << 6.0 << QStringList{"--size", "12000x9", "--iterations", "3000"} << false << false;
    QTest::newRow("the default view, 3 x 3 pixels of 3 x 3 samples: just below")
        << -0.5 << 0.0 << 1.0 << QStringList{"--size", "3x3", "--supersample", "3"} << false << false;
}

// Near the threshold, where orbits settle on a cycle late, the hint is the
// same line (or silence) for every thread count and every run: which rows a
// thread takes, and so how its kernel computes them, changes nothing.
void test_render_passi::avviso_stabile() {
    QFETCH(double, centrox);
    QFETCH(double, centroy);
    QFETCH(double, ingr);
    QFETCH(QStringList, opzioni);
    QFETCH(bool, immagine);
    QFETCH(bool, conti);
    const QString carica = in_dir("vista.qvl");
    QVERIFY(scrivi_parametri(carica, vista(centrox, centroy, ingr)));
    const struct {
        QStringList uscita;
        bool parla;
    } casi[] = {{{"--picture", in_dir("v.png")}, immagine}, {{"--counts", in_dir("c.txt")}, conti}};
    for (const auto& c : casi) {
        std::optional<QByteArray> primo;
        for (const int threads : {1, 2, 3, 15, 15, 3, 15, 15}) {
            const esecuzione e = prova::esegui_render(opzioni + QStringList{"--load", carica, "--threads",
                                                                            QString::number(threads)} + c.uscita);
            QCOMPARE(e.stato, 0);
            if (!primo) {
                primo = e.err;
                QVERIFY2(e.err.contains("% of the samples reached the step limit") == c.parla, e.err.constData());
            }
            QVERIFY2(e.err == *primo, qPrintable(QString("%1, %2 thread(s): \"%3\" against \"%4\"")
                                                     .arg(c.uscita.front())
                                                     .arg(threads)
                                                     .arg(QString::fromLocal8Bit(e.err), QString::fromLocal8Bit(*primo))));
        }
    }
}

QTEST_GUILESS_MAIN(test_render_passi)
#include "test_render_passi.moc"
