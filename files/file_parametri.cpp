// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/file_parametri.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "files/lingua.h"
#include "files/numeri.h"
#include "files/sistema.h"

namespace quintavelo {

namespace {

// One item of the file: a float or a 16-bit field of the set.
struct campo {
    double insieme_parametri::* reale = nullptr;
    std::int16_t insieme_parametri::* intero = nullptr;
};

constexpr campo canale(std::int16_t insieme_parametri::* m) { return {nullptr, m}; }

// The file's order: line by line, three items a line.
constexpr campo campi[21] = {
    {&insieme_parametri::ingr}, {&insieme_parametri::centrox}, {&insieme_parametri::centroy},
    {&insieme_parametri::zreal}, {&insieme_parametri::zimm}, {nullptr, &insieme_parametri::modo},
    canale(&insieme_parametri::rp), canale(&insieme_parametri::vp), canale(&insieme_parametri::bp),
    canale(&insieme_parametri::rd), canale(&insieme_parametri::vd), canale(&insieme_parametri::bd),
    canale(&insieme_parametri::ri), canale(&insieme_parametri::vi), canale(&insieme_parametri::bi),
    {&insieme_parametri::vel1}, {&insieme_parametri::vel2}, {&insieme_parametri::vel3},
    {nullptr, &insieme_parametri::perm}, {nullptr, &insieme_parametri::sat}, {nullptr, &insieme_parametri::lum},
};

constexpr int zona = 14;

bool separatore(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An item as it may stand in a one-line message: printable ASCII, short.
QString item_mostrato(std::string_view t) {
    QString s;
    for (std::size_t i = 0; i < t.size() && i < 24; ++i) s += t[i] >= ' ' && t[i] <= '~' ? QChar(t[i]) : QChar('?');
    if (t.size() > 24) s += "...";
    return s;
}

}  // namespace

QByteArray testo_parametri(const insieme_parametri& p) {
    QByteArray testo;
    for (int riga = 0; riga < 7; ++riga) {
        const qsizetype inizio = testo.size();
        for (int k = 0; k < 3; ++k) {
            const campo& c = campi[riga * 3 + k];
            testo += (c.reale ? num_testo(p.*c.reale) : num_testo(p.*c.intero)).c_str();
            testo += ' ';
            // on to the next zone start; an item ending exactly on one needs no blanks
            if (k < 2)
                while ((testo.size() - inizio) % zona != 0) testo += ' ';
        }
        testo += "\r\n";
    }
    return testo;
}

esito scrivi_parametri(const percorso_file& percorso, const insieme_parametri& p) {
    return scrivi_file(percorso, testo_parametri(p));
}

namespace {

// The reader, fed the input piece by piece: an item may span two pieces,
// and nothing after the 21st item is looked at.
class lettore {
public:
    // nome: the file's name as shown, empty for parameters read from bytes
    lettore(const insieme_parametri& base, QString nome) : letto(base), nome_(std::move(nome)) {}

    // Takes the next bytes; false once the set is complete or has failed.
    bool dai(std::string_view pezzo) {
        for (const char c : pezzo) {
            const std::size_t qui = posizione_++;
            if (separatore(c)) {
                if (!item_.empty() && !chiudi()) return false;
                continue;
            }
            if (item_.empty()) inizio_item_ = qui;
            if (item_.size() == massimo_item) {
                errore_ = testi_file::tr("item %1 (%2) too long").arg(n_ + 1).arg(item_mostrato(item_));
                return false;
            }
            item_ += c;
        }
        return true;
    }

    // The input has ended: an item running to the end counts.
    void fine() {
        if (!item_.empty() && !chiudi()) return;
        if (n_ < 21 && errore_.isEmpty()) errore_ = testi_file::tr("fewer than 21 numbers");
    }

    esito risultato() const {
        if (errore_.isEmpty()) return {};
        return fallito(nome_.isEmpty() ? testi_file::tr("cannot read the parameters: %1").arg(errore_)
                                       : testi_file::tr("cannot read %1: %2").arg(nome_, errore_));
    }

    insieme_parametri letto;

private:
    // One item is complete; false when it is bad or was the 21st.
    bool chiudi() {
        std::string_view item = item_;
        // a byte order mark some editors put before the first number
        if (inizio_item_ == 0 && item.starts_with("\xEF\xBB\xBF")) item.remove_prefix(3);
        if (item.empty()) {  // the mark alone
            item_.clear();
            return true;
        }
        const int n = n_ + 1;
        const QString mostrato = item_mostrato(item);
        double v = 0;
        if (leggi_numero(item, v) != item.size())
            return ferma(testi_file::tr("item %1 (%2) is not a number").arg(n).arg(mostrato));
        const campo& c = campi[n_];
        if (c.reale) {
            letto.*c.reale = v;
        } else {
            if (v != std::trunc(v)) return ferma(testi_file::tr("item %1 (%2) is not a whole number").arg(n).arg(mostrato));
            if (v < -32768 || v > 32767) return ferma(testi_file::tr("item %1 (%2) is beyond 16 bits").arg(n).arg(mostrato));
            // kept as read: the colouring defines every 16-bit value
            letto.*c.intero = static_cast<std::int16_t>(v);
        }
        item_.clear();
        return ++n_ < 21;
    }
    bool ferma(QString errore) {
        errore_ = std::move(errore);
        return false;
    }

    QString nome_, errore_;
    std::string item_;
    std::size_t posizione_ = 0, inizio_item_ = 0;
    int n_ = 0;
};

}  // namespace

esito leggi_parametri_dati(std::string_view dati, insieme_parametri& p, const QString& nome) {
    lettore l(p, nome);
    if (l.dai(dati)) l.fine();
    const esito e = l.risultato();
    if (e) p = l.letto;
    return e;
}

esito leggi_parametri(const percorso_file& percorso, insieme_parametri& p) {
    using namespace sistema;
    const QString nome = percorso.mostrato();
    const auto non_letto = [&](const QString& motivo) { return fallito(testi_file::tr("cannot read %1: %2").arg(nome, motivo)); };
    const auto problema = [&](int e) { return non_letto(motivo_errno(e, true)); };
    if (percorso.vuoto() || percorso.byte().contains('\0')) return problema(ENOENT);
    // Looked at before it is opened: opening a device may have effects of
    // its own, and a FIFO would wait for a writer.
    struct stat st;
    if (s_stat(percorso.byte().constData(), &st) != 0) return problema(errno);
    if (S_ISDIR(st.st_mode)) return problema(EISDIR);
    if (!S_ISREG(st.st_mode)) return non_letto(testi_file::tr("not a regular file"));
    const int fd = s_open(percorso.byte().constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) return problema(errno);
    // the name may have changed hands between the look and the open
    if (s_fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = errno;
        ::close(fd);
        return S_ISREG(st.st_mode) ? problema(e) : non_letto(testi_file::tr("not a regular file"));
    }

    lettore l(p, nome);
    std::vector<char> pezzo(1 << 16);
    for (;;) {
        const ssize_t n = s_read(fd, pezzo.data(), pezzo.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return problema(e == EAGAIN ? EIO : e);
        }
        if (n == 0) {
            l.fine();
            break;
        }
        if (!l.dai({pezzo.data(), static_cast<std::size_t>(n)})) break;
    }
    ::close(fd);  // read only: nothing a close could lose
    const esito e = l.risultato();
    if (e) p = l.letto;
    return e;
}

percorso_file percorso_bmp(const percorso_file& percorso) {
    // three characters, not three bytes: a UTF-8 sequence is one
    const QByteArray& b = percorso.byte();
    qsizetype fine = b.size();
    for (int k = 0; k < 3; ++k) {
        if (fine == 0) return {};
        qsizetype inizio = fine - 1;
        // back over up to three continuation bytes to a lead byte that needs exactly them
        qsizetype guida = inizio;
        while (guida > 0 && fine - guida < 4 && (static_cast<unsigned char>(b[guida]) & 0xC0) == 0x80) --guida;
        const unsigned char g = static_cast<unsigned char>(b[guida]);
        const qsizetype lung = g >= 0xF0 && g < 0xF8 ? 4 : g >= 0xE0 ? 3 : g >= 0xC0 ? 2 : 1;
        if (guida < inizio && g >= 0xC0 && g < 0xF8 && lung == fine - guida) inizio = guida;
        fine = inizio;
    }
    return percorso_file::da_byte(b.left(fine) + "bmp");
}

esito controlla_nome(const percorso_file& percorso) {
    const auto rifiuto = [&](const QString& motivo) {
        return fallito(testi_file::tr("cannot save %1: %2").arg(percorso.mostrato(), motivo));
    };
    if (percorso.vuoto()) return fallito(testi_file::tr("cannot save: no file name"));
    const QByteArray bmp = percorso_bmp(percorso).byte();
    if (bmp.isEmpty()) return rifiuto(testi_file::tr("name too short"));
    // the bytes that percorso_bmp replaces
    if (percorso.byte().mid(bmp.size() - 3).contains('/'))
        return rifiuto(testi_file::tr("a file name of fewer than three characters"));
    if (bmp == percorso.byte())
        return rifiuto(testi_file::tr("the name ends in \"bmp\": the picture would take the parameters' place"));
    return {};
}

}  // namespace quintavelo
