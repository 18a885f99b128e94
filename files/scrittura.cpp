// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/scrittura.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "files/lingua.h"
#include "files/sistema.h"

namespace quintavelo {

QString mostrabile(const QByteArray& b) {
    static const char esa[] = "0123456789abcdef";
    QString s;
    s.reserve(b.size());
    const auto byte_esa = [&](unsigned char c) { s += QString("\\x") + esa[c >> 4] + esa[c & 15]; };
    for (qsizetype i = 0; i < b.size();) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            if (c == '\n') s += "\\n";
            else if (c == '\t') s += "\\t";
            else if (c == '\r') s += "\\r";
            else if (c < 0x20 || c == 0x7f) byte_esa(c);
            else s += QChar(c);
            ++i;
            continue;
        }
        // one UTF-8 sequence, whole and shortest, or a byte shown by its value
        const int n = c >= 0xC2 && c < 0xE0 ? 2 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xF0 && c < 0xF5 ? 4 : 0;
        char32_t u = n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        bool valida = n > 0 && i + n <= b.size();
        for (int k = 1; valida && k < n; ++k) {
            const auto d = static_cast<unsigned char>(b[i + k]);
            valida = (d & 0xC0) == 0x80;
            u = (u << 6) | (d & 0x3F);
        }
        valida = valida && !(n == 3 && u < 0x800) && !(n == 4 && (u < 0x10000 || u > 0x10FFFF)) &&
                 !(u >= 0xD800 && u <= 0xDFFF);
        if (!valida) {
            byte_esa(c);
            ++i;
            continue;
        }
        // C1 controls, line and paragraph separators, and the marks that
        // turn the direction of the text around
        if (u < 0xA0 || u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
            u == 0x200E || u == 0x200F || u == 0x061C)
            s += QString("\\u%1").arg(static_cast<uint>(u), 4, 16, QChar('0'));
        else
            s += QString::fromUcs4(&u, 1);
        i += n;
    }
    return s;
}

percorso_file::percorso_file(const QString& nome) : byte_(QFile::encodeName(nome)) {}

QString percorso_file::mostrato() const { return mostrabile(byte_); }

QString motivo_errno(int e, bool lettura) {
    switch (e) {
    case ENOSPC:
    case EDQUOT: return testi_file::tr("no space left");
    case EACCES:
    case EPERM: return testi_file::tr("permission denied");
    case EROFS: return testi_file::tr("read-only file system");
    case ENOENT:
    case ENOTDIR: return lettura ? testi_file::tr("no such file") : testi_file::tr("no such folder");
    case EISDIR: return testi_file::tr("it is a folder");
    case ENAMETOOLONG: return testi_file::tr("name too long");
    case ELOOP: return testi_file::tr("too many symbolic links");
    case EFBIG: return testi_file::tr("file too large");
    case EPIPE: return testi_file::tr("output closed");
    case EMFILE:
    case ENFILE: return testi_file::tr("too many open files");
    case ENOMEM: return testi_file::tr("out of memory");
    case EINTR: return testi_file::tr("interrupted");
    default: return lettura ? testi_file::tr("read error") : testi_file::tr("write error");
    }
}

namespace {

// All n bytes through scrivi, which writes some of them and says how many:
// short writes and EINTR taken care of; 0 or an errno.
template <class F>
int a_pezzi(const char* d, std::size_t n, F scrivi) {
    while (n > 0) {
        const ssize_t k = scrivi(d, std::min<std::size_t>(n, 1 << 30));
        if (k < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (k == 0) return EIO;
        d += k;
        n -= static_cast<std::size_t>(k);
    }
    return 0;
}

}  // namespace

int scrivi_tutto(int fd, const char* d, std::size_t n) {
    return a_pezzi(d, n, [fd](const char* p, std::size_t m) { return sistema::s_write(fd, p, m); });
}

int scrivi_a(int fd, const char* d, std::size_t n, long long offset) {
    return a_pezzi(d, n, [&](const char* p, std::size_t m) {
        const ssize_t k = sistema::s_pwrite(fd, p, m, static_cast<off_t>(offset));
        if (k > 0) offset += k;
        return k;
    });
}

namespace {

using namespace sistema;

esito errore_di(const percorso_file& p, int e, const QString& motivo = {}) {
    esito r = fallito(testi_file::tr("cannot write %1: %2").arg(p.mostrato(), motivo.isEmpty() ? motivo_errno(e, false) : motivo));
    r.uscita_chiusa = e == EPIPE;
    return r;
}

// A descriptor that closes itself: folders held open and files only read
// or held, whose close can lose nothing.
class descrittore {
public:
    descrittore() = default;
    explicit descrittore(int fd) : fd_(fd) {}
    descrittore(descrittore&& d) noexcept : fd_(d.rilascia()) {}
    descrittore& operator=(descrittore&& d) noexcept {
        if (this != &d) {
            chiudi();
            fd_ = d.rilascia();
        }
        return *this;
    }
    ~descrittore() { chiudi(); }
    int get() const { return fd_; }
    bool valido() const { return fd_ >= 0; }
    int rilascia() { return std::exchange(fd_, -1); }
    void chiudi() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// A path's folder part and last name: "a/b" gives "a" and "b", "b" gives "."
// and "b", "/b" gives "/" and "b".
void dividi(const QByteArray& p, QByteArray& cartella, QByteArray& nome) {
    const qsizetype barra = p.lastIndexOf('/');
    cartella = barra < 0 ? QByteArray(".") : barra == 0 ? QByteArray("/") : p.left(barra);
    nome = p.mid(barra + 1);
}

// Where a file lives: its folder held open, and its name in that folder.
// Every later call is made relative to the folder, so a path may have the
// longest length the system allows and still get a temporary beside it.
struct luogo {
    descrittore cartella;  // O_PATH
    QByteArray nome;
    QByteArray testo_cartella;  // the folder's path, for messages
};

// The place a path finally reaches, symbolic links followed (a dangling
// link reaches the file it would create); 0 or an errno. In a sticky folder
// that everyone may write (/tmp), a link is followed only if its owner is
// the folder's owner or the user, as the kernel's protected_symlinks rule
// has it: a link planted there by another user cannot steer the write.
int risolvi(const QByteArray& p, luogo& l) {
    QByteArray cartella, nome;
    dividi(p, cartella, nome);
    l.testo_cartella = cartella;
    l.cartella = descrittore(s_open(cartella.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
    if (!l.cartella.valido()) return errno;
    for (int salti = 0;; ++salti) {
        if (nome.isEmpty() || nome == "." || nome == "..") return EISDIR;
        struct stat st;
        if (s_fstatat(l.cartella.get(), nome.constData(), &st) != 0) {
            if (errno != ENOENT) return errno;
            break;  // a file to be made
        }
        if (!S_ISLNK(st.st_mode)) break;
        if (salti == 40) return ELOOP;
        struct stat c;
        if (s_fstat(l.cartella.get(), &c) != 0) return errno;
        if ((c.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH) && st.st_uid != ::geteuid() && st.st_uid != c.st_uid)
            return EACCES;
        QByteArray destinazione(PATH_MAX, '\0');
        const ssize_t n = s_readlinkat(l.cartella.get(), nome.constData(), destinazione.data(), destinazione.size());
        if (n < 0) return errno;
        if (n >= destinazione.size()) return ENAMETOOLONG;
        destinazione.truncate(n);
        if (destinazione.isEmpty()) return ENOENT;
        QByteArray altra;
        dividi(destinazione, altra, nome);
        const bool assoluta = destinazione.startsWith('/');
        if (assoluta || destinazione.contains('/')) {
            descrittore d(s_openat(assoluta ? AT_FDCWD : l.cartella.get(), altra.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
            if (!d.valido()) return errno;
            l.cartella = std::move(d);
            l.testo_cartella = assoluta ? altra : l.testo_cartella + '/' + altra;
        }
    }
    l.nome = nome;
    return 0;
}

// Who a name stands for: its folder and name there, and the file's identity
// when it exists.
struct identita {
    dev_t cdev = 0;
    ino_t cino = 0;
    QByteArray nome;  // empty for standard output
    bool esiste = false;
    dev_t dev = 0;
    ino_t ino = 0;
};

bool stessa(const identita& a, const identita& b) {
    return (!a.nome.isEmpty() && a.cdev == b.cdev && a.cino == b.cino && a.nome == b.nome) ||
           (a.esiste && b.esiste && a.dev == b.dev && a.ino == b.ino);
}

// One output on its way.
struct bersaglio {
    const percorso_file* percorso = nullptr;
    const uscita_file* u = nullptr;
    bool uscita_standard = false;  // "-"
    bool speciale = false;         // written in place
    bool esiste = false;           // a regular file stands there now
    luogo l;
    struct stat vecchio {};        // of the file that stands there
    identita id;
    // the new content until it is in place: an unnamed file held open, or
    // a hidden name beside the target
    descrittore tenuto;
    QByteArray temporaneo;
    // how it was put in place, and the old content's name meanwhile
    enum { da_posare, collegato, scambiato, sostituito, nuovo } posa = da_posare;
    QByteArray riserva;
};

// Identifies p ("-" is standard output when trattino) and finds its place.
int identifica(const percorso_file& p, bool trattino, bersaglio& t) {
    struct stat st;
    if (trattino && p.byte() == "-") {
        t.uscita_standard = t.speciale = true;
        if (::fstat(STDOUT_FILENO, &st) == 0) t.id.esiste = true, t.id.dev = st.st_dev, t.id.ino = st.st_ino;
        return 0;
    }
    if (const int e = risolvi(p.byte(), t.l)) return e;
    if (s_fstat(t.l.cartella.get(), &st) != 0) return errno;
    t.id.cdev = st.st_dev;
    t.id.cino = st.st_ino;
    t.id.nome = t.l.nome;
    // the kernel's own look, for descriptor links in /proc too
    if (s_stat(p.byte().constData(), &st) == 0) {
        t.id.esiste = true, t.id.dev = st.st_dev, t.id.ino = st.st_ino;
        if (S_ISDIR(st.st_mode)) return EISDIR;
        t.speciale = !S_ISREG(st.st_mode);
    } else if (errno != ENOENT) {
        return errno;
    }
    return 0;
}

// Looks at every target before anything is written: folders, special files
// and files the user may not change are refused, and so are two names for
// one file.
esito esamina(const std::vector<percorso_file>& percorsi, regole_scrittura regole, std::vector<bersaglio>& b) {
    b.clear();
    b.resize(percorsi.size());
    for (std::size_t i = 0; i < percorsi.size(); ++i) {
        const percorso_file& p = percorsi[i];
        bersaglio& t = b[i];
        t.percorso = &p;
        per_file(p.byte());
        if (p.vuoto()) return fallito(testi_file::tr("cannot write: no file name"));
        if (p.byte().contains('\0')) return fallito(testi_file::tr("cannot write %1: an invalid name").arg(p.mostrato()));
        if (const int e = identifica(p, regole.trattino_uscita, t)) return errore_di(p, e);
        if (t.speciale && !regole.speciali_in_posto)
            return fallito(testi_file::tr("cannot write %1: not a regular file").arg(p.mostrato()));
        if (!t.speciale) {
            if (s_fstatat(t.l.cartella.get(), t.l.nome.constData(), &t.vecchio) == 0) {
                if (!S_ISREG(t.vecchio.st_mode)) return errore_di(p, S_ISDIR(t.vecchio.st_mode) ? EISDIR : EINVAL);
                t.esiste = true;
                // a file the user may not change is not replaced behind their back
                if (::faccessat(t.l.cartella.get(), t.l.nome.constData(), W_OK, AT_EACCESS) != 0) return errore_di(p, errno);
            } else if (errno != ENOENT) {
                return errore_di(p, errno);
            }
        }
        for (std::size_t j = 0; j < i; ++j)
            if (stessa(t.id, b[j].id))
                return fallito(testi_file::tr("cannot write %1: it is the same file as %2").arg(p.mostrato(), percorsi[j].mostrato()));
    }
    return {};
}

bool stessa_cartella(const bersaglio& a, const bersaglio& b) {
    return !a.speciale && !b.speciale && a.id.cdev == b.id.cdev && a.id.cino == b.id.cino;
}

// Whether b[i] is a regular file and the first of the set in its folder:
// each folder is listed and synced once.
bool prima_nella_cartella(const std::vector<bersaglio>& b, std::size_t i) {
    return !b[i].speciale && std::none_of(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(i),
                                          [&](const bersaglio& s) { return stessa_cartella(s, b[i]); });
}

// A name for a temporary file beside nome: hidden, within the length a name
// may have, and carrying this process's id, so that a later save can tell
// the temporaries of a save that was killed (see pulisci_vecchi).
QByteArray prefisso_temporaneo(const QByteArray& nome) { return '.' + nome.left(200) + ".~qv"; }

QByteArray nome_temporaneo(const QByteArray& nome) {
    static const char cifre[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray coda = QByteArray::number(::getpid()) + '.';
    for (int i = 0; i < 8; ++i) coda += cifre[QRandomGenerator::global()->bounded(36)];
    return prefisso_temporaneo(nome) + coda;
}

// Gives prova fresh temporary names beside nome, up to 100, while it answers
// EEXIST (the name was taken meanwhile): its last answer, 0 or an errno.
template <class F>
int con_nome_libero(const QByteArray& nome, F prova) {
    int e = EEXIST;
    for (int i = 0; i < 100 && e == EEXIST; ++i) e = prova(nome_temporaneo(nome));
    return e;
}

// The process id in a temporary name of nome's, or 0 if it is none.
pid_t processo_del_temporaneo(const QByteArray& voce, const QByteArray& nome) {
    const QByteArray prefisso = prefisso_temporaneo(nome);
    if (!voce.startsWith(prefisso)) return 0;
    const QByteArray coda = voce.mid(prefisso.size());
    const qsizetype punto = coda.indexOf('.');
    if (punto < 1 || coda.size() - punto - 1 != 8) return 0;
    for (qsizetype i = 0; i < coda.size(); ++i) {
        const char c = coda[i];
        const bool cifra = c >= '0' && c <= '9';
        if (i < punto ? !cifra : i > punto && !cifra && !(c >= 'a' && c <= 'z')) return 0;
    }
    bool ok = false;
    const long pid = coda.left(punto).toLong(&ok);
    return ok && pid > 0 ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporaries that saves of these names left when they were
// killed: those whose process is gone (or is this one: one write at a time,
// so none of this process's is in use now). Quietly does nothing where the
// folder cannot be listed.
void pulisci_vecchi(const std::vector<bersaglio>& b) {
    for (std::size_t i = 0; i < b.size(); ++i) {
        const bersaglio& t = b[i];
        if (!prima_nella_cartella(b, i)) continue;
        per_file(t.l.testo_cartella);
        const int fd = s_openat(t.l.cartella.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (fd < 0) continue;
        DIR* d = ::fdopendir(fd);
        if (!d) {
            ::close(fd);
            continue;
        }
        std::vector<QByteArray> vecchi;
        while (const dirent* v = ::readdir(d)) {
            const QByteArray voce(v->d_name);
            for (auto s = b.begin() + static_cast<std::ptrdiff_t>(i); s != b.end(); ++s) {
                if (!stessa_cartella(*s, t)) continue;
                const pid_t pid = processo_del_temporaneo(voce, s->l.nome);
                if (pid > 0 && (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH))) {
                    vecchi.push_back(voce);
                    break;
                }
            }
        }
        ::closedir(d);
        for (const QByteArray& v : vecchi) s_unlinkat(t.l.cartella.get(), v.constData());
    }
}

mode_t maschera_creazione() {
    // Read without changing it: setting the mask to read it back would open
    // a moment in which another thread's new files get every permission.
    if (FILE* f = std::fopen("/proc/self/status", "re")) {
        char riga[256];
        unsigned m = 0;
        bool letta = false;
        while (!letta && std::fgets(riga, sizeof riga, f)) letta = std::sscanf(riga, "Umask: %o", &m) == 1;
        std::fclose(f);
        if (letta) return static_cast<mode_t>(m);
    }
    const mode_t m = ::umask(0);  // kernels without the field
    ::umask(m);
    return m;
}

// The output's content into d: its producer's, or its bytes.
int scrivi_contenuto(const uscita_file& u, destinazione& d) {
    return u.produci ? u.produci(d) : scrivi_tutto(d.fd, u.dati.constData(), static_cast<std::size_t>(u.dati.size()));
}

bool non_supportato(int e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP; }

// What an open with O_TMPFILE answers where the kernel or the file system
// has no unnamed files.
bool senza_file_anonimi(int e) { return non_supportato(e) || e == EISDIR || e == ENOENT; }

// The new file gets the old one's owner where the user may give it (root),
// else at least its group where the user belongs to it, and the old
// permission bits; set-id bits only if owner and group are the old ones, so
// that nobody gets a set-id file of their own from someone else's.
int proprietario_e_permessi(int fd, const bersaglio& t, mode_t maschera) {
    if (!t.esiste) return s_fchmod(fd, 0666 & ~maschera) == 0 ? 0 : errno;
    const struct stat& v = t.vecchio;
    if ((v.st_uid != ::geteuid() || v.st_gid != ::getegid()) && s_fchown(fd, v.st_uid, v.st_gid) != 0) {
        if (errno != EPERM) return errno;
        if (v.st_gid != ::getegid() && s_fchown(fd, static_cast<uid_t>(-1), v.st_gid) != 0 && errno != EPERM) return errno;
    }
    struct stat n;
    if (s_fstat(fd, &n) != 0) return errno;
    mode_t modo = v.st_mode & 07777;
    if (n.st_uid != v.st_uid || n.st_gid != v.st_gid) modo &= ~mode_t(06000);
    return s_fchmod(fd, modo) == 0 ? 0 : errno;
}

// What linkat answers where the file system has no hard links.
bool senza_collegamenti(int e) { return non_supportato(e) || e == EPERM || e == EMLINK; }

// A copy of the old file under riserva in its folder, with its owner and
// permission bits as a new file gets them: where there are no hard links,
// the old content's stand-in while the new file takes the name. 0 or an
// errno (an old file the user may not read cannot be copied: the save then
// fails and everything is put back).
int copia_vecchio(const bersaglio& t, const QByteArray& riserva) {
    const int c = t.l.cartella.get();
    descrittore da(s_openat(c, t.l.nome.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0));
    if (!da.valido()) return errno;
    const int a = s_openat(c, riserva.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (a < 0) return errno;
    int e = 0;
    std::vector<char> pezzo(1 << 16);
    for (ssize_t n; !e && (n = s_read(da.get(), pezzo.data(), pezzo.size())) != 0;) {
        if (n < 0) e = errno == EINTR ? 0 : errno;
        else e = scrivi_tutto(a, pezzo.data(), static_cast<std::size_t>(n));
    }
    if (!e) e = proprietario_e_permessi(a, t, 0);
    // on the disk before the old file goes: a power loss must not leave
    // the name's old content only in memory
    if (!e && s_fdatasync(a) != 0 && !non_supportato(errno)) e = errno;
    if (s_close(a) != 0 && !e) e = errno;
    return e;
}

// One save, in phases. Each phase either succeeds or fails with the whole
// state known here, and the undo has one owner: until the first old file
// has gone, the destructor puts every old file back and removes every
// temporary one.
class transazione {
public:
    explicit transazione(std::vector<bersaglio>& b) : b_(b) {}
    ~transazione() {
        if (!conclusa_) annulla();
    }
    transazione(const transazione&) = delete;
    transazione& operator=(const transazione&) = delete;

    esito scrivi_temporanei();
    esito scrivi_speciali();
    esito posa();
    esito sincronizza_cartelle();
    esito togli_vecchi();

private:
    void annulla();
    void avvisa(const QString& a) { avviso_ += (avviso_.isEmpty() ? "" : "; ") + a; }

    std::vector<bersaglio>& b_;
    // Ctrl-C meanwhile removes the temporary files before it ends the process.
    guardia_segnali guardia_;
    bool conclusa_ = false;
    bool presa_dal_segnale_ = false;  // a handler took the temporary files over
    QString avviso_;
};

// Phase 1: every regular file written whole beside its place, in the order
// given: data, owner and permission bits, synced, closed. An unnamed file
// where the file system allows (nothing is left if the process dies), else
// a hidden name that the signal guard knows.
esito transazione::scrivi_temporanei() {
    const mode_t maschera = maschera_creazione();
    // an unnamed file is named later through /proc
    const bool anonimi = ::access("/proc/self/fd", X_OK) == 0;
    for (bersaglio& t : b_) {
        if (t.speciale) continue;
        per_file(t.percorso->byte());
        const int cartella = t.l.cartella.get();
        int fd = anonimi ? s_openat(cartella, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1;
        if (fd < 0 && anonimi && !senza_file_anonimi(errno)) return errore_di(*t.percorso, errno);
        if (fd < 0) {
            const int e = con_nome_libero(t.l.nome, [&](const QByteArray& nome) {
                guardia_.registra(cartella, nome);
                fd = s_openat(cartella, nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
                if (fd < 0) return errno;
                t.temporaneo = nome;
                return 0;
            });
            if (e) return errore_di(*t.percorso, e);
        }
        destinazione d{fd, true, {}};
        int e = scrivi_contenuto(*t.u, d);
        if (!e) e = proprietario_e_permessi(fd, t, maschera);
        if (!e && s_fdatasync(fd) != 0 && !non_supportato(errno)) e = errno;
        if (!e && t.temporaneo.isEmpty()) {
            // held through a descriptor of its own once the written one is closed
            char proc[40];
            std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
            t.tenuto = descrittore(s_open(proc, O_PATH | O_CLOEXEC, 0));
            if (!t.tenuto.valido()) e = errno;
        }
        if (s_close(fd) != 0 && !e) e = errno;
        if (e) return errore_di(*t.percorso, e, d.motivo);
    }
    return {};
}

// Phase 2: special targets take their bytes in place, before any file
// changes. A reader that has gone (a pipe into head) must come back as
// EPIPE, not end the process with the temporary files still there.
esito transazione::scrivi_speciali() {
    if (std::none_of(b_.begin(), b_.end(), [](const bersaglio& t) { return t.speciale; })) return {};
    struct sigaction ignora {};
    ignora.sa_handler = SIG_IGN;
    struct rimetti_pipe {
        struct sigaction prima {};
        ~rimetti_pipe() { ::sigaction(SIGPIPE, &prima, nullptr); }
    } pipe;
    ::sigaction(SIGPIPE, &ignora, &pipe.prima);
    for (bersaglio& t : b_) {
        if (!t.speciale) continue;
        per_file(t.percorso->byte());
        int e = 0;
        destinazione d;
        if (t.uscita_standard) {
            std::fflush(stdout);
            d.fd = STDOUT_FILENO;
            e = scrivi_contenuto(*t.u, d);
        } else {
            // by its path: the kernel follows the links looked at in esamina,
            // and /proc's descriptor links too
            d.fd = s_open(t.percorso->byte().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
            if (d.fd < 0) {
                e = errno;
            } else {
                e = scrivi_contenuto(*t.u, d);
                if (s_close(d.fd) != 0 && !e) e = errno;
            }
        }
        if (e) return errore_di(*t.percorso, e, d.motivo);
    }
    return {};
}

// Phase 3: each file takes its place; the old one stays reachable under a
// spare name until all are in place. From here a signal waits until every
// file is in place or put back.
esito transazione::posa() {
    if (!guardia_.posa()) {
        // a handler on another thread is removing the temporaries and ending
        // the process: it owns them now
        presa_dal_segnale_ = true;
        return errore_di(*b_.front().percorso, EINTR);
    }
    // the unnamed files that will replace one get their names, all first, so
    // that the exchanges follow each other closely
    for (bersaglio& t : b_) {
        if (t.speciale || !t.esiste || !t.tenuto.valido()) continue;
        per_file(t.percorso->byte());
        const int e = con_nome_libero(t.l.nome, [&](const QByteArray& nome) {
            if (s_linkat_fd(t.tenuto.get(), t.l.cartella.get(), nome.constData()) != 0) return errno;
            t.temporaneo = nome;
            return 0;
        });
        if (e) return errore_di(*t.percorso, e);
        t.tenuto.chiudi();
    }
    for (bersaglio& t : b_) {
        if (t.speciale) continue;
        per_file(t.percorso->byte());
        const int c = t.l.cartella.get();
        const char* a = t.l.nome.constData();
        int e = 0;
        if (t.esiste) {
            const char* da = t.temporaneo.constData();
            if (s_renameat2(c, da, c, a, RENAME_EXCHANGE) == 0) {
                t.posa = bersaglio::scambiato;
                t.riserva = std::exchange(t.temporaneo, {});
            } else if (!non_supportato(errno)) {
                e = errno;
            } else {
                // no atomic exchange here: the old file gets a second name
                // first (or, without hard links, a copy under it), so that
                // the name is never without a file
                e = con_nome_libero(t.l.nome, [&](const QByteArray& riserva) {
                    int r = s_linkat(c, a, c, riserva.constData()) == 0 ? 0 : errno;
                    if (r != 0 && !senza_collegamenti(r)) return r;
                    // from here the spare name is this save's to remove
                    t.riserva = riserva;
                    t.posa = bersaglio::collegato;
                    if (r) r = copia_vecchio(t, riserva);
                    if (r == EEXIST) t.riserva.clear(), t.posa = bersaglio::da_posare;  // someone else's name
                    return r;
                });
                if (!e && s_renameat(c, da, c, a) != 0) e = errno;
                if (!e) {
                    t.posa = bersaglio::sostituito;
                    t.temporaneo.clear();
                }
            }
        } else if (t.tenuto.valido()) {
            if (s_linkat_fd(t.tenuto.get(), c, a) == 0) {
                t.posa = bersaglio::nuovo;
                t.tenuto.chiudi();
            } else {
                e = errno;
            }
        } else {
            const char* da = t.temporaneo.constData();
            if (s_renameat2(c, da, c, a, RENAME_NOREPLACE) == 0 || (non_supportato(errno) && s_renameat(c, da, c, a) == 0)) {
                t.posa = bersaglio::nuovo;
                t.temporaneo.clear();
            } else {
                e = errno;
            }
        }
        if (e) return errore_di(*t.percorso, e);
    }
    return {};
}

// Phase 4: the new names made durable before the old files go. A folder
// that may be written and searched but not read cannot be opened to be
// synced at all: the save then stands, with a warning.
esito transazione::sincronizza_cartelle() {
    for (std::size_t i = 0; i < b_.size(); ++i) {
        const bersaglio& t = b_[i];
        if (!prima_nella_cartella(b_, i)) continue;
        per_file(t.l.testo_cartella);
        const int fd = s_openat(t.l.cartella.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (fd < 0 && (errno == EACCES || errno == EPERM)) {
            avvisa(testi_file::tr("files written, but the folder %1 could not be synced: %2")
                       .arg(mostrabile(t.l.testo_cartella), motivo_errno(errno, false)));
            continue;
        }
        int e = fd < 0 ? errno : 0;
        if (fd >= 0) {
            if (s_fsync(fd) != 0 && !non_supportato(errno)) e = errno;
            if (s_close(fd) != 0 && !e) e = errno;
        }
        if (e) return errore_di(*t.percorso, e);
    }
    return {};
}

// Phase 5: the old files go, latest first. Until one has gone, a failure
// can still put every old file back; after that only a spare copy can be
// left over, beside a complete new set.
esito transazione::togli_vecchi() {
    for (auto it = b_.rbegin(); it != b_.rend(); ++it) {
        bersaglio& t = *it;
        if (t.posa != bersaglio::scambiato && t.posa != bersaglio::sostituito) continue;
        per_file(t.percorso->byte());
        if (s_unlinkat(t.l.cartella.get(), t.riserva.constData()) == 0 || errno == ENOENT) {
            conclusa_ = true;
            t.riserva.clear();
            continue;
        }
        const int e = errno;
        if (!conclusa_) return errore_di(*t.percorso, e);
        avvisa(testi_file::tr("files written, but the spare copy %1 could not be removed: %2")
                   .arg(mostrabile(t.l.testo_cartella + '/' + t.riserva), motivo_errno(e, false)));
    }
    conclusa_ = true;
    esito fatto;
    fatto.avviso = avviso_;
    return fatto;
}

// Puts every old file back, latest first, and removes every temporary one.
// A second fault here leaves the files as they are: nothing further could
// be done about it.
void transazione::annulla() {
    if (presa_dal_segnale_) return;
    for (auto it = b_.rbegin(); it != b_.rend(); ++it) {
        bersaglio& t = *it;
        if (t.speciale) continue;
        per_file(t.percorso->byte());
        const int c = t.l.cartella.get();
        const char* nome = t.l.nome.constData();
        switch (t.posa) {
        case bersaglio::da_posare: break;
        case bersaglio::scambiato:
            // the old file back in its place; the new one, now at the spare name, goes
            if (s_renameat2(c, t.riserva.constData(), c, nome, RENAME_EXCHANGE) == 0) s_unlinkat(c, t.riserva.constData());
            break;
        case bersaglio::sostituito: s_renameat(c, t.riserva.constData(), c, nome); break;
        case bersaglio::collegato: s_unlinkat(c, t.riserva.constData()); break;
        case bersaglio::nuovo: s_unlinkat(c, nome); break;
        }
        if (!t.temporaneo.isEmpty()) s_unlinkat(c, t.temporaneo.constData());
        t.tenuto.chiudi();
    }
}

}  // namespace

bool stesso_file(const percorso_file& a, const percorso_file& b) {
    bersaglio ta, tb;
    if (identifica(a, false, ta) || identifica(b, false, tb)) return a == b;
    return stessa(ta.id, tb.id);
}

esito controlla_uscite(const std::vector<percorso_file>& percorsi, regole_scrittura regole) {
    std::vector<bersaglio> b;
    return esamina(percorsi, regole, b);
}

esito scrivi_file(const percorso_file& percorso, const QByteArray& dati, regole_scrittura regole) {
    return scrivi_insieme({{percorso, dati}}, regole);
}

esito scrivi_insieme(const std::vector<uscita_file>& file, regole_scrittura regole) {
    // one at a time: the signal handler's list is one for the process
    static std::mutex uno_alla_volta;
    const std::lock_guard<std::mutex> blocco(uno_alla_volta);
    std::vector<percorso_file> percorsi;
    for (const uscita_file& u : file) percorsi.push_back(u.percorso);
    std::vector<bersaglio> b;
    if (esito e = esamina(percorsi, regole, b); !e) return e;
    for (std::size_t i = 0; i < file.size(); ++i) b[i].u = &file[i];
    pulisci_vecchi(b);
    transazione t(b);
    if (esito e = t.scrivi_temporanei(); !e) return e;
    if (esito e = t.scrivi_speciali(); !e) return e;
    if (esito e = t.posa(); !e) return e;
    if (esito e = t.sincronizza_cartelle(); !e) return e;
    return t.togli_vecchi();
}

}  // namespace quintavelo
