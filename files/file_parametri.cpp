#include "files/file_parametri.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <string_view>

#include "files/numeri.h"

namespace quintavelo {

namespace {

// One item of the file: a float or a 16-bit field of the set.
struct campo {
    double insieme_parametri::* reale = nullptr;
    std::int16_t insieme_parametri::* intero = nullptr;
    int minimo = -32768, massimo = 32767;  // range the controls give
};

constexpr campo canale(std::int16_t insieme_parametri::* m) { return {nullptr, m, 0, 255}; }

// The file's order: line by line, three items a line.
constexpr campo campi[21] = {
    {&insieme_parametri::ingr}, {&insieme_parametri::centrox}, {&insieme_parametri::centroy},
    {&insieme_parametri::zreal}, {&insieme_parametri::zimm}, {nullptr, &insieme_parametri::modo},
    canale(&insieme_parametri::rp), canale(&insieme_parametri::vp), canale(&insieme_parametri::bp),
    canale(&insieme_parametri::rd), canale(&insieme_parametri::vd), canale(&insieme_parametri::bd),
    canale(&insieme_parametri::ri), canale(&insieme_parametri::vi), canale(&insieme_parametri::bi),
    {&insieme_parametri::vel1}, {&insieme_parametri::vel2}, {&insieme_parametri::vel3},
    {nullptr, &insieme_parametri::perm, 1, 6}, {nullptr, &insieme_parametri::sat, 0, 200},
    {nullptr, &insieme_parametri::lum, 0, 200},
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

esito scrivi_parametri(const QString& percorso, const insieme_parametri& p) {
    return scrivi_atomico(percorso, testo_parametri(p));
}

esito leggi_parametri(const QString& percorso, insieme_parametri& p) {
    const QString testa = QString("IMPOSSIBILE LEGGERE %1: ").arg(nome_mostrato(percorso));
    const QFileInfo info(percorso);
    if (percorso.isEmpty() || !info.exists()) return fallito(testa + "FILE INESISTENTE");
    if (info.isDir()) return fallito(testa + "È UNA CARTELLA");
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) return fallito(testa + "ACCESSO NEGATO");
    // read one byte beyond the limit, so that a device without a size is caught as well
    const QByteArray dati = f.read(massimo_file_parametri + 1);
    if (f.error() != QFileDevice::NoError) return fallito(testa + "ERRORE DI LETTURA");
    if (dati.size() > massimo_file_parametri) return fallito(testa + "FILE TROPPO GRANDE");
    f.close();

    std::string_view resto(dati.constData(), static_cast<std::size_t>(dati.size()));
    if (resto.starts_with("\xEF\xBB\xBF")) resto.remove_prefix(3);  // a byte order mark some editors add

    insieme_parametri letto = p;  // taken over only when all 21 items are good
    for (int n = 0; n < 21; ++n) {
        while (!resto.empty() && separatore(resto.front())) resto.remove_prefix(1);
        if (resto.empty()) return fallito(testa + "MENO DI 21 NUMERI");
        std::size_t lung = 0;
        while (lung < resto.size() && !separatore(resto[lung])) ++lung;
        const std::string_view item = resto.substr(0, lung);
        resto.remove_prefix(lung);

        const QString quale = QString("ELEMENTO %1 (%2)").arg(n + 1).arg(item_mostrato(item));
        double v = 0;
        if (leggi_numero(item, v) != item.size()) return fallito(testa + quale + " NON È UN NUMERO");
        const campo& c = campi[n];
        if (c.reale) {
            letto.*c.reale = v;
            continue;
        }
        if (v != std::trunc(v)) return fallito(testa + quale + " NON È UN INTERO");
        if (v < -32768 || v > 32767) return fallito(testa + quale + " FUORI DAI 16 BIT");
        // within the controls' ranges, so the controls show what the set holds
        letto.*c.intero = static_cast<std::int16_t>(std::clamp(static_cast<int>(v), c.minimo, c.massimo));
    }
    p = letto;
    return {};
}

QString percorso_bmp(const QString& percorso) {
    // three characters, not three UTF-16 units: a surrogate pair is one
    qsizetype fine = percorso.size();
    for (int k = 0; k < 3; ++k) {
        if (fine == 0) return {};
        --fine;
        if (fine > 0 && percorso[fine].isLowSurrogate() && percorso[fine - 1].isHighSurrogate()) --fine;
    }
    return percorso.left(fine) + "bmp";
}

}  // namespace quintavelo
