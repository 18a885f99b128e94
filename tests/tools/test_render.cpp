// quintavelo-render end to end: exit codes, which files it writes, and that
// its picture and counts are those of the engine on the off-screen surface.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "engine/motore.h"
#include "files/file_parametri.h"
#include "files/numeri.h"
#include "files/salvataggio.h"
#include "files/superficie_immagine.h"
#include "render_prova.h"

using namespace quintavelo;
using prova::contenuto;
using prova::esecuzione;

namespace {

// The count grid text the renderer should write, from the engine's own grid.
QByteArray conti_attesi(const motore& m) {
    QByteArray t = QByteArray::number(m.xmin) + ' ' + QByteArray::number(m.xmax) + ' ' + QByteArray::number(m.ymin) +
                   ' ' + QByteArray::number(m.ymax) + '\n';
    for (int r = m.ymax; r >= m.ymin; --r) {
        QByteArrayList riga;
        for (int c = m.xmin; c <= m.xmax; ++c) riga += QByteArray::number(m.mappa.leggi(c, r));
        t += riga.join(' ') + '\n';
    }
    return t;
}

insieme_parametri vista_caricata() {
    insieme_parametri p = parametri_predefiniti();
    p.ingr = 250;
    p.centrox = -0.743643887037151;
    p.centroy = 0.13182590420533;
    p.modo = 4;
    p.perm = 5;
    p.lum = 120;
    return p;
}

}  // namespace

class test_render : public QObject {
    Q_OBJECT
private slots:
    void init();
    void uso_errato_data();
    void uso_errato();
    void file_parametri_illeggibile_data();
    void file_parametri_illeggibile();
    void vista_predefinita_salvata();
    void vista_caricata_come_nella_finestra();
    void griglia_dei_conti();
    void aiuto();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString in_dir(const QString& nome) const { return dir_->filePath(nome); }
    QStringList file_in_dir() const { return QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden); }
};

void test_render::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// Bad arguments: exit status 1, one line on stderr, nothing written (the
// count file asked for alongside shows that the check comes first).
void test_render::uso_errato_data() {
    QTest::addColumn<QString>("argomenti");  // %1: the test's folder
    QTest::newRow("area below 2 x 2") << "--size 1x1 --counts %1/c.txt";
    QTest::newRow("area one pixel high") << "--size 40x1 --counts %1/c.txt";
    QTest::newRow("size without x") << "--size 480 --counts %1/c.txt";
    QTest::newRow("size with text") << "--size 4ax4 --counts %1/c.txt";
    QTest::newRow("unknown option") << "--colour --counts %1/c.txt";
    QTest::newRow("missing value") << "--counts %1/c.txt --load";
    QTest::newRow("no threads") << "--threads 0 --counts %1/c.txt";
    QTest::newRow("threads not a number") << "--threads=many --counts %1/c.txt";
    QTest::newRow("save name ending in bmp") << "--save %1/vista.bmp --counts %1/c.txt";
    QTest::newRow("save name of two characters") << "--save %1/ab --counts %1/c.txt";
    QTest::newRow("save into a missing folder") << "--size 8x8 --save %1/manca/v.qvl";
    QTest::newRow("counts into a missing folder") << "--size 8x8 --counts %1/manca/c.txt";
}

void test_render::uso_errato() {
    QFETCH(QString, argomenti);
    const esecuzione e = prova::esegui_render(argomenti.arg(dir_->path()).split(' '));
    QCOMPARE(e.stato, 1);
    QCOMPARE(e.err.count('\n'), 1);
    QVERIFY(e.err.endsWith('\n'));
    QCOMPARE(file_in_dir(), QStringList{});
}

void test_render::file_parametri_illeggibile_data() {
    QTest::addColumn<QByteArray>("testo");  // "<none>": no such file
    QTest::addColumn<QString>("problema");
    QTest::newRow("no such file") << QByteArray("<none>") << "FILE INESISTENTE";
    QTest::newRow("fewer than 21 numbers") << QByteArray(" 1 2 3\r\n") << "MENO DI 21 NUMERI";
    QTest::newRow("a word among the numbers") << testo_parametri(parametri_predefiniti()).replace("4.3", "x.3")
                                              << "ELEMENTO 17 (x.3) NON È UN NUMERO";
}

void test_render::file_parametri_illeggibile() {
    QFETCH(QByteArray, testo);
    QFETCH(QString, problema);
    const QString carica = in_dir("rotto.qvl");
    if (testo != "<none>") {
        QFile f(carica);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    const QStringList prima = file_in_dir();
    const esecuzione e = prova::esegui_render({"--size", "8x8", "--load", carica, "--save", in_dir("v.qvl"), "--counts", in_dir("c.txt")});
    QCOMPARE(e.stato, 2);
    QCOMPARE(QString::fromLocal8Bit(e.err), QString("IMPOSSIBILE LEGGERE %1: %2\n").arg(carica, problema));
    QCOMPARE(file_in_dir(), prima);
}

void test_render::vista_predefinita_salvata() {
    const esecuzione e = prova::esegui_render({"--save", in_dir("vista.qvl")});
    QCOMPARE(e.stato, 0);
    QCOMPARE(e.err, QByteArray());  // stderr is not a terminal: no progress
    QCOMPARE(contenuto(in_dir("vista.qvl")), testo_parametri(parametri_predefiniti()));
    QCOMPARE(QImage(in_dir("vista.bmp")).size(), QSize(480, 400));
    QCOMPARE(file_in_dir(), (QStringList{"vista.bmp", "vista.qvl"}));
}

// After a load the renderer draws what the window draws: the coordinates as
// read back from their fields, the same surface, the same picture and counts.
void test_render::vista_caricata_come_nella_finestra() {
    const QString carica = in_dir("caricata.qvl");
    QVERIFY(scrivi_parametri(carica, vista_caricata()));
    const esecuzione e = prova::esegui_render({"--size", "64x48", "--threads", "3", "--load", carica, "--save", in_dir("copia.qvl"),
                                 "--counts", in_dir("conti.txt")});
    QCOMPARE(e.stato, 0);
    QCOMPARE(contenuto(in_dir("copia.qvl")), contenuto(carica));

    superficie_immagine sup(64, 48);
    motore m(sup);
    m.inizializza();
    QVERIFY(leggi_parametri(carica, m.parametri));
    for (double* v : {&m.parametri.ingr, &m.parametri.centrox, &m.parametri.centroy, &m.parametri.zreal, &m.parametri.zimm})
        *v = val_testo(num_testo(*v));
    m.disegno();
    QCOMPARE(contenuto(in_dir("copia.bmp")), bmp_immagine(sup.immagine()));
    QCOMPARE(contenuto(in_dir("conti.txt")), conti_attesi(m));
}

void test_render::griglia_dei_conti() {
    // 9 x 5 pixels: xmax 4 (4.5 rounds to even), ymax 2 (2.5 too); samples
    // from -4 by 0.9 stop at 3.2, so column 4 is never written.
    const esecuzione e = prova::esegui_render({"--size", "9x5", "--counts", in_dir("c.txt")});
    QCOMPARE(e.stato, 0);
    const QByteArray t = contenuto(in_dir("c.txt"));
    QVERIFY(!t.contains('\r'));
    const QByteArrayList righe = t.split('\n');
    QCOMPARE(righe.size(), 1 + 5 + 1);
    QCOMPARE(righe[0], "-4 4 -2 2");
    QCOMPARE(righe.last(), "");
    for (int r = 1; r <= 5; ++r) {
        const QByteArrayList celle = righe[r].split(' ');
        QCOMPARE(celle.size(), 9);
        QCOMPARE(celle[8], "0");
        for (int c = 0; c < 8; ++c) QVERIFY(celle[c].toInt() >= 1 && celle[c].toInt() <= 1025);
    }

    superficie_immagine sup(9, 5);
    motore m(sup);
    m.inizializza();
    m.disegno();
    QCOMPARE(t, conti_attesi(m));
    QCOMPARE(file_in_dir(), QStringList{"c.txt"});
}

void test_render::aiuto() {
    const esecuzione e = prova::esegui_render({"--help"});
    QCOMPARE(e.stato, 0);
    QVERIFY(e.out.startsWith("usage: quintavelo-render [--size WxH] [--load FILE] [--save FILE] [--counts FILE] [--threads N]"));
    QCOMPARE(file_in_dir(), QStringList{});
}

QTEST_GUILESS_MAIN(test_render)
#include "test_render.moc"
