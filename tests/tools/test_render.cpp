// SPDX-License-Identifier: GPL-3.0-or-later
// quintavelo-render end to end: exit codes, which files it writes, and that
// its picture and counts are those of the engine on the off-screen surface.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include "engine/motore.h"
#include "comune/lettore_fifo.h"
#include "files/file_parametri.h"
#include "files/numeri.h"
#include "immagine/salvataggio.h"
#include "immagine/superficie_immagine.h"
#include "render_prova.h"

using namespace quintavelo;
using prova::conti_attesi;
using prova::contenuto;
using prova::esecuzione;

namespace {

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
    void caratteri_di_controllo_nei_messaggi_data();
    void caratteri_di_controllo_nei_messaggi();
    void file_parametri_illeggibile_data();
    void file_parametri_illeggibile();
    void vista_predefinita_salvata();
    void vista_caricata_come_nella_finestra_data();
    void vista_caricata_come_nella_finestra();
    void griglia_dei_conti();
    void conti_su_uscita_standard();
    void uscita_chiusa_lascia_tutto();
    void conti_in_una_fifo();
    void segnale_durante_la_scrittura_data();
    void segnale_durante_la_scrittura();
    void conti_in_un_nodo_di_dispositivo();
    void conti_su_un_terminale();
    void caricamento_di_una_fifo_rifiutato_subito();
    void nome_in_maiuscole_accettato();
    void valori_fuori_dai_controlli_conservati();
    void dimensione_oltre_la_memoria_rifiutata();
    void guasti_iniettati_lasciano_una_coppia_intera_data();
    void guasti_iniettati_lasciano_una_coppia_intera();
    void uccisioni_lasciano_una_coppia_intera_data();
    void uccisioni_lasciano_una_coppia_intera();
    void aiuto();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString in_dir(const QString& nome) const { return dir_->filePath(nome); }
    QStringList file_in_dir() const { return QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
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
    QTest::newRow("no iterations") << "--iterations 0 --counts %1/c.txt";
    QTest::newRow("iterations beyond what a count holds") << "--iterations 32767 --counts %1/c.txt";
    QTest::newRow("iterations not a number") << "--iterations=1e4 --counts %1/c.txt";
    QTest::newRow("save name ending in bmp") << "--save %1/vista.bmp --counts %1/c.txt";
    QTest::newRow("save name of two characters") << "--save %1/ab --counts %1/c.txt";
    QTest::newRow("save into a missing folder") << "--size 8x8 --save %1/manca/v.qvl";
    QTest::newRow("counts into a missing folder") << "--size 8x8 --counts %1/manca/c.txt";
    QTest::newRow("counts into a folder") << "--size 8x8 --counts %1";
    QTest::newRow("save and counts naming one file") << "--size 8x8 --save %1/x.qvl --counts %1/x.qvl";
    QTest::newRow("counts naming the save's picture") << "--size 8x8 --save %1/x.qvl --counts %1/x.bmp";
    QTest::newRow("counts naming the save's picture another way") << "--size 8x8 --save %1/x.qvl --counts %1/./x.bmp";
}

void test_render::uso_errato() {
    QFETCH(QString, argomenti);
    const esecuzione e = prova::esegui_render(argomenti.arg(dir_->path()).split(' '));
    QCOMPARE(e.stato, 1);
    QCOMPARE(e.err.count('\n'), 1);
    QVERIFY(e.err.endsWith('\n'));
    QCOMPARE(file_in_dir(), QStringList{});
}

// A name or an argument holding control characters is shown escaped: the
// message stays one line and no escape sequence reaches the terminal.
void test_render::caratteri_di_controllo_nei_messaggi_data() {
    QTest::addColumn<QByteArrayList>("argomenti");  // %1: the test's folder
    QTest::addColumn<QByteArray>("messaggio");
    QTest::newRow("a save into a missing folder with a newline")
        << QByteArrayList{"--size", "8x8", "--save", "%1/manca\nFILE SCRITTI/v.qvl"}
        << QByteArray("cannot write %1/manca\\nFILE SCRITTI/v.qvl: no such folder\n");
    QTest::newRow("counts into a missing folder with an escape sequence")
        << QByteArrayList{"--size", "8x8", "--counts", "%1/\x1b[2J\x1b[31m/c.txt"}
        << QByteArray("cannot write %1/\\x1b[2J\\x1b[31m/c.txt: no such folder\n");
    QTest::newRow("an unknown option with an escape sequence")
        << QByteArrayList{"--colore\x1b]0;titolo\x07"}
        << QByteArray("unknown option: --colore\\x1b]0;titolo\\x07 (--help for the usage)\n");
    QTest::newRow("a size with a carriage return")
        << QByteArrayList{"--size", "8x8\rDIMENSIONE VALIDA"}
        << QByteArray("invalid size: 8x8\\rDIMENSIONE VALIDA (expected WIDTHxHEIGHT)\n");
    QTest::newRow("a journey's frame range with an escape sequence")
        << QByteArrayList{"--size", "8x8", "--zoom-to", "%1/b.qvl", "--frames", "5", "--frame-range", "1\x1b[2J:2",
                          "--picture", "%1/f%03d.png"}
        << QByteArray("--frame-range 1\\x1b[2J:2: give FIRST:LAST, frames of 0 to 4 with FIRST not after LAST\n");
    QTest::newRow("a movie's frame rate with a carriage return")
        << QByteArrayList{"--size", "8x8", "--zoom-to", "%1/b.qvl", "--frames", "5", "--movie", "%1/f.mp4", "--fps", "2\r5"}
        << QByteArray("--fps 2\\r5: give frames a second from 1 to 1000 (30, 29.97 or 30000/1001)\n");
}

void test_render::caratteri_di_controllo_nei_messaggi() {
    QFETCH(QByteArrayList, argomenti);
    QFETCH(QByteArray, messaggio);
    const QByteArray cartella = QFile::encodeName(dir_->path());
    QStringList a;
    for (const QByteArray& x : argomenti) a << QString::fromUtf8(QByteArray(x).replace("%1", cartella));
    const esecuzione e = prova::esegui_render(a);
    QCOMPARE(e.stato, 1);
    QCOMPARE(e.err, QByteArray(messaggio).replace("%1", cartella));
    QCOMPARE(file_in_dir(), QStringList{});
}

void test_render::file_parametri_illeggibile_data() {
    QTest::addColumn<QByteArray>("testo");  // "<none>": no such file
    QTest::addColumn<QString>("problema");
    QTest::newRow("no such file") << QByteArray("<none>") << "no such file";
    QTest::newRow("fewer than 21 numbers") << QByteArray(" 1 2 3\r\n") << "fewer than 21 numbers";
    QTest::newRow("a word among the numbers") << testo_parametri(parametri_predefiniti()).replace("4.3", "x.3")
                                              << "item 17 (x.3) is not a number";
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
    QCOMPARE(QString::fromLocal8Bit(e.err), QString("cannot read %1: %2\n").arg(carica, problema));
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

// After a load the renderer draws and saves what the window draws and saves:
// the coordinates as read back from their fields, the same surface, picture
// and counts, and the parameters as the pass leaves them (the magnification
// floor written back, as the window's save then writes it).
void test_render::vista_caricata_come_nella_finestra_data() {
    QTest::addColumn<double>("ingr");
    QTest::newRow("magnification 250") << 250.0;
    QTest::newRow("magnification 0.05, which the pass raises to 0.1") << 0.05;
    QTest::newRow("magnification -0.05, which the pass raises to 0.1") << -0.05;
}

void test_render::vista_caricata_come_nella_finestra() {
    QFETCH(double, ingr);
    insieme_parametri caricata = vista_caricata();
    caricata.ingr = ingr;
    const QString carica = in_dir("caricata.qvl");
    QVERIFY(scrivi_parametri(carica, caricata));
    const esecuzione e = prova::esegui_render({"--size", "64x48", "--threads", "3", "--load", carica, "--save", in_dir("copia.qvl"),
                                 "--counts", in_dir("conti.txt")});
    QCOMPARE(e.stato, 0);

    superficie_immagine sup(64, 48);
    motore m(sup);
    m.inizializza();
    QVERIFY(leggi_parametri(carica, m.parametri));
    for (double* v : {&m.parametri.ingr, &m.parametri.centrox, &m.parametri.centroy, &m.parametri.zreal, &m.parametri.zimm})
        *v = val_testo(num_testo(*v));
    m.disegno();
    QCOMPARE(contenuto(in_dir("copia.qvl")), testo_parametri(m.parametri));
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

void test_render::conti_su_uscita_standard() {
    const esecuzione e = prova::esegui_render({"--size", "9x5", "--counts", "-", "--save", in_dir("v.qvl")});
    QCOMPARE(e.stato, 0);
    superficie_immagine sup(9, 5);
    motore m(sup);
    m.inizializza();
    m.disegno();
    QCOMPARE(e.out, conti_attesi(m));
    QCOMPARE(file_in_dir(), (QStringList{"v.bmp", "v.qvl"}));
}

// A pipe whose reader stops early (head): the counts cannot all be written,
// so the run writes no file (the temporaries taken back first) and then
// ends by SIGPIPE without a word, as the standard tools do.
void test_render::uscita_chiusa_lascia_tutto() {
    QTemporaryDir altrove;
    QVERIFY(altrove.isValid());
    QProcess p;
    // 400 x 300 counts are far more than a pipe holds
    p.start("bash", {"-c", QString("'%1' --size 400x300 --counts - --save '%2' | head -c 20 > '%3'; echo ${PIPESTATUS[0]}")
                               .arg(QUINTAVELO_RENDER, in_dir("v.qvl"), altrove.filePath("testa"))});
    QVERIFY(p.waitForFinished(60000));
    // ended by SIGPIPE, as the standard tools are, without a word
    QCOMPARE(p.readAllStandardOutput(), "141\n");
    QCOMPARE(p.readAllStandardError(), QByteArray());
    QCOMPARE(contenuto(altrove.filePath("testa")), "-200 200 -150 150\n1 ");
    QCOMPARE(file_in_dir(), QStringList{});
}

// A FIFO takes the counts in place, as a shell's consumer reads them, and
// stays a FIFO.
void test_render::conti_in_una_fifo() {
    const QByteArray tubo = QFile::encodeName(in_dir("tubo"));
    QCOMPARE(::mkfifo(tubo.constData(), 0600), 0);
    prova::lettore_fifo lettore(tubo);
    const esecuzione e = prova::esegui_render({"--size", "64x48", "--counts", in_dir("tubo"), "--save", in_dir("v.qvl")});
    const QByteArray letto = lettore.finisci();
    QCOMPARE(e.stato, 0);
    QVERIFY(letto.startsWith("-32 32 -24 24\n"));
    QCOMPARE(letto.count('\n'), 1 + 49);
    struct stat st;
    QCOMPARE(::lstat(tubo.constData(), &st), 0);
    QVERIFY(S_ISFIFO(st.st_mode));
    QCOMPARE(file_in_dir(), (QStringList{"tubo", "v.bmp", "v.qvl"}));
}

// Ctrl-C (or a kill) while the renderer waits for a FIFO's reader, its new
// files written beside the old pair: it ends by that signal, as asked, but
// only after removing them, and the old pair stands.
void test_render::segnale_durante_la_scrittura_data() {
    QTest::addColumn<int>("segnale");
    QTest::newRow("Ctrl-C") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("the terminal hangs up") << int(SIGHUP);
}

void test_render::segnale_durante_la_scrittura() {
    QFETCH(int, segnale);
    for (const auto& [nome, dati] : {std::pair{"v.qvl", "old parameters"}, std::pair{"v.bmp", "old picture"}}) {
        QFile f(in_dir(nome));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }
    QCOMPARE(::mkfifo(QFile::encodeName(in_dir("tubo")).constData(), 0600), 0);
    const QStringList prima = file_in_dir();
    QProcess p;
    p.start(QStringLiteral(QUINTAVELO_RENDER), {"--size", "16x16", "--save", in_dir("v.qvl"), "--counts", in_dir("tubo")});
    QVERIFY(p.waitForStarted());
    // the two new files are written and held, unnamed, while it waits for a
    // reader. Only the holding descriptors (O_PATH) are counted: while a file
    // is written it has a second one, so a count of every descriptor passes
    // through 2 and drops again before the wait.
    const auto scritti = [&] {
        int n = 0;
        const QString fd = QString("/proc/%1/fd").arg(p.processId());
        for (const QString& v : QDir(fd).entryList(QDir::Files | QDir::System)) {
            if (!QFile::symLinkTarget(fd + '/' + v).startsWith(dir_->path() + "/#")) continue;
            QFile info(QString("/proc/%1/fdinfo/%2").arg(p.processId()).arg(v));
            if (!info.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& riga : info.readAll().split('\n'))
                if (riga.startsWith("flags:")) n += (riga.mid(6).trimmed().toUInt(nullptr, 8) & O_PATH) != 0;
        }
        return n;
    };
    QTRY_COMPARE_WITH_TIMEOUT(scritti(), 2, 20000);
    QCOMPARE(::kill(pid_t(p.processId()), segnale), 0);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QCOMPARE(file_in_dir(), prima);
    QCOMPARE(contenuto(in_dir("v.qvl")), "old parameters");
    QCOMPARE(contenuto(in_dir("v.bmp")), "old picture");
}

void test_render::conti_in_un_nodo_di_dispositivo() {
    // a scratch null device in the test's folder, never the system's own
    const QByteArray nodo = QFile::encodeName(in_dir("nulla"));
    if (::mknod(nodo.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) QSKIP("device nodes cannot be made here");
    const esecuzione e = prova::esegui_render({"--size", "8x8", "--counts", in_dir("nulla")});
    QCOMPARE(e.stato, 0);
    QCOMPARE(e.err, QByteArray());
    struct stat st;
    QCOMPARE(::lstat(nodo.constData(), &st), 0);
    QVERIFY(S_ISCHR(st.st_mode));
    QCOMPARE(st.st_rdev, makedev(1, 3));
    QCOMPARE(file_in_dir(), QStringList{"nulla"});
}

// A terminal of the test's own as the renderer's standard output: the counts
// appear on it, written in place, whether named "-" or by the process's own
// descriptor link.
void test_render::conti_su_un_terminale() {
    const int padrone = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (padrone < 0 || ::grantpt(padrone) != 0 || ::unlockpt(padrone) != 0) QSKIP("no pseudo-terminal here");
    const int schiavo = ::open(::ptsname(padrone), O_RDWR | O_NOCTTY);
    QVERIFY(schiavo >= 0);
    struct termios modo;
    QCOMPARE(::tcgetattr(schiavo, &modo), 0);
    modo.c_oflag &= ~tcflag_t(OPOST);  // the bytes as written, no CR added
    QCOMPARE(::tcsetattr(schiavo, TCSANOW, &modo), 0);
    ::fcntl(padrone, F_SETFL, O_NONBLOCK);
    superficie_immagine sup(9, 5);
    motore m(sup);
    m.inizializza();
    m.disegno();
    for (const char* nome : {"-", "/proc/self/fd/1"}) {
        QProcess p;
        p.setChildProcessModifier([schiavo] { ::dup2(schiavo, STDOUT_FILENO); });
        p.start(QStringLiteral(QUINTAVELO_RENDER), {"--size", "9x5", "--counts", nome});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        // the terminal hands the bytes on by itself: wait for them, up to a bound
        const QByteArray atteso = conti_attesi(m);
        QByteArray letto;
        char buf[4096];
        for (pollfd pf{padrone, POLLIN, 0}; letto.size() < atteso.size() && ::poll(&pf, 1, 10000) > 0;)
            if (const ssize_t n = ::read(padrone, buf, sizeof buf); n > 0) letto.append(buf, n);
        QCOMPARE(letto, atteso);
    }
    ::close(schiavo);
    ::close(padrone);
    QCOMPARE(file_in_dir(), QStringList{});
}

// Nobody writes to the FIFO: the load must not wait for a writer.
void test_render::caricamento_di_una_fifo_rifiutato_subito() {
    QCOMPARE(::mkfifo(QFile::encodeName(in_dir("tubo.qvl")).constData(), 0600), 0);
    const esecuzione e = prova::esegui_render({"--size", "8x8", "--load", in_dir("tubo.qvl"), "--save", in_dir("v.qvl")}, 20000);
    QCOMPARE(e.stato, 2);
    QCOMPARE(QString::fromLocal8Bit(e.err), QString("cannot read %1: not a regular file\n").arg(in_dir("tubo.qvl")));
    QCOMPARE(file_in_dir(), QStringList{"tubo.qvl"});
}

// On a system where names keep their case, X.BMP's picture X.bmp is a file
// of its own.
void test_render::nome_in_maiuscole_accettato() {
    const esecuzione e = prova::esegui_render({"--size", "8x8", "--save", in_dir("X.BMP")});
    QCOMPARE(e.stato, 0);
    QCOMPARE(contenuto(in_dir("X.BMP")), testo_parametri(parametri_predefiniti()));
    QCOMPARE(QImage(in_dir("X.bmp")).size(), QSize(8, 8));
    QCOMPARE(file_in_dir(), (QStringList{"X.BMP", "X.bmp"}));
}

// Values beyond what the window's controls give come in, colour the
// picture as the engine colours them, and go out again unchanged.
void test_render::valori_fuori_dai_controlli_conservati() {
    const QByteArray testo = " 250 -.743643887037151 .13182590420533 \r\n 0 0 4 \r\n 300 -20 999 \r\n"
                             " -1 256 32767 \r\n -32768 0 0 \r\n 3 4.3 5.3 \r\n 9 300 -5 \r\n";
    {
        QFile f(in_dir("fuori.qvl"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    const esecuzione e = prova::esegui_render({"--size", "40x30", "--load", in_dir("fuori.qvl"), "--save", in_dir("copia.qvl")});
    QCOMPARE(e.stato, 0);
    insieme_parametri p = parametri_predefiniti();
    QVERIFY(leggi_parametri(in_dir("fuori.qvl"), p));
    QCOMPARE(p.rp, 300);
    QCOMPARE(p.vp, -20);
    QCOMPARE(p.perm, 9);
    QCOMPARE(p.sat, 300);
    QCOMPARE(p.lum, -5);
    QCOMPARE(contenuto(in_dir("copia.qvl")), testo_parametri(p));

    superficie_immagine sup(40, 30);
    motore m(sup);
    m.inizializza();
    m.parametri = p;
    m.disegno();
    QCOMPARE(contenuto(in_dir("copia.bmp")), bmp_immagine(sup.immagine()));
}

void test_render::dimensione_oltre_la_memoria_rifiutata() {
    const double fisica = double(sysconf(_SC_PHYS_PAGES)) * double(sysconf(_SC_PAGESIZE));
    // Qt's writers take the whole picture at 4 bytes a pixel, and give the
    // whole file back; PNG, BMP and the counts pass through in bands
    if (8.0 * 65534 * 65534 <= fisica) QSKIP("this machine holds even the largest picture");
    const esecuzione e = prova::esegui_render({"--size", "65534x65534", "--picture", in_dir("c.jpg")}, 20000);
    QCOMPARE(e.stato, 1);
    const QString err = QString::fromLocal8Bit(e.err);
    QVERIFY2(err.startsWith("not enough memory: 65534x65534 needs "), qPrintable(err));
    QVERIFY2(err.endsWith(QString(" MB, the machine has %1 MB\n").arg(std::floor(fisica / 1048576), 0, 'f', 0)), qPrintable(err));
    QCOMPARE(file_in_dir(), QStringList{});
}

// The real program under strace, one system call of the save failing at a
// time: every run ends with exit 0 and the new pair, or a non-zero exit,
// one message and the old pair byte for byte.
void test_render::guasti_iniettati_lasciano_una_coppia_intera_data() {
    QTest::addColumn<QString>("chiamata");
    QTest::addColumn<QString>("errore");
    QTest::newRow("write fails, disk full") << "write" << "ENOSPC";
    QTest::newRow("fdatasync fails") << "fdatasync" << "EIO";
    QTest::newRow("fsync of the folder fails") << "fsync" << "EIO";
    QTest::newRow("renameat2 fails") << "renameat2" << "EIO";
    QTest::newRow("unlinkat fails") << "unlinkat" << "EIO";
    QTest::newRow("linkat fails") << "linkat" << "EIO";
    QTest::newRow("fchmod fails") << "fchmod" << "EPERM";
}

void test_render::guasti_iniettati_lasciano_una_coppia_intera() {
    QFETCH(QString, chiamata);
    QFETCH(QString, errore);
#ifdef __SANITIZE_ADDRESS__
    // the sanitizers' runtime makes calls of its own and cannot run traced;
    // test_scrittura's seam covers the same fault points in this build
    QSKIP("not under the sanitizers");
#endif
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty()) QSKIP("strace is not installed");
    const QString qvl = in_dir("v.qvl"), bmp = in_dir("v.bmp"), conti = in_dir("c.txt");
    const auto prepara = [&] {
        for (const auto& [nome, dati] : {std::pair{qvl, QByteArray("old parameters")}, std::pair{bmp, QByteArray("old picture")},
                                         std::pair{conti, QByteArray("old counts")}}) {
            QFile f(nome);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(dati);
        }
    };
    QTemporaryDir traccia;  // strace's own output, away from the files under test
    QVERIFY(traccia.isValid());
    const QString file_traccia = traccia.filePath("strace.txt");
    int fallite = 0;
    for (int n = 1;; ++n) {
        prepara();
        QProcess p;
        p.start(strace, {"-f", "-o", file_traccia, "-e", "trace=" + chiamata,
                         "-e", QString("inject=%1:error=%2:when=%3").arg(chiamata, errore).arg(n),
                         QStringLiteral(QUINTAVELO_RENDER), "--size", "9x7", "--save", qvl, "--counts", conti});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        if (p.exitCode() != 0 && !QFile::exists(file_traccia)) QSKIP("strace cannot trace here");
        const bool iniettato = contenuto(file_traccia).contains("INJECTED");
        const QString riga = QString("%1 #%2: %3").arg(chiamata).arg(n).arg(QString::fromLocal8Bit(err));
        QStringList voci = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        if (p.exitCode() == 0) {
            QVERIFY2(contenuto(qvl) == testo_parametri(parametri_predefiniti()), qPrintable(riga));
            QCOMPARE(QImage(bmp).size(), QSize(9, 7));
            QVERIFY2(contenuto(conti).startsWith("-4 4 -4 4\n"), qPrintable(riga));
            if (!err.isEmpty()) {
                // past the point of no return: only an old spare copy can be
                // left over, and the warning names it
                QVERIFY2(chiamata == "unlinkat" && err.startsWith("files written, but the spare copy "),
                         qPrintable(riga));
                QCOMPARE(voci.size(), 4);
                voci.removeIf([](const QString& v) { return !v.startsWith('.'); });
                QVERIFY2(err.contains(in_dir(voci.first()).toLocal8Bit()), qPrintable(riga));
                QVERIFY(QByteArrayList({"old parameters", "old picture", "old counts"}).contains(contenuto(in_dir(voci.first()))));
                QVERIFY(QFile::remove(in_dir(voci.first())));
                continue;
            }
            QVERIFY2(voci == (QStringList{"c.txt", "v.bmp", "v.qvl"}), qPrintable(riga + voci.join(' ')));
            // strace counts every call of the process: once no call was made
            // to fail, the save's calls are all done
            if (!iniettato || n > 400) break;
        } else {
            ++fallite;
            QVERIFY2(err.startsWith("cannot write ") && err.count('\n') == 1, qPrintable(riga));
            QVERIFY2(voci == (QStringList{"c.txt", "v.bmp", "v.qvl"}), qPrintable(riga + voci.join(' ')));
            QVERIFY2(contenuto(qvl) == "old parameters", qPrintable(riga));
            QVERIFY2(contenuto(bmp) == "old picture", qPrintable(riga));
            QVERIFY2(contenuto(conti) == "old counts", qPrintable(riga));
        }
    }
    QVERIFY2(fallite > 0, "no injected failure reached the save");
}

// The real program killed (SIGKILL, through strace) at each system call of
// its write, one run a call: every run leaves each name with a whole file,
// old or new, and the next save leaves no temporary file behind.
void test_render::uccisioni_lasciano_una_coppia_intera_data() {
    QTest::addColumn<QStringList>("sempre");  // strace's options for what the file system lacks
    QTest::newRow("with atomic exchange") << QStringList();
    QTest::newRow("without atomic exchange") << QStringList{"-e", "inject=renameat2:error=EINVAL"};
}

void test_render::uccisioni_lasciano_una_coppia_intera() {
    QFETCH(QStringList, sempre);
#ifdef __SANITIZE_ADDRESS__
    QSKIP("not under the sanitizers");  // as above
#endif
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty()) QSKIP("strace is not installed");
    const QString qvl = in_dir("v.qvl"), bmp = in_dir("v.bmp"), conti = in_dir("c.txt");
    const QStringList argomenti{QStringLiteral(QUINTAVELO_RENDER), "--size", "9x7", "--save", qvl, "--counts", conti};
    const QList<std::pair<QString, QByteArray>> vecchi{{qvl, "old parameters"}, {bmp, "old picture"}, {conti, "old counts"}};
    const auto prepara = [&] {
        for (const auto& [nome, dati] : vecchi) {
            QFile f(nome);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(dati);
        }
    };
    QTemporaryDir traccia;
    QVERIFY(traccia.isValid());
    const QString file_traccia = traccia.filePath("strace.txt");
    // the calls that may touch the files: the write path's own
    const QStringList colpite{"openat", "newfstatat", "readlinkat", "fstat", "faccessat2", "getdents64", "write",
                              "pwrite64", "fchown", "fchmod", "fdatasync", "close", "linkat", "renameat2",
                              "renameat", "fsync", "unlinkat"};
    // one clean run, traced: from the first call on the folder, which call is which
    prepara();
    {
        QProcess p;
        p.start(strace, QStringList{"-f", "-o", file_traccia, "-e", "trace=" + colpite.join(',')} + sempre + argomenti);
        QVERIFY(p.waitForFinished(60000));
        if (p.exitCode() != 0 && !QFile::exists(file_traccia)) QSKIP("strace cannot trace here");
        QCOMPARE(p.exitCode(), 0);
    }
    const QByteArray nuovo_qvl = contenuto(qvl), nuovo_bmp = contenuto(bmp), nuovi_conti = contenuto(conti);
    QList<std::pair<QString, int>> passi;  // each call of the save: its name and its number among its kind
    {
        QMap<QString, int> contate;
        bool iniziato = false;
        for (const QByteArray& riga : contenuto(file_traccia).split('\n')) {
            const qsizetype spazio = riga.indexOf(' '), aperta = riga.indexOf('(');
            if (spazio < 0 || aperta < spazio) continue;
            const QString chiamata = QString::fromLatin1(riga.mid(spazio + 1, aperta - spazio - 1).trimmed());
            if (!colpite.contains(chiamata)) continue;
            const int n = ++contate[chiamata];
            iniziato = iniziato || riga.contains(dir_->path().toLocal8Bit());
            if (iniziato && !(chiamata == "renameat2" && !sempre.isEmpty())) passi += {chiamata, n};
        }
    }
    QVERIFY2(passi.size() > 20, "the save's calls were not found in the trace");
    int uccisi = 0;
    for (const auto& [chiamata, n] : passi) {
        prepara();
        QProcess p;
        p.start(strace, QStringList{"-f", "-o", file_traccia, "-e", "trace=" + chiamata, "-e",
                                    QString("inject=%1:signal=KILL:when=%2").arg(chiamata).arg(n)} + sempre + argomenti);
        QVERIFY(p.waitForFinished(60000));
        const QString riga = QString("%1 #%2").arg(chiamata).arg(n);
        const bool ucciso = contenuto(file_traccia).contains("killed by SIGKILL");
        uccisi += ucciso;
        // each name holds a whole file, old or new
        for (const auto& [nome, vecchio] : vecchi) {
            const QByteArray ora = contenuto(nome);
            const QByteArray nuovo = nome == qvl ? nuovo_qvl : nome == bmp ? nuovo_bmp : nuovi_conti;
            QVERIFY2(ora == vecchio || ora == nuovo, qPrintable(riga + ": " + nome));
        }
        // and the next save removes whatever the killed one left
        QCOMPARE(prova::esegui_render(argomenti.mid(1)).stato, 0);
        const QStringList voci = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QVERIFY2(voci == (QStringList{"c.txt", "v.bmp", "v.qvl"}), qPrintable(riga + ": " + voci.join(' ')));
    }
    qDebug() << passi.size() << "calls," << uccisi << "killed";
    QVERIFY2(uccisi * 10 >= passi.size() * 9, "the kills did not reach the save");
}

void test_render::aiuto() {
    const esecuzione e = prova::esegui_render({"--help"});
    QCOMPARE(e.stato, 0);
    QVERIFY(e.out.startsWith("usage: quintavelo-render [--size WxH] [--longest-side N] [--load FILE]\n"));
    QCOMPARE(file_in_dir(), QStringList{});
}

QTEST_GUILESS_MAIN(test_render)
#include "test_render.moc"
