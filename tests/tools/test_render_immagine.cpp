// SPDX-License-Identifier: GPL-3.0-or-later
// quintavelo-render --picture, --version and the progress line: the picture
// in other formats holds exactly the save's pixels, an extension without a
// writer is refused before the render, and progress goes to a terminal only.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "files/file_parametri.h"
#include "comune/terminale.h"
#include "render_prova.h"

using namespace quintavelo;
using prova::contenuto;
using prova::esecuzione;
using prova::terminale;
using prova::vista_bordo;

namespace {

}  // namespace

class test_render_immagine : public QObject {
    Q_OBJECT
private slots:
    void init();
    void immagine_come_bmp_data();
    void immagine_come_bmp();
    void formato_con_perdita();
    void motivo_degli_scrittori_data();
    void motivo_degli_scrittori();
    void estensione_rifiutata_data();
    void estensione_rifiutata();
    void stesso_file_di_un_altra_uscita_data();
    void stesso_file_di_un_altra_uscita();
    void versione();
    void avanzamento_data();
    void avanzamento();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString in_dir(const QString& nome) const { return dir_->filePath(nome); }
    QStringList file_in_dir() const { return QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden); }
};

void test_render_immagine::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// Beside --save or alone, a lossless picture holds the BMP's pixels; a .bmp
// is the save's own file, byte for byte.
void test_render_immagine::immagine_come_bmp_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("con_salva");
    QTest::newRow("png beside the save") << "quadro.png" << true;
    QTest::newRow("png alone") << "quadro.png" << false;
    QTest::newRow("upper-case extension") << "QUADRO.PNG" << false;
    QTest::newRow("portable pixmap") << "quadro.ppm" << false;
    QTest::newRow("bmp: the save's bytes") << "quadro.bmp" << false;
}

void test_render_immagine::immagine_come_bmp() {
    QFETCH(QString, nome);
    QFETCH(bool, con_salva);
    const QString carica = in_dir("bordo.qvl");
    QVERIFY(scrivi_parametri(carica, vista_bordo()));
    // the reference: the picture of the save command for the same view
    const QStringList vista = {"--size", "333x251", "--load", carica};
    QCOMPARE(prova::esegui_render(vista + QStringList{"--save", in_dir("rif.qvl")}).stato, 0);
    const QByteArray bmp = contenuto(in_dir("rif.bmp"));

    QStringList argomenti = vista + QStringList{"--picture", in_dir(nome)};
    if (con_salva) argomenti << "--save" << in_dir("vista.qvl");
    const esecuzione e = prova::esegui_render(argomenti);
    QCOMPARE(e.stato, 0);
    QCOMPARE(e.err, QByteArray());
    QStringList attesi = {"bordo.qvl", "rif.bmp", "rif.qvl", nome};
    if (con_salva) attesi << "vista.bmp" << "vista.qvl";
    attesi.sort();
    QStringList scritti = file_in_dir();
    scritti.sort();
    QCOMPARE(scritti, attesi);
    if (con_salva) QCOMPARE(contenuto(in_dir("vista.bmp")), bmp);
    if (nome.endsWith(".bmp")) QCOMPARE(contenuto(in_dir(nome)), bmp);

    const QImage atteso = QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
    const QImage scritto = QImage(in_dir(nome)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(scritto.size(), QSize(333, 251));
    QCOMPARE(scritto, atteso);
}

// JPEG: written in its own format, the same size, close to the pixels.
void test_render_immagine::formato_con_perdita() {
    const esecuzione e = prova::esegui_render({"--size", "64x48", "--picture", in_dir("foto.jpg")});
    QCOMPARE(e.stato, 0);
    QVERIFY(contenuto(in_dir("foto.jpg")).startsWith("\xFF\xD8\xFF"));
    QCOMPARE(QImage(in_dir("foto.jpg")).size(), QSize(64, 48));
}

// What Qt's writers say (their module's reason for a failed picture, or why
// the module could not be loaded, its path among it) reaches the terminal
// as names do: on one line, every control character escaped; after the
// picture's name, in the user's language.
void test_render_immagine::motivo_degli_scrittori_data() {
    QTest::addColumn<bool>("modulo");
    QTest::addColumn<QByteArray>("atteso");
    QTest::newRow("the writer's reason") << true << QByteArray("broken\\x1b[31m\\r\\ntwo lines\\x07");
    QTest::newRow("no module, in a folder with control characters") << false << QByteArray("a\\x1bb\\nc/");
}

void test_render_immagine::motivo_degli_scrittori() {
    QFETCH(bool, modulo);
    QFETCH(QByteArray, atteso);
    // the renderer looks for the module beside itself
    const QString cartella = in_dir(QString::fromUtf8("a\x1b" "b\nc"));
    QVERIFY(QDir().mkdir(cartella));
    const QString render = cartella + "/quintavelo-render";
    QVERIFY(QFile::copy(QStringLiteral(QUINTAVELO_RENDER), render));
    if (modulo) QVERIFY(QFile::copy(QStringLiteral(QUINTAVELO_SCRITTORI_FINTI), cartella + "/" QUINTAVELO_MODULO_QT));
    // and its translations where it looks for them, as in the build
    const QString traduzioni =
        QDir(cartella).filePath(QDir(QFileInfo(QStringLiteral(QUINTAVELO_RENDER)).absolutePath()).relativeFilePath(QUINTAVELO_TRADUZIONI));
    QVERIFY(QDir().mkpath(traduzioni));
    QVERIFY(QFile::copy(QUINTAVELO_TRADUZIONI "/quintavelo_it.qm", traduzioni + "/quintavelo_it.qm"));
    for (const auto& [lingua, inizio] : {std::pair{"C.UTF-8", "cannot write "}, std::pair{"it_IT.UTF-8", "IMPOSSIBILE SCRIVERE "}}) {
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("LC_ALL", lingua);
        p.setProcessEnvironment(ambiente);
        p.start(render, {"--size", "64x48", "--picture", in_dir("foto.jpg")});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.startsWith(QByteArray(inizio) + QFile::encodeName(in_dir("foto.jpg")) + ": "), err.constData());
        QVERIFY2(err.contains(atteso), err.constData());
        QVERIFY2(err.endsWith('\n') && err.count('\n') == 1, err.constData());
        for (const char c : err.chopped(1)) QVERIFY2(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, err.constData());
        QVERIFY(!QFile::exists(in_dir("foto.jpg")));
    }
}

// A name without a writer for its extension: exit status 1, one line naming
// the file, nothing written, and no render at all (an area this large would
// take minutes, or fail for memory first).
void test_render_immagine::estensione_rifiutata_data() {
    QTest::addColumn<QString>("nome");
    QTest::newRow("unknown extension") << "quadro.xyz";
    QTest::newRow("no extension") << "quadro";
    QTest::newRow("a trailing dot") << "quadro.";
    QTest::newRow("the parameter file's") << "quadro.qvl";
    QTest::newRow("read but never written") << "quadro.gif";
    QTest::newRow("a name whose only dot is its first") << ".png";
}

void test_render_immagine::estensione_rifiutata() {
    QFETCH(QString, nome);
    const esecuzione e = prova::esegui_render(
        {"--size", "60000x60000", "--picture", in_dir(nome), "--save", in_dir("v.qvl"), "--counts", in_dir("c.txt")});
    QCOMPARE(e.stato, 1);
    QCOMPARE(e.err.count('\n'), 1);
    QVERIFY2(QString::fromLocal8Bit(e.err).contains(in_dir(nome)), e.err.constData());
    QVERIFY2(e.err.contains("format"), e.err.constData());
    QCOMPARE(file_in_dir(), QStringList{});
}

// The picture is one output among the others: naming a file another output
// writes is refused before the render, and nothing is written.
void test_render_immagine::stesso_file_di_un_altra_uscita_data() {
    QTest::addColumn<QString>("argomenti");  // %1: the test's folder
    QTest::newRow("the save's picture") << "--save %1/v.qvl --picture %1/v.bmp";
    QTest::newRow("the counts file") << "--counts %1/c.png --picture %1/c.png";
    QTest::newRow("the same file by another path") << "--counts %1/c.png --picture %1/./c.png";
}

void test_render_immagine::stesso_file_di_un_altra_uscita() {
    QFETCH(QString, argomenti);
    const esecuzione e = prova::esegui_render(("--size 8x8 " + argomenti.arg(dir_->path())).split(' '));
    QCOMPARE(e.stato, 1);
    QCOMPARE(e.err.count('\n'), 1);
    QCOMPARE(file_in_dir(), QStringList{});
}

// The version of the build, alone on standard output; --help names both new
// options.
void test_render_immagine::versione() {
    const esecuzione e = prova::esegui_render({"--version"});
    QCOMPARE(e.stato, 0);
    QCOMPARE(e.out, QByteArray("quintavelo-render " QUINTAVELO_VERSIONE "\n"));
    QCOMPARE(e.err, QByteArray());
    QCOMPARE(file_in_dir(), QStringList{});

    const esecuzione aiuto = prova::esegui_render({"--help"});
    QCOMPARE(aiuto.stato, 0);
    QVERIFY(aiuto.out.contains("--picture FILE"));
    QVERIFY(aiuto.out.contains("--version"));
}

// Progress goes to a terminal alone, once the render has run for longer than
// its threshold (a second; QUINTAVELO_AVANZAMENTO_MS sets it, so that no test
// has to wait for a long render): the share done and the time left on one
// line, rewritten in place and wiped when the pass ends.
void test_render_immagine::avanzamento_data() {
    QTest::addColumn<bool>("su_terminale");
    QTest::addColumn<QString>("soglia_ms");  // empty: the program's own second
    QTest::addColumn<bool>("mostrato");
    QTest::addColumn<QString>("lingua");  // LC_ALL
    QTest::newRow("terminal, shown from the start") << true << "0" << true << "C.UTF-8";
    QTest::newRow("terminal, shown from the start, in Italian") << true << "0" << true << "it_IT.UTF-8";
    QTest::newRow("terminal, a render shorter than a second") << true << "" << false << "C.UTF-8";
    QTest::newRow("pipe") << false << "0" << false << "C.UTF-8";
}

void test_render_immagine::avanzamento() {
    QFETCH(bool, su_terminale);
    QFETCH(QString, soglia_ms);
    QFETCH(bool, mostrato);
    QFETCH(QString, lingua);
    terminale tty;
    QVERIFY(tty.valido());
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove("QUINTAVELO_AVANZAMENTO_MS");
    if (!soglia_ms.isEmpty()) ambiente.insert("QUINTAVELO_AVANZAMENTO_MS", soglia_ms);
    ambiente.insert("LC_ALL", lingua);
    p.setProcessEnvironment(ambiente);
    if (su_terminale) p.setStandardErrorFile(tty.lato(), QIODevice::Append);
    // a small area: even the one-second threshold is far away
    p.start(QStringLiteral(QUINTAVELO_RENDER), {"--size", "64x48", "--threads", "1"});
    // drained while it runs, so that a full terminal never holds the renderer up
    QByteArray schermo;
    const QDeadlineTimer limite(120000);
    bool finito = false;
    while (!(finito = p.waitForFinished(100)) && !limite.hasExpired()) {
        QVERIFY(p.state() != QProcess::NotRunning);
        schermo += tty.leggi();
    }
    schermo += tty.leggi();
    QVERIFY2(finito, schermo.constData());  // on failure QProcess ends the renderer
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(p.readAllStandardError(), QByteArray());
    if (!mostrato) {
        QCOMPARE(schermo, QByteArray());
        return;
    }
    // "  2%  row 1 of 48  1 s left" lines (" 2%  RIGA 1 DI 48  ANCORA 1 S" in
    // Italian; a row of the picture each), each after a carriage return, then
    // one of spaces as long as the longest
    const QByteArrayList righe = schermo.split('\r');
    QVERIFY2(righe.size() >= 3 && righe.first().isEmpty() && righe.last().isEmpty(), schermo.constData());
    const QRegularExpression voce(lingua.startsWith("it") ? "^ *(\\d+)%  RIGA (\\d+) DI 48  ANCORA \\d+ S$"
                                                          : "^ *(\\d+)%  row (\\d+) of 48  \\d+ s left$");
    int ultima = 0;
    for (qsizetype i = 1; i + 2 < righe.size(); ++i) {
        const auto m = voce.match(QString::fromLatin1(righe[i]));
        QVERIFY2(m.hasMatch(), righe[i].constData());
        const int riga = m.captured(2).toInt();
        QVERIFY(riga > ultima && riga < 48);
        QCOMPARE(m.captured(1).toInt(), riga * 100 / 48);
        ultima = riga;
    }
    const QByteArray cancella = righe[righe.size() - 2];
    QVERIFY(!cancella.isEmpty() && cancella.trimmed().isEmpty());
    for (qsizetype i = 1; i + 2 < righe.size(); ++i) QVERIFY(righe[i].size() <= cancella.size());
}

QTEST_GUILESS_MAIN(test_render_immagine)
#include "test_render_immagine.moc"
