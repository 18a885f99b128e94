// SPDX-License-Identifier: GPL-3.0-or-later
// quintavelo-render's pictures made band by band as they are written: the
// same bytes and pixels as the picture rendered whole, wherever the bands
// end; --supersample; the BMP's size limit; and a write that fails midway
// leaving nothing behind.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

#include "comune/lettore_fifo.h"
#include "files/file_parametri.h"
#include "render_prova.h"

using namespace quintavelo;
using prova::contenuto;
using prova::esecuzione;
using prova::vista_bordo;

namespace {

// The renderer with bands of the given rows (0: its own choice).
esecuzione esegui_a_bande(const QStringList& argomenti, int righe_fascia) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove("QUINTAVELO_RIGHE_FASCIA");
    if (righe_fascia > 0) ambiente.insert("QUINTAVELO_RIGHE_FASCIA", QString::number(righe_fascia));
    return prova::esegui_render(argomenti, 120000, ambiente);
}

QImage rgb32(const QString& percorso) { return QImage(percorso).convertToFormat(QImage::Format_RGB32); }

}  // namespace

class test_render_bande : public QObject {
    Q_OBJECT
private slots:
    void init();
    void come_la_resa_intera_data();
    void come_la_resa_intera();
    void bmp_in_una_fifo();
    void campionamento_uno();
    void campionamento();
    void campionamento_rifiutato_data();
    void campionamento_rifiutato();
    void bmp_oltre_il_formato_data();
    void bmp_oltre_il_formato();
    void disco_pieno_data();
    void disco_pieno();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString in_dir(const QString& nome) const { return dir_->filePath(nome); }
    QStringList file_in_dir() const {
        return QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
};

void test_render_bande::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void test_render_bande::come_la_resa_intera_data() {
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<int>("righe_fascia");
    QTest::newRow("odd, a row a band") << 37 << 23 << 1;
    QTest::newRow("odd, bands of 7") << 121 << 83 << 7;
    // a picture's bands hold a row each of theirs: bands of 27 end on the last row
    QTest::newRow("odd, the last band ending on the last row") << 121 << 81 << 27;
    QTest::newRow("even, the renderer's own bands") << 160 << 120 << 0;
}

// The BMP, the PNG and the counts made in bands are those of the picture
// rendered whole (the plain loop's, which never uses bands): the same BMP
// and count bytes, the same PNG pixels.
void test_render_bande::come_la_resa_intera() {
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(int, righe_fascia);
    const QString carica = in_dir("bordo.qvl");
    QVERIFY(scrivi_parametri(carica, vista_bordo()));
    const QStringList vista = {"--size", QString("%1x%2").arg(larghezza).arg(altezza), "--load", carica};
    const auto uscite = [&](const QString& nome) {
        return QStringList{"--save", in_dir(nome + ".qvl"), "--picture", in_dir(nome + ".png"), "--counts", in_dir(nome + ".txt")};
    };
    QCOMPARE(esegui_a_bande(vista + uscite("intera") + QStringList{"--semplice"}, 0).stato, 0);
    const esecuzione e = esegui_a_bande(vista + uscite("bande"), righe_fascia);
    QCOMPARE(e.stato, 0);
    QCOMPARE(e.err, QByteArray());
    QCOMPARE(contenuto(in_dir("bande.bmp")), contenuto(in_dir("intera.bmp")));
    QCOMPARE(contenuto(in_dir("bande.txt")), contenuto(in_dir("intera.txt")));
    QCOMPARE(contenuto(in_dir("bande.qvl")), contenuto(in_dir("intera.qvl")));
    const QImage png = rgb32(in_dir("bande.png"));
    QCOMPARE(png.size(), QSize(larghezza, altezza));
    QCOMPARE(png, rgb32(in_dir("intera.bmp")));
    QCOMPARE(rgb32(in_dir("intera.png")), png);
}

// Into a FIFO a BMP goes in its own order, bottom row first, with no
// offsets: the same bytes as the file.
void test_render_bande::bmp_in_una_fifo() {
    const QStringList vista = {"--size", "90x70"};
    QCOMPARE(esegui_a_bande(vista + QStringList{"--picture", in_dir("file.bmp")}, 0).stato, 0);
    const QByteArray tubo = QFile::encodeName(in_dir("tubo.bmp"));
    QCOMPARE(::mkfifo(tubo.constData(), 0600), 0);
    prova::lettore_fifo lettore(tubo);
    const esecuzione e = esegui_a_bande(vista + QStringList{"--picture", in_dir("tubo.bmp")}, 6);
    QCOMPARE(e.stato, 0);
    QCOMPARE(lettore.finisci(), contenuto(in_dir("file.bmp")));
}

// --supersample 1 is the picture without it, byte for byte.
void test_render_bande::campionamento_uno() {
    const QString carica = in_dir("bordo.qvl");
    QVERIFY(scrivi_parametri(carica, vista_bordo()));
    const QStringList vista = {"--size", "99x61", "--load", carica};
    QCOMPARE(prova::esegui_render(vista + QStringList{"--save", in_dir("a.qvl"), "--counts", in_dir("a.txt")}).stato, 0);
    QCOMPARE(prova::esegui_render(vista + QStringList{"--supersample", "1", "--save", in_dir("b.qvl"), "--counts",
                                                      in_dir("b.txt")})
                 .stato,
             0);
    QCOMPARE(contenuto(in_dir("b.bmp")), contenuto(in_dir("a.bmp")));
    QCOMPARE(contenuto(in_dir("b.txt")), contenuto(in_dir("a.txt")));
}

// Both pictures are the averaged one, the counts stay those of the plain
// grid; an area too small for the bands is averaged too.
void test_render_bande::campionamento() {
    const QString carica = in_dir("bordo.qvl");
    QVERIFY(scrivi_parametri(carica, vista_bordo()));
    for (const QString& area : {QString("99x61"), QString("5x3")}) {
        const QStringList vista = {"--size", area, "--load", carica};
        QCOMPARE(prova::esegui_render(vista + QStringList{"--save", in_dir("a.qvl"), "--counts", in_dir("a.txt")}).stato, 0);
        const esecuzione e = esegui_a_bande(vista + QStringList{"--supersample=3", "--save", in_dir("b.qvl"), "--picture",
                                                                in_dir("b.png"), "--counts", in_dir("b.txt")},
                                            4);
        QCOMPARE(e.stato, 0);
        QCOMPARE(e.err, QByteArray());
        QCOMPARE(contenuto(in_dir("b.txt")), contenuto(in_dir("a.txt")));
        QCOMPARE(contenuto(in_dir("b.qvl")), contenuto(in_dir("a.qvl")));
        const QImage media = rgb32(in_dir("b.bmp"));
        QCOMPARE(rgb32(in_dir("b.png")), media);
        QVERIFY(media != rgb32(in_dir("a.bmp")));
        QCOMPARE(media.size(), rgb32(in_dir("a.bmp")).size());
    }
}

void test_render_bande::campionamento_rifiutato_data() {
    QTest::addColumn<QString>("valore");
    QTest::newRow("zero") << "0";
    QTest::newRow("above 8") << "9";
    QTest::newRow("not a number") << "due";
    QTest::newRow("empty") << "";
}

void test_render_bande::campionamento_rifiutato() {
    QFETCH(QString, valore);
    const esecuzione e = prova::esegui_render({"--supersample=" + valore, "--counts", in_dir("c.txt")});
    QCOMPARE(e.stato, 1);
    QVERIFY2(e.err.startsWith("invalid supersampling: ") && e.err.count('\n') == 1, e.err.constData());
    QCOMPARE(file_in_dir(), QStringList{});
}

void test_render_bande::bmp_oltre_il_formato_data() {
    QTest::addColumn<QString>("uscita");
    QTest::addColumn<QString>("inizio");
    QTest::newRow("the save's picture") << "--save" << "cannot save ";
    QTest::newRow("a BMP picture") << "--picture" << "cannot write ";
}

// A BMP's header counts its bytes in 32 bits: a larger one is refused at
// once, before any work (this size would take minutes), nothing written.
void test_render_bande::bmp_oltre_il_formato() {
    QFETCH(QString, uscita);
    QFETCH(QString, inizio);
    const QString nome = in_dir(uscita == "--save" ? "v.qvl" : "v.bmp");
    const esecuzione e = prova::esegui_render({"--size", "65534x65534", uscita, nome, "--counts", in_dir("c.txt")}, 20000);
    QCOMPARE(e.stato, 1);
    const QString err = QString::fromLocal8Bit(e.err);
    QVERIFY2(err.startsWith(inizio + nome + ": a BMP of 65534x65534 takes 12288 MB") && e.err.count('\n') == 1, qPrintable(err));
    QCOMPARE(file_in_dir(), QStringList{});
}

void test_render_bande::disco_pieno_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("kib");  // of the disk
    // a multicolour boundary: its PNG is about 700 KiB at this size, its BMP 88 KiB
    QTest::newRow("PNG, full at once") << "poster.png" << "1600x1200" << 4;
    QTest::newRow("PNG, full in the middle") << "poster.png" << "1600x1200" << 256;
    QTest::newRow("BMP, full at once") << "poster.bmp" << "200x150" << 4;
    QTest::newRow("BMP, full in the middle") << "poster.bmp" << "200x150" << 48;
    QTest::newRow("BMP, full by the last rows") << "poster.bmp" << "200x150" << 84;
}

// A disk that fills up while a poster is written, a real one (a small
// tmpfs of the test's own, in a mount namespace of its own): status 1, one
// line saying so, and nothing left on that disk.
void test_render_bande::disco_pieno() {
    QFETCH(QString, nome);
    QFETCH(QString, area);
    QFETCH(int, kib);
    const QString unshare = QStandardPaths::findExecutable("unshare");
    if (unshare.isEmpty()) QSKIP("unshare is not installed");
    const QString carica = in_dir("bordo.qvl");
    QVERIFY(scrivi_parametri(carica, vista_bordo()));
    const QString disco = in_dir("disco");
    QVERIFY(QDir().mkdir(disco));
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QUINTAVELO_RIGHE_FASCIA", "16");
    ambiente.insert("RENDER", QStringLiteral(QUINTAVELO_RENDER));
    ambiente.insert("DISCO", disco);
    p.setProcessEnvironment(ambiente);
    // "mount" on its own line: a refusal there means no namespaces here
    p.start(unshare, {"-r", "-m", "sh", "-c",
                      QString("mount -t tmpfs -o size=%1k none \"$DISCO\" || exit 99\n"
                              "\"$RENDER\" --size %2 --load %3 --picture \"$DISCO\"/%4\n"
                              "echo \"stato $?\"; ls -A \"$DISCO\"")
                          .arg(kib)
                          .arg(area, carica, nome)});
    QVERIFY(p.waitForFinished(120000));
    if (p.exitCode() != 0) QSKIP("no mount namespace of its own here");
    const QByteArray out = p.readAllStandardOutput(), err = p.readAllStandardError();
    QCOMPARE(out, QByteArray("stato 1\n"));  // and nothing listed on the disk
    QVERIFY2(err == ("cannot write " + disco + "/" + nome + ": no space left\n").toLocal8Bit(), err.constData());
}

QTEST_GUILESS_MAIN(test_render_bande)
#include "test_render_bande.moc"
