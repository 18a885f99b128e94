// SPDX-License-Identifier: GPL-3.0-or-later
// The write path: every system call made to fail in turn ends with the new
// pair or the old pair and nothing else; full disks, special files, links,
// permission bits, two names for one file, names that are not UTF-8.

#include <QLocale>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <memory>
#include <thread>
#include <vector>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "comune/lettore_fifo.h"
#include "files/file_parametri.h"
#include "files/lingua.h"
#include "immagine/salvataggio.h"
#include "files/scrittura.h"

using namespace quintavelo;

namespace {

QByteArray contenuto(const QByteArray& percorso) {
    const int fd = ::open(percorso.constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return "<missing>";
    QByteArray t;
    char buf[65536];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) t.append(buf, n);
    ::close(fd);
    return t;
}

void scrivi(const QByteArray& percorso, const QByteArray& dati, mode_t modo = 0644) {
    const int fd = ::open(percorso.constData(), O_WRONLY | O_CREAT | O_TRUNC, modo);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, dati.constData(), dati.size()), dati.size());
    QCOMPARE(::fchmod(fd, modo), 0);
    QCOMPARE(::close(fd), 0);
}

mode_t modo_di(const QByteArray& percorso) {
    struct stat st;
    return ::lstat(percorso.constData(), &st) == 0 ? st.st_mode : 0;
}

// Names in a folder, hidden ones too, as bytes.
QList<QByteArray> voci(const QByteArray& cartella) {
    QList<QByteArray> v;
    for (const QString& n : QDir(QFile::decodeName(cartella)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        v += QFile::encodeName(n);
    std::sort(v.begin(), v.end());
    return v;
}

QByteArray cartella_di(const QByteArray& p) { return p.left(p.lastIndexOf('/')); }

QImage immagine(int w, int h, QRgb colore) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colore);
    return img;
}

insieme_parametri insieme_nuovo() {
    insieme_parametri p = parametri_predefiniti();
    p.centrox = 0.25;
    p.sat = 300;
    return p;
}

// Fails the k-th system call of the write path (from 1) with one errno;
// every call named in sempre fails with sempre_errore each time (a feature
// the file system does not have).
struct guasto_numerato {
    int k = 0, errore = EIO;
    QByteArrayList sempre;
    int sempre_errore = EOPNOTSUPP;
    int contate = 0;
    QByteArray scattato;  // the call that was made to fail

    int operator()(const char* chiamata) {
        if (sempre.contains(chiamata)) return sempre_errore;
        if (++contate != k) return 0;
        scattato = chiamata;
        return errore;
    }
};

struct seam_attivo {
    explicit seam_attivo(std::shared_ptr<guasto_numerato> g) {
        imposta_guasti([g](const char* c, const QByteArray&) { return (*g)(c); });
    }
    ~seam_attivo() { imposta_guasti({}); }
};

// What stands in a folder before a save, as one set-up function of the
// table below plants it, and what the save writes.
struct scena {
    QByteArray c;                    // the folder
    QByteArray qvl, bmp;             // the pair's names
    QByteArray dove_qvl;             // where the parameter file's bytes live
    bool vecchio_qvl = false, vecchio_bmp = false;
    QByteArray nodo;                 // a device written in place beside the pair
    const char* salta = nullptr;     // why it cannot be set up here
};
const QByteArray vecchio_qvl = "old parameters", vecchio_bmp = "old picture";
using preparazione = void (*)(scena&);

void coppia(scena& s) {
    scrivi(s.qvl, vecchio_qvl, 0640);
    scrivi(s.bmp, vecchio_bmp, 0604);
    s.vecchio_qvl = s.vecchio_bmp = true;
}
void niente(scena&) {}
void solo_qvl(scena& s) {
    scrivi(s.qvl, vecchio_qvl, 0640);
    s.vecchio_qvl = true;
}
// the parameter file's name is a link into another folder
void collegamento(scena& s) {
    QVERIFY(QDir(QFile::decodeName(s.c)).mkdir("altrove"));
    s.dove_qvl = s.c + "/altrove/vero.qvl";
    scrivi(s.dove_qvl, vecchio_qvl, 0640);
    QCOMPARE(::symlink("altrove/vero.qvl", s.qvl.constData()), 0);
    scrivi(s.bmp, vecchio_bmp, 0604);
    s.vecchio_qvl = s.vecchio_bmp = true;
}
// the renderer's set: the pair and a device written in place before the pair is committed
void coppia_e_nodo(scena& s) {
    coppia(s);
    s.nodo = s.c + "/nulla";
    if (::mknod(s.nodo.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) s.salta = "device nodes cannot be made here";
}

// Runs f in a child process as another user (uid, gid, no other groups):
// its exit status, or -1 when the child could not become that user (only
// root can) or did not end by itself.
int da_utente(uid_t uid, gid_t gid, const std::function<int()>& f) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) ::_exit(99);
        ::_exit(f());
    }
    int stato = 0;
    if (pid < 0 || ::waitpid(pid, &stato, 0) != pid) return -1;
    return WIFEXITED(stato) && WEXITSTATUS(stato) != 99 ? WEXITSTATUS(stato) : -1;
}

// Runs f in a child process: how it ended (its wait status).
int in_un_figlio(const std::function<void()>& f) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        f();
        ::_exit(0);
    }
    int stato = 0;
    if (pid < 0 || ::waitpid(pid, &stato, 0) != pid) return -1;
    return stato;
}

constexpr uid_t altro = 12345, terzo = 12346;  // users nobody is

}  // namespace

Q_DECLARE_METATYPE(preparazione)

namespace {
}  // namespace

class test_scrittura : public QObject {
    Q_OBJECT
private slots:
    // the messages in the window's Italian, as the window shows them
    void initTestCase() {
        QVERIFY(installa_traduzioni(*QCoreApplication::instance(), QLocale(QLocale::Italian),
                                    QStringLiteral(QUINTAVELO_TRADUZIONI)));
    }
    void init();
    void cleanup() { imposta_guasti({}); }
    void ogni_guasto_lascia_una_coppia_intera_data();
    void ogni_guasto_lascia_una_coppia_intera();
    void disco_pieno_data();
    void disco_pieno();
    void destinazioni_speciali_rifiutate_dal_salvataggio_data();
    void destinazioni_speciali_rifiutate_dal_salvataggio();
    void fifo_scritta_sul_posto();
    void nodo_di_dispositivo_scritto_sul_posto();
    void collegamento_simbolico_resta_un_collegamento();
    void permessi_conservati();
    void nome_collegato_alla_propria_immagine();
    void stesso_file_rifiutato_data();
    void stesso_file_rifiutato();
    void nome_non_utf8_salvato_e_ricaricato();
    void contenuto_prodotto_durante_la_scrittura_data();
    void contenuto_prodotto_durante_la_scrittura();
    void caricamento_di_file_speciali_rifiutato_subito_data();
    void caricamento_di_file_speciali_rifiutato_subito();
    void ordine_delle_chiamate_data();
    void ordine_delle_chiamate();
    void ucciso_a_ogni_chiamata_data();
    void ucciso_a_ogni_chiamata();
    void segnale_su_un_altro_thread_data();
    void segnale_su_un_altro_thread();
    void bit_set_id_di_un_altro_data();
    void bit_set_id_di_un_altro();
    void collegamenti_piantati_data();
    void collegamenti_piantati();
    void cartella_senza_lettura();
    void percorso_di_4095_byte_data();
    void percorso_di_4095_byte();
    void caratteri_di_controllo_nei_messaggi_data();
    void caratteri_di_controllo_nei_messaggi();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QByteArray in_dir(const char* nome) const { return QFile::encodeName(dir_->path()) + '/' + nome; }
    QByteArray cartella() const { return QFile::encodeName(dir_->path()); }
};

void test_scrittura::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// One save, with the k-th system call failing, for k = 1, 2, ... until a save
// runs with no call failed. Every run ends with the new pair and success, or
// the old pair byte for byte, an honest message and no stray file.
void test_scrittura::ogni_guasto_lascia_una_coppia_intera_data() {
    QTest::addColumn<preparazione>("prima");
    QTest::addColumn<int>("errore");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QByteArrayList>("sempre");  // calls the file system does not have
    const QByteArrayList tutto;
    const QByteArrayList senza_scambio{"renameat2(RENAME_EXCHANGE)"};
    const QByteArrayList senza_anonimi{"openat(O_TMPFILE)"};
    QTest::newRow("over an old pair, an I/O error") << &coppia << EIO << "ERRORE DI SCRITTURA" << tutto;
    QTest::newRow("over an old pair, a full disk") << &coppia << ENOSPC << "SPAZIO ESAURITO" << tutto;
    QTest::newRow("over an old pair, access denied") << &coppia << EACCES << "ACCESSO NEGATO" << tutto;
    QTest::newRow("a new pair, an I/O error") << &niente << EIO << "ERRORE DI SCRITTURA" << tutto;
    QTest::newRow("beside an old parameter file alone") << &solo_qvl << EIO << "ERRORE DI SCRITTURA" << tutto;
    QTest::newRow("through a symbolic link") << &collegamento << EIO << "ERRORE DI SCRITTURA" << tutto;
    QTest::newRow("a file system without atomic exchange") << &coppia << EIO << "ERRORE DI SCRITTURA" << senza_scambio;
    QTest::newRow("a file system without unnamed files") << &coppia << EIO << "ERRORE DI SCRITTURA" << senza_anonimi;
    QTest::newRow("a new pair without unnamed files") << &niente << EIO << "ERRORE DI SCRITTURA" << senza_anonimi;
    QTest::newRow("without either, through a link")
        << &collegamento << EIO << "ERRORE DI SCRITTURA" << senza_scambio + senza_anonimi;
    // exFAT: the old files copied aside instead of linked
    QTest::newRow("without exchange, unnamed files or hard links")
        << &coppia << EIO << "ERRORE DI SCRITTURA" << senza_scambio + senza_anonimi + QByteArrayList{"linkat"};
    QTest::newRow("beside a device written in place") << &coppia_e_nodo << EIO << "ERRORE DI SCRITTURA" << tutto;
}

void test_scrittura::ogni_guasto_lascia_una_coppia_intera() {
    QFETCH(preparazione, prima);
    QFETCH(int, errore);
    QFETCH(QString, motivo);
    QFETCH(QByteArrayList, sempre);
    const insieme_parametri p = insieme_nuovo();
    const QImage img = immagine(7, 5, qRgb(1, 2, 3));
    const QByteArray nuovo_qvl = testo_parametri(p), nuovo_bmp = bmp_immagine(img);

    int fallimenti = 0, successi = 0;
    QStringList chiamate;
    for (int k = 1;; ++k) {
        QTemporaryDir d;
        QVERIFY(d.isValid());
        scena s;
        s.c = QFile::encodeName(d.path());
        s.qvl = s.dove_qvl = s.c + "/vista.qvl";
        s.bmp = s.c + "/vista.bmp";
        prima(s);
        if (QTest::currentTestFailed()) return;
        if (s.salta) QSKIP(s.salta);
        const QByteArray& c = s.c;
        const QList<QByteArray> voci_prima = voci(c);
        const QList<QByteArray> voci_altrove = voci(c + "/altrove");

        auto g = std::make_shared<guasto_numerato>();
        g->k = k;
        g->errore = errore;
        g->sempre = sempre;
        esito e;
        {
            seam_attivo seam(g);
            if (!s.nodo.isEmpty()) {
                std::vector<uscita_file> file;
                QVERIFY(file_vista(percorso_file::da_byte(s.qvl), p, img, file));
                file.push_back({percorso_file::da_byte(s.nodo), "counts"});
                e = scrivi_insieme(file, {.speciali_in_posto = true});
            } else {
                e = salva_vista(percorso_file::da_byte(s.qvl), p, img);
            }
        }
        const QString riga = QString("k %1 (%2)").arg(k).arg(QString(g->scattato));
        if (s.dove_qvl != s.qvl) QVERIFY2(S_ISLNK(modo_di(s.qvl)), qPrintable(riga));
        if (!s.nodo.isEmpty()) QVERIFY2(S_ISCHR(modo_di(s.nodo)), qPrintable(riga));
        const bool riserva_rimasta = e.avviso.contains("COPIA DI RISERVA");
        if (!riserva_rimasta) QVERIFY2(voci(c + "/altrove") == voci_altrove, qPrintable(riga));
        if (e) {
            ++successi;
            QVERIFY2(contenuto(s.dove_qvl) == nuovo_qvl, qPrintable(riga));
            QVERIFY2(contenuto(s.bmp) == nuovo_bmp, qPrintable(riga));
            QList<QByteArray> attese = voci_prima;
            if (!attese.contains("vista.qvl")) attese += "vista.qvl";
            if (!attese.contains("vista.bmp")) attese += "vista.bmp";
            std::sort(attese.begin(), attese.end());
            if (!e.avviso.isEmpty()) chiamate += riga + " warned";
            if (!riserva_rimasta) {
                QVERIFY2(voci(c) == attese, qPrintable(riga));
            } else {
                // the one step after which nothing can be put back: the last
                // spare copy could not go, and the message names it
                QVERIFY2(g->scattato == "unlinkat", qPrintable(riga + " " + e.avviso));
                QVERIFY(e.avviso.startsWith("FILE SCRITTI, MA IMPOSSIBILE RIMUOVERE LA COPIA DI RISERVA "));
                // the spare copy lies beside the file it kept
                const QByteArray dove = cartella_di(s.dove_qvl);
                QList<QByteArray> resto = voci(dove);
                for (const QByteArray& n : dove == c ? attese : voci_altrove) resto.removeOne(n);
                QCOMPARE(resto.size(), 1);
                QVERIFY(e.avviso.contains(QFile::decodeName(dove + '/' + resto.first())));
                QCOMPARE(contenuto(dove + '/' + resto.first()), vecchio_qvl);
            }
            if (e.avviso.contains("SINCRONIZZARE")) {
                // a folder that cannot be opened for its sync: the save stands
                QVERIFY2(g->scattato == "openat" && (errore == EACCES || errore == EPERM), qPrintable(riga + " " + e.avviso));
                QVERIFY(e.avviso.startsWith("FILE SCRITTI, MA IMPOSSIBILE SINCRONIZZARE LA CARTELLA "));
            }
            if (s.vecchio_qvl) QCOMPARE(modo_di(s.dove_qvl) & 07777, mode_t(0640));
            if (s.vecchio_bmp) QCOMPARE(modo_di(s.bmp) & 07777, mode_t(0604));
            if (g->scattato.isEmpty()) break;  // no call failed: the fault points are all done
            if (e.avviso.isEmpty()) chiamate += riga + " ignored";
        } else {
            ++fallimenti;
            chiamate += riga;
            QVERIFY2(e.errore.endsWith(": " + motivo), qPrintable(riga + " " + e.errore));
            QVERIFY2(voci(c) == voci_prima, qPrintable(riga));
            QVERIFY2(contenuto(s.dove_qvl) == (s.vecchio_qvl ? vecchio_qvl : QByteArray("<missing>")), qPrintable(riga));
            QVERIFY2(contenuto(s.bmp) == (s.vecchio_bmp ? vecchio_bmp : QByteArray("<missing>")), qPrintable(riga));
            if (s.vecchio_qvl) QCOMPARE(modo_di(s.dove_qvl) & 07777, mode_t(0640));
        }
        QVERIFY2(k < 300, "the save never ran without a fault");
    }
    qDebug().noquote() << fallimenti << "failed," << successi << "saved:" << chiamate.join(", ");
    QVERIFY(fallimenti >= 10);
}

// A real full disk (a small tmpfs) where one of the two new files fits and
// the pair does not; the write path's own seam gives ENOSPC where no tmpfs
// can be mounted.
void test_scrittura::disco_pieno_data() {
    QTest::addColumn<int>("pagine_libere");  // free pages left before the save
    QTest::newRow("room for the picture, not for both") << 3;
    QTest::newRow("room for the parameter file only") << 1;
    QTest::newRow("no room at all") << 0;
}

void test_scrittura::disco_pieno() {
    QFETCH(int, pagine_libere);
    const QByteArray c = cartella() + "/piccolo";
    QVERIFY(QDir(dir_->path()).mkdir("piccolo"));
    if (::mount("tmpfs", c.constData(), "tmpfs", 0, "size=256k,mode=0755") != 0)
        QSKIP("tmpfs cannot be mounted here (the seam's ENOSPC rows cover a full disk)");
    struct smonta {
        QByteArray c;
        ~smonta() { ::umount2(c.constData(), MNT_DETACH); }
    } smonta_dopo{c};

    const QByteArray qvl = c + "/vista.qvl", bmp = c + "/vista.bmp";
    scrivi(qvl, "old parameters");
    scrivi(bmp, "old picture");
    // a picture of 3 pages (9.4 KB), the parameter file one page
    const QImage img = immagine(64, 50, qRgb(9, 8, 7));
    QVERIFY(bmp_immagine(img).size() > 2 * 4096 && bmp_immagine(img).size() <= 3 * 4096);

    // fill the disk, then give back exactly the pages asked for
    const int fd = ::open((c + "/riempi").constData(), O_WRONLY | O_CREAT, 0600);
    QVERIFY(fd >= 0);
    const QByteArray pagina(4096, 'x');
    off_t scritto = 0;
    while (::write(fd, pagina.constData(), pagina.size()) == pagina.size()) scritto += pagina.size();
    QCOMPARE(errno, ENOSPC);
    QCOMPARE(::ftruncate(fd, scritto - off_t(pagine_libere) * 4096), 0);
    ::close(fd);
    struct statvfs sv;
    QCOMPARE(::statvfs(c.constData(), &sv), 0);
    QCOMPARE(int(sv.f_bavail * sv.f_frsize / 4096), pagine_libere);

    const esito e = salva_vista(percorso_file::da_byte(qvl), insieme_nuovo(), img);
    QVERIFY(!e);
    QVERIFY2(e.errore.endsWith(": SPAZIO ESAURITO"), qPrintable(e.errore));
    QCOMPARE(contenuto(qvl), "old parameters");
    QCOMPARE(contenuto(bmp), "old picture");
    QCOMPARE(voci(c), (QList<QByteArray>{"riempi", "vista.bmp", "vista.qvl"}));

    // with room for both, the same save goes through
    QCOMPARE(::unlink((c + "/riempi").constData()), 0);
    QVERIFY(salva_vista(percorso_file::da_byte(qvl), insieme_nuovo(), img));
    QCOMPARE(contenuto(qvl), testo_parametri(insieme_nuovo()));
    QCOMPARE(contenuto(bmp), bmp_immagine(img));
}

// The window's save never turns a FIFO, a device or a folder into a file:
// it refuses before anything is written.
void test_scrittura::destinazioni_speciali_rifiutate_dal_salvataggio_data() {
    QTest::addColumn<QByteArray>("dove");  // which of the pair is special
    QTest::addColumn<QByteArray>("tipo");
    QTest::newRow("picture path is a FIFO") << QByteArray("vista.bmp") << QByteArray("fifo");
    QTest::newRow("parameter path is a FIFO") << QByteArray("vista.qvl") << QByteArray("fifo");
    QTest::newRow("picture path is a device node") << QByteArray("vista.bmp") << QByteArray("nodo");
    QTest::newRow("picture path is a link to a FIFO") << QByteArray("vista.bmp") << QByteArray("link_fifo");
}

void test_scrittura::destinazioni_speciali_rifiutate_dal_salvataggio() {
    QFETCH(QByteArray, dove);
    QFETCH(QByteArray, tipo);
    const QByteArray speciale = in_dir(dove);
    const QByteArray compagno = in_dir(dove == "vista.bmp" ? "vista.qvl" : "vista.bmp");
    scrivi(compagno, "old");
    if (tipo == "fifo") {
        QCOMPARE(::mkfifo(speciale.constData(), 0600), 0);
    } else if (tipo == "link_fifo") {
        QCOMPARE(::mkfifo(in_dir("tubo").constData(), 0600), 0);
        QCOMPARE(::symlink("tubo", speciale.constData()), 0);
    } else if (::mknod(speciale.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
        QSKIP("device nodes cannot be made here");
    }
    const mode_t modo = modo_di(speciale);
    const QList<QByteArray> prima = voci(cartella());
    const esito e = salva_vista(percorso_file::da_byte(in_dir("vista.qvl")), insieme_nuovo(), immagine(3, 3, 0));
    QVERIFY(!e);
    QCOMPARE(e.errore, QString("IMPOSSIBILE SCRIVERE %1: NON È UN FILE REGOLARE").arg(QFile::decodeName(speciale)));
    QCOMPARE(modo_di(speciale), modo);
    QCOMPARE(contenuto(compagno), "old");
    QCOMPARE(voci(cartella()), prima);
}

// The renderer's rules: a FIFO takes the bytes in place and stays a FIFO,
// while the regular file beside it is replaced as usual.
void test_scrittura::fifo_scritta_sul_posto() {
    const QByteArray tubo = in_dir("tubo");
    QCOMPARE(::mkfifo(tubo.constData(), 0600), 0);
    const QByteArray dati = QByteArray(200000, 'c') + "fine";  // more than a pipe holds
    prova::lettore_fifo lettore(tubo);
    const esito e = scrivi_insieme({{percorso_file::da_byte(in_dir("conti.txt")), "counts"}, {percorso_file::da_byte(tubo), dati}},
                                   {.speciali_in_posto = true});
    const QByteArray letto = lettore.finisci();
    QVERIFY2(e, qPrintable(e.errore));
    QCOMPARE(letto, dati);
    QVERIFY(S_ISFIFO(modo_di(tubo)));
    QCOMPARE(contenuto(in_dir("conti.txt")), "counts");
    QCOMPARE(voci(cartella()), (QList<QByteArray>{"conti.txt", "tubo"}));
}

void test_scrittura::nodo_di_dispositivo_scritto_sul_posto() {
    // a scratch null device of our own, never the system's
    const QByteArray nodo = in_dir("nulla");
    if (::mknod(nodo.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) QSKIP("device nodes cannot be made here");
    const esito e = scrivi_file(percorso_file::da_byte(nodo), "counts", {.speciali_in_posto = true});
    QVERIFY2(e, qPrintable(e.errore));
    QVERIFY(S_ISCHR(modo_di(nodo)));
    QCOMPARE(voci(cartella()), QList<QByteArray>{"nulla"});
    // the window's rules refuse it
    QVERIFY(!scrivi_file(percorso_file::da_byte(nodo), "counts"));
    QVERIFY(S_ISCHR(modo_di(nodo)));
}

void test_scrittura::collegamento_simbolico_resta_un_collegamento() {
    QVERIFY(QDir(dir_->path()).mkdir("dentro"));
    scrivi(in_dir("dentro/vero.qvl"), "old", 0600);
    QCOMPARE(::symlink("dentro/vero.qvl", in_dir("vista.qvl").constData()), 0);
    // a chain of two links, and a dangling one that makes its file
    QCOMPARE(::symlink("vista.qvl", in_dir("secondo.qvl").constData()), 0);
    QCOMPARE(::symlink("dentro/nuovo.qvl", in_dir("pendente.qvl").constData()), 0);
    for (const char* nome : {"vista.qvl", "secondo.qvl", "pendente.qvl"}) {
        const esito e = scrivi_parametri(percorso_file::da_byte(in_dir(nome)), insieme_nuovo());
        QVERIFY2(e, qPrintable(e.errore));
        QVERIFY(S_ISLNK(modo_di(in_dir(nome))));
    }
    QCOMPARE(contenuto(in_dir("dentro/vero.qvl")), testo_parametri(insieme_nuovo()));
    QCOMPARE(contenuto(in_dir("dentro/nuovo.qvl")), testo_parametri(insieme_nuovo()));
    QCOMPARE(modo_di(in_dir("dentro/vero.qvl")) & 07777, mode_t(0600));
    QCOMPARE(voci(in_dir("dentro")), (QList<QByteArray>{"nuovo.qvl", "vero.qvl"}));
}

void test_scrittura::permessi_conservati() {
    scrivi(in_dir("vista.qvl"), "old", 0751);
    scrivi(in_dir("vista.bmp"), "old", 0400);  // read-only: root may still replace it
    if (::geteuid() != 0) QSKIP("a read-only file is refused to everyone but root");
    QVERIFY(salva_vista(percorso_file::da_byte(in_dir("vista.qvl")), insieme_nuovo(), immagine(2, 2, 0)));
    QCOMPARE(modo_di(in_dir("vista.qvl")) & 07777, mode_t(0751));
    QCOMPARE(modo_di(in_dir("vista.bmp")) & 07777, mode_t(0400));

    // root saving another user's file keeps its owner and its set-id bits
    scrivi(in_dir("altrui.qvl"), "old", 06750);
    QCOMPARE(::chown(in_dir("altrui.qvl").constData(), 12345, 23456), 0);
    QCOMPARE(::chmod(in_dir("altrui.qvl").constData(), 06750), 0);
    QVERIFY(scrivi_file(percorso_file::da_byte(in_dir("altrui.qvl")), "new"));
    struct stat st;
    QCOMPARE(::stat(in_dir("altrui.qvl").constData(), &st), 0);
    QCOMPARE(st.st_uid, uid_t(12345));
    QCOMPARE(st.st_gid, gid_t(23456));
    QCOMPARE(st.st_mode & 07777, mode_t(06750));

    // a new file gets what the umask leaves of rw for everyone
    const mode_t vecchia = ::umask(027);
    const esito e = scrivi_file(percorso_file::da_byte(in_dir("nuovo.txt")), "x");
    ::umask(vecchia);
    QVERIFY(e);
    QCOMPARE(modo_di(in_dir("nuovo.txt")) & 07777, mode_t(0640));
}

// A parameter name that is a link to its own picture path would have both
// files land in one.
void test_scrittura::nome_collegato_alla_propria_immagine() {
    scrivi(in_dir("vista.bmp"), "old picture");
    QCOMPARE(::symlink("vista.bmp", in_dir("vista.qvl").constData()), 0);
    const esito e = salva_vista(percorso_file::da_byte(in_dir("vista.qvl")), insieme_nuovo(), immagine(2, 2, 0));
    QVERIFY(!e);
    QCOMPARE(e.errore, QString("IMPOSSIBILE SALVARE %1: L'IMMAGINE PRENDEREBBE IL POSTO DEI PARAMETRI").arg(QFile::decodeName(in_dir("vista.qvl"))));
    QCOMPARE(contenuto(in_dir("vista.bmp")), "old picture");
    QCOMPARE(voci(cartella()), (QList<QByteArray>{"vista.bmp", "vista.qvl"}));
}

// Two outputs of one command that reach one file: refused before either is
// written, whatever the spelling.
void test_scrittura::stesso_file_rifiutato_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::newRow("the same name twice") << QByteArray("x.qvl") << QByteArray("x.qvl");
    QTest::newRow("through a folder and back") << QByteArray("x.qvl") << QByteArray("sotto/../x.qvl");
    QTest::newRow("a symbolic link to it") << QByteArray("x.qvl") << QByteArray("link.qvl");
    QTest::newRow("a hard link to it") << QByteArray("x.qvl") << QByteArray("duro.qvl");
    QTest::newRow("a link to a file yet to be made") << QByteArray("nuovo.txt") << QByteArray("pendente.txt");
}

void test_scrittura::stesso_file_rifiutato() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QVERIFY(QDir(dir_->path()).mkdir("sotto"));
    scrivi(in_dir("x.qvl"), "old");
    QCOMPARE(::symlink("x.qvl", in_dir("link.qvl").constData()), 0);
    QCOMPARE(::link(in_dir("x.qvl").constData(), in_dir("duro.qvl").constData()), 0);
    QCOMPARE(::symlink("nuovo.txt", in_dir("pendente.txt").constData()), 0);
    const QList<QByteArray> prima = voci(cartella());
    const auto pa = percorso_file::da_byte(in_dir(a)), pb = percorso_file::da_byte(in_dir(b));
    QVERIFY(stesso_file(pa, pb));
    const esito e = scrivi_insieme({{pa, "first"}, {pb, "second"}});
    QVERIFY(!e);
    QCOMPARE(e.errore, QString("IMPOSSIBILE SCRIVERE %1: È LO STESSO FILE DI %2").arg(pb.mostrato(), pa.mostrato()));
    QCOMPARE(contenuto(in_dir("x.qvl")), "old");
    QCOMPARE(voci(cartella()), prima);
    // and different files are not the same
    QVERIFY(!stesso_file(pa, percorso_file::da_byte(in_dir("altro.qvl"))));
}

// A name given as bytes is kept as bytes: saved and loaded back.
void test_scrittura::nome_non_utf8_salvato_e_ricaricato() {
    const auto nome = percorso_file::da_byte(in_dir("vista\xff\xfe.qvl"));
    QVERIFY(salva_vista(nome, insieme_nuovo(), immagine(2, 2, 0)));
    QCOMPARE(contenuto(in_dir("vista\xff\xfe.qvl")), testo_parametri(insieme_nuovo()));
    QCOMPARE(contenuto(in_dir("vista\xff\xfe.bmp")), bmp_immagine(immagine(2, 2, 0)));
    insieme_parametri p;
    QVERIFY(leggi_parametri(nome, p));
    QCOMPARE(p, insieme_nuovo());
    // QTemporaryDir decodes names, so it could not remove these
    QCOMPARE(::unlink(in_dir("vista\xff\xfe.qvl").constData()), 0);
    QCOMPARE(::unlink(in_dir("vista\xff\xfe.bmp").constData()), 0);
}

// A streamed output: its producer writes into the opened file, in bands
// from several threads at their offsets, or in order into a FIFO; a failure
// partway leaves the old file and a message with the producer's reason.
void test_scrittura::contenuto_prodotto_durante_la_scrittura_data() {
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<int>("errore");  // the producer's failure halfway, 0: none
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<QString>("messaggio");  // the end of the failure's message
    QTest::newRow("bands from four threads at their offsets") << false << 0 << QString() << QString();
    QTest::newRow("in order into a FIFO") << true << 0 << QString() << QString();
    QTest::newRow("a full disk halfway") << false << ENOSPC << QString() << "SPAZIO ESAURITO";
    QTest::newRow("a reason of the producer's own") << false << EIO << "CODIFICA NON RIUSCITA" << "CODIFICA NON RIUSCITA";
}

void test_scrittura::contenuto_prodotto_durante_la_scrittura() {
    QFETCH(bool, fifo);
    QFETCH(int, errore);
    QFETCH(QString, motivo);
    QFETCH(QString, messaggio);
    constexpr int bande = 8, banda = 100000;  // more than a pipe holds
    QByteArray atteso;
    for (int b = 0; b < bande; ++b) atteso += QByteArray(banda, char('a' + b));
    const QByteArray nome = in_dir(fifo ? "tubo" : "film.bin");
    if (fifo) QCOMPARE(::mkfifo(nome.constData(), 0600), 0);
    else scrivi(nome, "old film");
    std::unique_ptr<prova::lettore_fifo> lettore;
    if (fifo) lettore = std::make_unique<prova::lettore_fifo>(nome);
    bool a_offset = false;
    uscita_file u{percorso_file::da_byte(nome), {}, [&](destinazione& d) {
        a_offset = d.a_offset;
        if (!d.a_offset) return scrivi_tutto(d.fd, atteso.constData(), std::size_t(atteso.size()));
        std::atomic<int> primo_errore{0};
        std::vector<std::thread> fili;
        for (int f = 0; f < 4; ++f)
            fili.emplace_back([&, f] {
                for (int b = f; b < bande; b += 4) {
                    if (errore && b == bande / 2) {
                        primo_errore = errore;
                        return;
                    }
                    const long long da = 1LL * b * banda;
                    if (const int e = scrivi_a(d.fd, atteso.constData() + da, banda, da)) primo_errore = e;
                }
            });
        for (std::thread& t : fili) t.join();
        if (primo_errore) d.motivo = motivo;
        return primo_errore.load();
    }};
    const esito e = scrivi_insieme({u}, {.speciali_in_posto = true});
    QCOMPARE(a_offset, !fifo);
    if (fifo) {
        QCOMPARE(lettore->finisci(), atteso);
        QVERIFY(S_ISFIFO(modo_di(nome)));
    }
    if (errore) {
        QVERIFY(!e);
        QCOMPARE(e.errore, QString("IMPOSSIBILE SCRIVERE %1: %2").arg(QFile::decodeName(nome), messaggio));
        QCOMPARE(contenuto(nome), "old film");
    } else {
        QVERIFY2(e, qPrintable(e.errore));
        if (!fifo) QCOMPARE(contenuto(nome), atteso);
    }
    QCOMPARE(voci(cartella()), QList<QByteArray>{nome.mid(nome.lastIndexOf('/') + 1)});
}

// A load looks before it opens: a FIFO without a writer, a device or a
// folder is refused at once, never waited on, and changes nothing.
void test_scrittura::caricamento_di_file_speciali_rifiutato_subito_data() {
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QString>("problema");
    QTest::newRow("a FIFO with no writer") << QByteArray("fifo") << "NON È UN FILE REGOLARE";
    QTest::newRow("a link to a FIFO") << QByteArray("link_fifo") << "NON È UN FILE REGOLARE";
    QTest::newRow("a device node") << QByteArray("nodo") << "NON È UN FILE REGOLARE";
    QTest::newRow("a folder") << QByteArray("cartella") << "È UNA CARTELLA";
}

void test_scrittura::caricamento_di_file_speciali_rifiutato_subito() {
    QFETCH(QByteArray, tipo);
    QFETCH(QString, problema);
    const QByteArray nome = in_dir("speciale.qvl");
    if (tipo == "fifo") {
        QCOMPARE(::mkfifo(nome.constData(), 0600), 0);
    } else if (tipo == "link_fifo") {
        QCOMPARE(::mkfifo(in_dir("tubo").constData(), 0600), 0);
        QCOMPARE(::symlink("tubo", nome.constData()), 0);
    } else if (tipo == "cartella") {
        QVERIFY(QDir(dir_->path()).mkdir("speciale.qvl"));
    } else if (::mknod(nome.constData(), S_IFCHR | 0600, makedev(1, 5)) != 0) {  // a scratch zero device
        QSKIP("device nodes cannot be made here");
    }
    insieme_parametri p = insieme_nuovo();
    const esito e = leggi_parametri(percorso_file::da_byte(nome), p);
    QVERIFY(!e);
    QCOMPARE(e.errore, QString("IMPOSSIBILE LEGGERE %1: %2").arg(QFile::decodeName(nome), problema));
    QCOMPARE(p, insieme_nuovo());
}


// The calls of one save, each with the file it is for: every file's data is
// written, its bits set, synced and closed before the next file is begun (the
// parameter file whole and closed before the picture is written), and no file
// takes its place before every file is ready; the folder is synced before the
// old files go.
void test_scrittura::ordine_delle_chiamate_data() {
    QTest::addColumn<bool>("vecchia");  // over an old pair
    QTest::addColumn<QByteArrayList>("sempre");
    QTest::addColumn<QByteArrayList>("attese");
    const QByteArrayList scritto_q{"write vista.qvl", "fchmod vista.qvl", "fdatasync vista.qvl", "close vista.qvl"};
    const QByteArrayList scritto_b{"write vista.bmp", "fchmod vista.bmp", "fdatasync vista.bmp", "close vista.bmp"};
    const QByteArrayList anonimi_q = QByteArrayList{"openat(O_TMPFILE) vista.qvl"} + scritto_q;
    const QByteArrayList anonimi_b = QByteArrayList{"openat(O_TMPFILE) vista.bmp"} + scritto_b;
    const QByteArrayList sincronia{"fsync <cartella>", "close <cartella>"};
    const QByteArrayList senza_anonimi{"openat(O_TMPFILE)"}, senza_scambio{"renameat2(RENAME_EXCHANGE)"};
    QTest::newRow("a new pair") << false << QByteArrayList()
                                << anonimi_q + anonimi_b + QByteArrayList{"linkat vista.qvl", "linkat vista.bmp"} + sincronia;
    QTest::newRow("over an old pair")
        << true << QByteArrayList()
        << anonimi_q + anonimi_b +
               QByteArrayList{"linkat vista.qvl", "linkat vista.bmp", "renameat2(RENAME_EXCHANGE) vista.qvl",
                              "renameat2(RENAME_EXCHANGE) vista.bmp"} +
               sincronia + QByteArrayList{"unlinkat vista.bmp", "unlinkat vista.qvl"};
    QTest::newRow("a new pair, hidden temporaries")
        << false << senza_anonimi
        << scritto_q + scritto_b + QByteArrayList{"renameat2(RENAME_NOREPLACE) vista.qvl", "renameat2(RENAME_NOREPLACE) vista.bmp"} +
               sincronia;
    QTest::newRow("over an old pair, no exchange, unnamed files or hard links")
        << true << QByteArrayList{"openat(O_TMPFILE)", "renameat2(RENAME_EXCHANGE)", "linkat"}
        << scritto_q + scritto_b +
               // each old file copied aside, then replaced
               QByteArrayList{"write vista.qvl", "fchmod vista.qvl", "fdatasync vista.qvl", "close vista.qvl",
                              "renameat vista.qvl", "write vista.bmp", "fchmod vista.bmp", "fdatasync vista.bmp",
                              "close vista.bmp", "renameat vista.bmp"} +
               sincronia + QByteArrayList{"unlinkat vista.bmp", "unlinkat vista.qvl"};
    QTest::newRow("over an old pair, no atomic exchange")
        << true << senza_scambio
        << anonimi_q + anonimi_b +
               QByteArrayList{"linkat vista.qvl", "linkat vista.bmp", "linkat vista.qvl", "renameat vista.qvl",
                              "linkat vista.bmp", "renameat vista.bmp"} +
               sincronia + QByteArrayList{"unlinkat vista.bmp", "unlinkat vista.qvl"};
}

void test_scrittura::ordine_delle_chiamate() {
    QFETCH(bool, vecchia);
    QFETCH(QByteArrayList, sempre);
    QFETCH(QByteArrayList, attese);
    if (vecchia) {
        scrivi(in_dir("vista.qvl"), "old parameters");
        scrivi(in_dir("vista.bmp"), "old picture");
    }
    // what a save does to its files; how it looks at them first is its own affair
    const QByteArrayList contano{"openat(O_TMPFILE)", "write", "fchown", "fchmod", "fdatasync", "close", "linkat",
                                 "renameat2(RENAME_EXCHANGE)", "renameat2(RENAME_NOREPLACE)", "renameat", "fsync", "unlinkat"};
    QByteArrayList fatte;
    imposta_guasti([&](const char* chiamata, const QByteArray& file) {
        if (sempre.contains(chiamata)) return EOPNOTSUPP;
        if (contano.contains(chiamata))
            fatte += QByteArray(chiamata) + ' ' + (file == cartella() ? QByteArray("<cartella>") : file.mid(file.lastIndexOf('/') + 1));
        return 0;
    });
    const esito e = salva_vista(percorso_file::da_byte(in_dir("vista.qvl")), insieme_nuovo(), immagine(3, 2, 0));
    imposta_guasti({});
    QVERIFY2(e && e.avviso.isEmpty(), qPrintable(e.errore + e.avviso));
    if (sempre.isEmpty() && fatte.value(0) != "openat(O_TMPFILE) vista.qvl") QSKIP("this file system has no unnamed files");
    QCOMPARE(fatte, attese);
    QCOMPARE(voci(cartella()), (QList<QByteArray>{"vista.bmp", "vista.qvl"}));
}

// A child process killed (SIGKILL) at each call of its save in turn: each
// name holds a whole file, old or new, and the next save leaves no temporary
// file behind.
void test_scrittura::ucciso_a_ogni_chiamata_data() {
    QTest::addColumn<QByteArrayList>("sempre");
    QTest::newRow("unnamed temporaries and atomic exchange") << QByteArrayList();
    QTest::newRow("without atomic exchange") << QByteArrayList{"renameat2(RENAME_EXCHANGE)"};
    QTest::newRow("without unnamed files") << QByteArrayList{"openat(O_TMPFILE)"};
    QTest::newRow("without either") << QByteArrayList{"openat(O_TMPFILE)", "renameat2(RENAME_EXCHANGE)"};
    QTest::newRow("without exchange, unnamed files or hard links")
        << QByteArrayList{"openat(O_TMPFILE)", "renameat2(RENAME_EXCHANGE)", "linkat"};
}

void test_scrittura::ucciso_a_ogni_chiamata() {
    QFETCH(QByteArrayList, sempre);
    const QByteArray qvl = in_dir("vista.qvl"), bmp = in_dir("vista.bmp");
    const QImage img = immagine(5, 4, qRgb(4, 5, 6));
    const QByteArray nuovo_qvl = testo_parametri(insieme_nuovo()), nuovo_bmp = bmp_immagine(img);
    int uccisi = 0;
    for (int k = 1;; ++k) {
        scrivi(qvl, vecchio_qvl);
        scrivi(bmp, vecchio_bmp);
        const int stato = in_un_figlio([&] {
            int contate = 0;
            imposta_guasti([&](const char* chiamata, const QByteArray&) {
                if (sempre.contains(chiamata)) return EOPNOTSUPP;
                if (++contate == k) ::raise(SIGKILL);
                return 0;
            });
            salva_vista(percorso_file::da_byte(qvl), insieme_nuovo(), img);
        });
        const QString riga = QString("k %1").arg(k);
        const QByteArray q = contenuto(qvl), b = contenuto(bmp);
        QVERIFY2(q == vecchio_qvl || q == nuovo_qvl, qPrintable(riga + ": " + q));
        QVERIFY2(b == vecchio_bmp || b == nuovo_bmp, qPrintable(riga));
        QVERIFY2(salva_vista(percorso_file::da_byte(qvl), insieme_nuovo(), img), qPrintable(riga));
        QVERIFY2(voci(cartella()) == (QList<QByteArray>{"vista.bmp", "vista.qvl"}), qPrintable(riga + ": " + voci(cartella()).join(' ')));
        if (!WIFSIGNALED(stato)) {
            QCOMPARE(stato, 0);  // the save ran to its end: every call had its turn
            break;
        }
        ++uccisi;
        QVERIFY(k < 300);
    }
    QVERIFY(uccisi >= 20);
}

// A signal that a thread the save does not own takes (as Qt's own threads
// do): while the files are written it removes them and hands on to the
// signal's own handler, the old pair standing; while they are placed it is
// handed on only once the pair is whole. The signal's own handler here
// counts instead of ending the process.
std::atomic<int> segnali_ricevuti{0};
void conta_segnale(int) { ++segnali_ricevuti; }

void test_scrittura::segnale_su_un_altro_thread_data() {
    QTest::addColumn<QByteArray>("quando");
    QTest::addColumn<bool>("nuova");  // the pair afterwards: new or old
    QTest::addColumn<QByteArrayList>("sempre");
    const QByteArrayList nascosti{"openat(O_TMPFILE)"};
    QTest::newRow("while the picture is written, unnamed files") << QByteArray("fdatasync") << false << QByteArrayList();
    QTest::newRow("while the picture is written, hidden names") << QByteArray("fdatasync") << false << nascosti;
    QTest::newRow("while the files are placed") << QByteArray("renameat2(RENAME_EXCHANGE)") << true << QByteArrayList();
    QTest::newRow("while the files are placed, hidden names") << QByteArray("renameat2(RENAME_EXCHANGE)") << true << nascosti;
}

void test_scrittura::segnale_su_un_altro_thread() {
    QFETCH(QByteArray, quando);
    QFETCH(bool, nuova);
    QFETCH(QByteArrayList, sempre);
    const QByteArray qvl = in_dir("vista.qvl"), bmp = in_dir("vista.bmp");
    scrivi(qvl, vecchio_qvl);
    scrivi(bmp, vecchio_bmp);
    const QImage img = immagine(5, 4, qRgb(4, 5, 6));
    struct sigaction conta {}, prima {};
    conta.sa_handler = conta_segnale;
    QCOMPARE(::sigaction(SIGTERM, &conta, &prima), 0);
    segnali_ricevuti = 0;
    int durante = -1;  // signals handed on before the save returned
    imposta_guasti([&](const char* chiamata, const QByteArray& file) {
        if (sempre.contains(chiamata)) return EOPNOTSUPP;
        // the picture's call: the parameter file is done by then
        if (quando == chiamata && file.endsWith("vista.bmp")) {
            std::thread([] { ::raise(SIGTERM); }).join();
            durante = segnali_ricevuti;
        }
        return 0;
    });
    const esito e = salva_vista(percorso_file::da_byte(qvl), insieme_nuovo(), img);
    imposta_guasti({});
    ::sigaction(SIGTERM, &prima, nullptr);
    QCOMPARE(durante, nuova ? 0 : 1);
    QCOMPARE(segnali_ricevuti.load(), 1);
    QCOMPARE(bool(e), nuova);
    if (!nuova) QCOMPARE(e.errore, QString("IMPOSSIBILE SCRIVERE %1: INTERROTTO").arg(QFile::decodeName(qvl)));
    QCOMPARE(contenuto(qvl), nuova ? testo_parametri(insieme_nuovo()) : vecchio_qvl);
    QCOMPARE(contenuto(bmp), nuova ? bmp_immagine(img) : vecchio_bmp);
    QCOMPARE(voci(cartella()), (QList<QByteArray>{"vista.bmp", "vista.qvl"}));
}

// A user who replaces a set-id file gets a file of their own without the
// set-id bits unless owner and group stay the old ones.
void test_scrittura::bit_set_id_di_un_altro_data() {
    QTest::addColumn<uid_t>("proprietario");
    QTest::addColumn<gid_t>("gruppo");
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("atteso");
    QTest::newRow("another user's file") << altro << gid_t(altro) << 06777 << 0777;
    QTest::newRow("another user's set-user-id file") << altro << gid_t(altro) << 04777 << 0777;
    QTest::newRow("the user's own file of another group") << terzo << gid_t(altro) << 02777 << 0777;
    QTest::newRow("the user's own file") << terzo << gid_t(terzo) << 06755 << 06755;
}

void test_scrittura::bit_set_id_di_un_altro() {
    QFETCH(uid_t, proprietario);
    QFETCH(gid_t, gruppo);
    QFETCH(int, modo);
    QFETCH(int, atteso);
    if (::geteuid() != 0) QSKIP("acting as two other users needs root");
    QCOMPARE(::chmod(cartella().constData(), 0777), 0);
    const QByteArray nome = in_dir("condiviso.qvl");
    scrivi(nome, "old");
    QCOMPARE(::chown(nome.constData(), proprietario, gruppo), 0);
    QCOMPARE(::chmod(nome.constData(), mode_t(modo)), 0);
    const int stato = da_utente(terzo, terzo, [&] { return scrivi_file(percorso_file::da_byte(nome), "new") ? 0 : 1; });
    if (stato < 0) QSKIP("cannot act as another user here");
    QCOMPARE(stato, 0);
    struct stat st;
    QCOMPARE(::stat(nome.constData(), &st), 0);
    QCOMPARE(contenuto(nome), "new");
    QCOMPARE(st.st_uid, terzo);
    QCOMPARE(st.st_gid, gid_t(terzo));
    QCOMPARE(int(st.st_mode & 07777), atteso);
}

// Links planted in a sticky folder that everyone may write (as /tmp): root
// follows only its own and the folder owner's, and refuses another user's
// before anything is written.
void test_scrittura::collegamenti_piantati_data() {
    QTest::addColumn<uid_t>("di_chi");  // whose link
    QTest::addColumn<uid_t>("padrone");  // whose folder
    QTest::addColumn<bool>("esistente");  // the link's target exists
    QTest::addColumn<bool>("seguito");
    QTest::newRow("another user's link to root's file") << altro << uid_t(0) << true << false;
    QTest::newRow("another user's dangling link") << altro << uid_t(0) << false << false;
    QTest::newRow("root's own link") << uid_t(0) << uid_t(0) << true << true;
    QTest::newRow("the folder owner's link") << altro << altro << false << true;
}

void test_scrittura::collegamenti_piantati() {
    QFETCH(uid_t, di_chi);
    QFETCH(uid_t, padrone);
    QFETCH(bool, esistente);
    QFETCH(bool, seguito);
    if (::geteuid() != 0) QSKIP("planting another user's link needs root");
    QCOMPARE(::chmod(cartella().constData(), 0755), 0);
    const QByteArray aperta = in_dir("aperta"), vittima = in_dir("vittima");
    QCOMPARE(::mkdir(aperta.constData(), 0700), 0);
    QCOMPARE(::chown(aperta.constData(), padrone, padrone), 0);
    QCOMPARE(::chmod(aperta.constData(), 01777), 0);
    if (esistente) scrivi(vittima, "root's own", 0600);
    const auto pianta = [&] { return ::symlink(vittima.constData(), (aperta + "/vista.bmp").constData()) == 0 ? 0 : 1; };
    if (di_chi == 0) {
        QCOMPARE(pianta(), 0);
    } else if (const int stato = da_utente(di_chi, di_chi, pianta); stato < 0) {
        QSKIP("cannot act as another user here");
    } else {
        QCOMPARE(stato, 0);
    }
    const esito e = salva_vista(percorso_file::da_byte(aperta + "/vista.qvl"), insieme_nuovo(), immagine(2, 2, 0));
    if (seguito) {
        QVERIFY2(e, qPrintable(e.errore));
        QCOMPARE(contenuto(vittima), bmp_immagine(immagine(2, 2, 0)));
    } else {
        QVERIFY(!e);
        QCOMPARE(e.errore, QString("IMPOSSIBILE SCRIVERE %1/vista.bmp: ACCESSO NEGATO").arg(QFile::decodeName(aperta)));
        QCOMPARE(contenuto(vittima), esistente ? QByteArray("root's own") : QByteArray("<missing>"));
        QCOMPARE(voci(aperta), QList<QByteArray>{"vista.bmp"});
    }
}

// A folder with write and search permission but no read: the save stands,
// and says that the folder could not be synced; saving over the pair too.
void test_scrittura::cartella_senza_lettura() {
    if (::geteuid() != 0) QSKIP("root reads every folder: the save is made as another user, which needs root");
    QCOMPARE(::chmod(cartella().constData(), 0755), 0);
    const QByteArray wx = in_dir("wx");
    QCOMPARE(::mkdir(wx.constData(), 0333), 0);
    QCOMPARE(::chmod(wx.constData(), 0333), 0);
    const QImage img = immagine(3, 3, qRgb(7, 7, 7));
    for (int volta = 0; volta < 2; ++volta) {
        const int stato = da_utente(altro, altro, [&] {
            const esito e = salva_vista(percorso_file::da_byte(wx + "/vista.qvl"), insieme_nuovo(), img);
            if (!e) return 1;
            return e.avviso == QString("FILE SCRITTI, MA IMPOSSIBILE SINCRONIZZARE LA CARTELLA %1: ACCESSO NEGATO").arg(QFile::decodeName(wx)) ? 0 : 2;
        });
        if (stato < 0) QSKIP("cannot act as another user here");
        QCOMPARE(stato, 0);
        QCOMPARE(contenuto(wx + "/vista.qvl"), testo_parametri(insieme_nuovo()));
        QCOMPARE(contenuto(wx + "/vista.bmp"), bmp_immagine(img));
        QCOMPARE(voci(wx), (QList<QByteArray>{"vista.bmp", "vista.qvl"}));
    }
}

// The longest path the system takes (4095 bytes) saves and loads; one byte
// more is refused by name.
void test_scrittura::percorso_di_4095_byte_data() {
    QTest::addColumn<int>("lunghezza");
    QTest::addColumn<bool>("salvato");
    QTest::newRow("4095 bytes") << 4095 << true;
    QTest::newRow("4096 bytes") << 4096 << false;
}

void test_scrittura::percorso_di_4095_byte() {
    QFETCH(int, lunghezza);
    QFETCH(bool, salvato);
    QByteArray c = cartella();
    // folders of up to 200 bytes, then a file name of 100 to 200
    for (qsizetype resto; (resto = lunghezza - c.size() - 1) > 200;) {
        c += '/' + QByteArray(std::min<qsizetype>(200, resto - 100 - 1), 'c');
        QCOMPARE(::mkdir(c.constData(), 0700), 0);
    }
    const QByteArray nome = c + '/' + QByteArray(lunghezza - c.size() - 1 - 4, 'v') + ".qvl";
    QCOMPARE(nome.size(), lunghezza);
    const QImage img = immagine(2, 3, qRgb(1, 1, 1));
    const esito e = salva_vista(percorso_file::da_byte(nome), insieme_nuovo(), img);
    if (salvato) {
        QVERIFY2(e, qPrintable(e.errore.right(80)));
        QCOMPARE(contenuto(nome), testo_parametri(insieme_nuovo()));
        QCOMPARE(contenuto(percorso_bmp(percorso_file::da_byte(nome)).byte()), bmp_immagine(img));
        insieme_parametri p;
        QVERIFY(leggi_parametri(percorso_file::da_byte(nome), p));
        QCOMPARE(p, insieme_nuovo());
        QCOMPARE(voci(c).size(), 2);
    } else {
        QVERIFY(!e);
        QVERIFY2(e.errore.endsWith(": NOME TROPPO LUNGO"), qPrintable(e.errore));
        QCOMPARE(voci(c).size(), 0);
    }
}

// Names are shown on one line, with control characters, bytes that are not
// UTF-8 and the marks that turn text around escaped: a refusal cannot print
// a second line of its own or reach the terminal's escape sequences.
void test_scrittura::caratteri_di_controllo_nei_messaggi_data() {
    QTest::addColumn<QByteArray>("nome");
    QTest::addColumn<QString>("mostrato");
    QTest::newRow("a newline") << QByteArray("a\nIMPOSSIBILE") << "a\\nIMPOSSIBILE";
    QTest::newRow("an escape sequence") << QByteArray("\x1b[2J\x1b[31mrosso") << "\\x1b[2J\\x1b[31mrosso";
    QTest::newRow("a tab and a carriage return") << QByteArray("a\tb\rc") << "a\\tb\\rc";
    QTest::newRow("bytes that are not UTF-8") << QByteArray("vista\xff\xfe") << "vista\\xff\\xfe";
    QTest::newRow("a C1 control in UTF-8") << QByteArray("a\xc2\x9b" "31m") << "a\\u009b31m";
    QTest::newRow("a right-to-left override") << QByteArray("a\xe2\x80\xaegpj.exe") << "a\\u202egpj.exe";
    QTest::newRow("a line separator") << QByteArray("a\xe2\x80\xa8z") << "a\\u2028z";
    QTest::newRow("plain UTF-8 stays") << QByteArray("caff\xc3\xa8 \xe6\x9d\xb1.qvl") << QString::fromUtf8("caffè 東.qvl");
}

void test_scrittura::caratteri_di_controllo_nei_messaggi() {
    QFETCH(QByteArray, nome);
    QFETCH(QString, mostrato);
    QCOMPARE(percorso_file::da_byte(nome).mostrato(), mostrato);
    // a save into a missing folder of that name
    const esito e = salva_vista(percorso_file::da_byte(in_dir("") + nome + "/vista.qvl"), insieme_nuovo(), immagine(2, 2, 0));
    QVERIFY(!e);
    QCOMPARE(e.errore, QString("IMPOSSIBILE SCRIVERE %1%2/vista.qvl: CARTELLA INESISTENTE").arg(QFile::decodeName(in_dir("")), mostrato));
}

QTEST_GUILESS_MAIN(test_scrittura)
#include "test_scrittura.moc"
