// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/scrittura.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/sistema.h"

namespace quintavelo {

percorso_file::percorso_file(const QString& nome) : byte_(QFile::encodeName(nome)) {}

QString percorso_file::mostrato() const { return QDir::toNativeSeparators(QFile::decodeName(byte_)); }

namespace {

using namespace sistema;

QByteArray cartella_di(const QByteArray& p) {
    const qsizetype barra = p.lastIndexOf('/');
    if (barra < 0) return ".";
    return barra == 0 ? QByteArray("/") : p.left(barra);
}

QByteArray nome_di(const QByteArray& p) { return p.mid(p.lastIndexOf('/') + 1); }

// The name a path finally reaches, symbolic links followed (a dangling
// link reaches the file it would create); 0 or an errno.
int risolvi(QByteArray p, QByteArray& reale) {
    for (int salti = 0; salti < 40; ++salti) {
        struct stat st;
        if (s_lstat(p.constData(), &st) != 0) {
            if (errno != ENOENT) return errno;
            reale = p;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) {
            reale = p;
            return 0;
        }
        QByteArray destinazione(PATH_MAX, '\0');
        const ssize_t n = s_readlink(p.constData(), destinazione.data(), destinazione.size());
        if (n < 0) return errno;
        if (n >= destinazione.size()) return ENAMETOOLONG;
        destinazione.truncate(n);
        p = destinazione.startsWith('/') ? destinazione : cartella_di(p) + '/' + destinazione;
    }
    return ELOOP;
}

// A temporary name beside reale, hidden, within the length a name may have.
QByteArray nome_temporaneo(const QByteArray& reale) {
    static const char cifre[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray coda = ".";
    for (int i = 0; i < 8; ++i) coda += cifre[QRandomGenerator::global()->bounded(36)];
    return cartella_di(reale) + "/." + nome_di(reale).left(200) + coda;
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

// One output on its way.
struct bersaglio {
    const uscita_file* u = nullptr;
    bool uscita_standard = false;  // "-"
    bool speciale = false;         // written in place
    bool esiste = false;           // a regular file stands there now
    QByteArray reale;              // the name the file lives under
    struct stat vecchio {};        // of the file that stands there
    QByteArray temporaneo;         // new content waiting to take its place
};

// A file already in its place, and how to put the old one back.
struct posato {
    enum { scambiato, messo_da_parte, nuovo } tipo;
    QByteArray reale, riserva;  // riserva: the old content's name meanwhile
};

// Puts every old file back, latest first. A second fault here leaves the
// files as they are: nothing further could be done about it.
void ripristina(std::vector<posato>& posati) {
    for (auto it = posati.rbegin(); it != posati.rend(); ++it) {
        switch (it->tipo) {
        case posato::scambiato:
            // the old file back in its place; the new one, now at the spare name, goes
            if (s_renameat2(it->riserva.constData(), it->reale.constData(), RENAME_EXCHANGE) == 0)
                s_unlink(it->riserva.constData());
            break;
        case posato::messo_da_parte: s_rename(it->riserva.constData(), it->reale.constData()); break;
        case posato::nuovo: s_unlink(it->reale.constData()); break;
        }
    }
    posati.clear();
}

bool non_supportato(int e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP; }

}  // namespace

int scrivi_tutto(int fd, const char* d, std::size_t n) {
    while (n > 0) {
        const ssize_t k = s_write(fd, d, std::min<std::size_t>(n, 1 << 30));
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

int scrivi_a(int fd, const char* d, std::size_t n, long long offset) {
    while (n > 0) {
        const ssize_t k = s_pwrite(fd, d, std::min<std::size_t>(n, 1 << 30), static_cast<off_t>(offset));
        if (k < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (k == 0) return EIO;
        d += k;
        n -= static_cast<std::size_t>(k);
        offset += k;
    }
    return 0;
}

QString motivo_errno(int e, bool lettura) {
    switch (e) {
    case ENOSPC:
    case EDQUOT: return "SPAZIO ESAURITO";
    case EACCES:
    case EPERM: return "ACCESSO NEGATO";
    case EROFS: return "FILE SYSTEM DI SOLA LETTURA";
    case ENOENT:
    case ENOTDIR: return lettura ? "FILE INESISTENTE" : "CARTELLA INESISTENTE";
    case EISDIR: return "È UNA CARTELLA";
    case ENAMETOOLONG: return "NOME TROPPO LUNGO";
    case ELOOP: return "TROPPI COLLEGAMENTI SIMBOLICI";
    case EFBIG: return "FILE TROPPO GRANDE";
    case EPIPE: return "USCITA CHIUSA";
    case EMFILE:
    case ENFILE: return "TROPPI FILE APERTI";
    case ENOMEM: return "MEMORIA INSUFFICIENTE";
    default: return lettura ? "ERRORE DI LETTURA" : "ERRORE DI SCRITTURA";
    }
}

namespace {

esito errore_di(const percorso_file& p, int e, const QString& motivo = {}) {
    return fallito(QString("IMPOSSIBILE SCRIVERE %1: %2").arg(p.mostrato(), motivo.isEmpty() ? motivo_errno(e, false) : motivo));
}

// Who a name stands for: its resolved, canonical name, and the file's
// identity when it exists. 0 or an errno.
struct identita {
    QByteArray canonico;
    bool esiste = false;
    dev_t dev = 0;
    ino_t ino = 0;
};

int identifica(const percorso_file& p, bool trattino, identita& id) {
    struct stat st;
    if (trattino && p.byte() == "-") {
        id.canonico = "-";
        if (::fstat(STDOUT_FILENO, &st) == 0) id.esiste = true, id.dev = st.st_dev, id.ino = st.st_ino;
        return 0;
    }
    QByteArray reale;
    if (const int e = risolvi(p.byte(), reale)) return e;
    char buf[PATH_MAX];
    const QByteArray cartella = cartella_di(reale);
    id.canonico = (::realpath(cartella.constData(), buf) ? QByteArray(buf) : cartella) + '/' + nome_di(reale);
    if (::stat(p.byte().constData(), &st) == 0) id.esiste = true, id.dev = st.st_dev, id.ino = st.st_ino;
    return 0;
}

bool stessa(const identita& a, const identita& b) {
    return a.canonico == b.canonico || (a.esiste && b.esiste && a.dev == b.dev && a.ino == b.ino);
}

}  // namespace

bool stesso_file(const percorso_file& a, const percorso_file& b) {
    identita ia, ib;
    if (identifica(a, false, ia) || identifica(b, false, ib)) return a == b;
    return stessa(ia, ib);
}

esito scrivi_file(const percorso_file& percorso, const QByteArray& dati, regole_scrittura regole) {
    return scrivi_insieme({{percorso, dati}}, regole);
}

namespace {

// Looks at every target before anything is written: folders, special files
// and files the user may not change are refused, and so are two names for
// one file.
esito esamina(const std::vector<percorso_file>& percorsi, regole_scrittura regole, std::vector<bersaglio>& b) {
    b.assign(percorsi.size(), {});
    std::vector<identita> id(percorsi.size());
    for (std::size_t i = 0; i < percorsi.size(); ++i) {
        const percorso_file& p = percorsi[i];
        bersaglio& t = b[i];
        if (p.vuoto()) return fallito("IMPOSSIBILE SCRIVERE: NOME DEL FILE MANCANTE");
        if (p.byte().contains('\0')) return fallito(QString("IMPOSSIBILE SCRIVERE %1: NOME NON VALIDO").arg(p.mostrato()));
        if (regole.trattino_uscita && p.byte() == "-") {
            t.uscita_standard = t.speciale = true;
        } else {
            struct stat st;
            if (s_stat(p.byte().constData(), &st) == 0) {
                if (S_ISDIR(st.st_mode)) return errore_di(p, EISDIR);
                if (!S_ISREG(st.st_mode)) {
                    if (!regole.speciali_in_posto)
                        return fallito(QString("IMPOSSIBILE SCRIVERE %1: NON È UN FILE REGOLARE").arg(p.mostrato()));
                    t.speciale = true;
                }
            } else if (errno != ENOENT) {
                return errore_di(p, errno);
            }
            if (!t.speciale) {
                if (const int e = risolvi(p.byte(), t.reale)) return errore_di(p, e);
                if (s_stat(t.reale.constData(), &t.vecchio) == 0) {
                    t.esiste = true;
                    // a file the user may not change is not replaced behind their back
                    if (::faccessat(AT_FDCWD, t.reale.constData(), W_OK, AT_EACCESS) != 0) return errore_di(p, errno);
                } else if (errno != ENOENT) {
                    return errore_di(p, errno);
                } else if (s_stat(cartella_di(t.reale).constData(), &st) != 0) {
                    return errore_di(p, errno);
                } else if (!S_ISDIR(st.st_mode)) {
                    return errore_di(p, ENOTDIR);
                }
            }
        }
        if (const int e = identifica(p, regole.trattino_uscita, id[i])) return errore_di(p, e);
        for (std::size_t j = 0; j < i; ++j)
            if (stessa(id[i], id[j]))
                return fallito(QString("IMPOSSIBILE SCRIVERE %1: È LO STESSO FILE DI %2").arg(p.mostrato(), percorsi[j].mostrato()));
    }
    return {};
}

}  // namespace

esito controlla_uscite(const std::vector<percorso_file>& percorsi, regole_scrittura regole) {
    std::vector<bersaglio> b;
    return esamina(percorsi, regole, b);
}

esito scrivi_insieme(const std::vector<uscita_file>& file, regole_scrittura regole) {
    std::vector<percorso_file> percorsi;
    for (const uscita_file& u : file) percorsi.push_back(u.percorso);
    std::vector<bersaglio> b;
    if (esito e = esamina(percorsi, regole, b); !e) return e;
    for (std::size_t i = 0; i < file.size(); ++i) b[i].u = &file[i];
    // Ctrl-C meanwhile removes the temporary files before it ends the process.
    guardia_segnali guardia;

    // Removes the temporary files written so far.
    const auto scarta = [&b] {
        for (bersaglio& t : b)
            if (!t.temporaneo.isEmpty()) {
                s_unlink(t.temporaneo.constData());
                t.temporaneo.clear();
            }
    };

    // Every regular file written whole beside its place, in the order given.
    const mode_t maschera = maschera_creazione();
    for (bersaglio& t : b) {
        if (t.speciale) continue;
        int fd = -1;
        for (int prova = 0; prova < 100 && fd < 0; ++prova) {
            const QByteArray nome = nome_temporaneo(t.reale);
            guardia.registra(nome);
            fd = s_open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd >= 0) {
                t.temporaneo = nome;
            } else if (errno == EEXIST) {
                guardia.ritira();
            } else {
                break;
            }
        }
        if (fd < 0) {
            const int e = errno;
            scarta();
            return errore_di(t.u->percorso, e);
        }
        destinazione d{fd, true, {}};
        int e = scrivi_contenuto(*t.u, d);
        // the old file's owner where we may (first: a change of owner clears
        // set-id bits), then its permission bits
        if (!e && t.esiste && (t.vecchio.st_uid != ::geteuid() || t.vecchio.st_gid != ::getegid()) &&
            s_fchown(fd, t.vecchio.st_uid, t.vecchio.st_gid) != 0 && errno != EPERM)
            e = errno;
        if (!e && s_fchmod(fd, t.esiste ? (t.vecchio.st_mode & 07777) : (0666 & ~maschera)) != 0) e = errno;
        if (!e && s_fdatasync(fd) != 0 && !non_supportato(errno)) e = errno;
        if (s_close(fd) != 0 && !e) e = errno;
        if (e) {
            scarta();
            return errore_di(t.u->percorso, e, d.motivo);
        }
    }

    // Special targets take their bytes in place, before any file changes. A
    // reader that has gone (a pipe into head) must come back as EPIPE, not
    // end the process with the temporary files still there.
    struct sigaction pipe_prima {};
    struct sigaction ignora {};
    ignora.sa_handler = SIG_IGN;
    const bool con_speciali = std::any_of(b.begin(), b.end(), [](const bersaglio& t) { return t.speciale; });
    if (con_speciali) ::sigaction(SIGPIPE, &ignora, &pipe_prima);
    struct ripristina_pipe {
        bool attivo;
        struct sigaction* prima;
        ~ripristina_pipe() {
            if (attivo) ::sigaction(SIGPIPE, prima, nullptr);
        }
    } dopo_speciali{con_speciali, &pipe_prima};
    for (bersaglio& t : b) {
        if (!t.speciale) continue;
        int e = 0;
        destinazione d;
        if (t.uscita_standard) {
            std::fflush(stdout);
            d.fd = STDOUT_FILENO;
            e = scrivi_contenuto(*t.u, d);
        } else {
            d.fd = s_open(t.u->percorso.byte().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
            if (d.fd < 0) {
                e = errno;
            } else {
                e = scrivi_contenuto(*t.u, d);
                if (s_close(d.fd) != 0 && !e) e = errno;
            }
        }
        if (e) {
            scarta();
            return errore_di(t.u->percorso, e, d.motivo);
        }
    }

    // From here a signal waits until every file is in place or put back.
    guardia.posa();

    // Each file takes its place; the old one stays reachable under the
    // temporary name until all are in place.
    std::vector<posato> posati;
    for (bersaglio& t : b) {
        if (t.speciale) continue;
        const char* da = t.temporaneo.constData();
        const char* a = t.reale.constData();
        int e = 0;
        if (t.esiste) {
            if (s_renameat2(da, a, RENAME_EXCHANGE) == 0) {
                posati.push_back({posato::scambiato, t.reale, t.temporaneo});
            } else if (non_supportato(errno)) {
                // no atomic exchange here: the old file steps aside first
                QByteArray riserva = nome_temporaneo(t.reale);
                struct stat st;
                if (s_lstat(riserva.constData(), &st) == 0) riserva = nome_temporaneo(t.reale);
                if (s_rename(a, riserva.constData()) != 0) {
                    e = errno;
                } else if (s_rename(da, a) != 0) {
                    e = errno;
                    s_rename(riserva.constData(), a);
                } else {
                    posati.push_back({posato::messo_da_parte, t.reale, riserva});
                }
            } else {
                e = errno;
            }
        } else {
            if (s_renameat2(da, a, RENAME_NOREPLACE) == 0 || (non_supportato(errno) && s_rename(da, a) == 0))
                posati.push_back({posato::nuovo, t.reale, {}});
            else
                e = errno;
        }
        if (e) {
            ripristina(posati);
            scarta();
            return errore_di(t.u->percorso, e);
        }
        t.temporaneo.clear();  // now in its place (or holding the old content, see posati)
    }

    // The new names made durable before the old files go.
    std::vector<QByteArray> cartelle;
    for (const posato& p : posati)
        if (const QByteArray c = cartella_di(p.reale); std::find(cartelle.begin(), cartelle.end(), c) == cartelle.end())
            cartelle.push_back(c);
    for (const QByteArray& c : cartelle) {
        int e = 0;
        const int fd = s_open(c.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (fd < 0) {
            e = errno;
        } else {
            if (s_fsync(fd) != 0 && !non_supportato(errno)) e = errno;
            if (s_close(fd) != 0 && !e) e = errno;
        }
        if (e) {
            ripristina(posati);
            return errore_di(file.front().percorso, e);
        }
    }

    // The old files go, latest first. Until one has gone, a failure can still
    // put every old file back; after that only a spare copy can be left over,
    // beside a complete new set.
    bool tolto = false;
    esito fatto;
    for (auto it = posati.rbegin(); it != posati.rend(); ++it) {
        if (it->riserva.isEmpty()) continue;
        if (s_unlink(it->riserva.constData()) == 0) {
            tolto = true;
            continue;
        }
        const int e = errno;
        if (!tolto) {
            ripristina(posati);
            const auto pos = std::find_if(b.begin(), b.end(), [&](const bersaglio& t) { return t.reale == it->reale; });
            return errore_di(pos->u->percorso, e);
        }
        fatto.avviso = QString("FILE SCRITTI, MA IMPOSSIBILE RIMUOVERE LA COPIA DI RISERVA %1: %2")
                           .arg(percorso_file::da_byte(it->riserva).mostrato(), motivo_errno(e, false));
    }
    return fatto;
}

}  // namespace quintavelo
