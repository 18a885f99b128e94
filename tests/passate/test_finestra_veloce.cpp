// SPDX-License-Identifier: GPL-3.0-or-later
// The fast row computer through whole passes on the window's surface, whose
// rows its threads prepare: the picture at every yield, the generator, the
// grid and the render state as the plain computer's pass leaves them.

#include <QtTest>
#include <QWidget>
#include <algorithm>

#include "comune/passate_veloci.h"
#include "window/superficie_finestra.h"

using namespace quintavelo;
using namespace quintavelo::prova;

namespace {

// The window's surface with scripted yields: rows may arrive prepared by
// the row computer's threads.
class finestra_registrata : public superficie_finestra {
public:
    finestra_registrata(QWidget& w, int larghezza, int altezza) : superficie_finestra(w, larghezza, altezza) {}
    void cedi_eventi() override {
        ++cessioni;
        // the picture as the user sees it at this yield, progress band included
        viste.push_back(qHashBits(immagine().constBits(), static_cast<std::size_t>(immagine().sizeInBytes())));
        if (auto it = azioni.find(cessioni); it != azioni.end()) {
            auto azione = it->second;  // may start a pass that yields again
            azione();
        }
        superficie_finestra::cedi_eventi();
    }
    std::map<int, std::function<void()>> azioni;
    int cessioni = 0;
    std::vector<std::size_t> viste;
};

struct esito_finestra {
    esito_passata e;
    std::vector<std::size_t> viste;  // the picture at each yield
    QImage immagine;
    std::uint64_t generatore = 0;
    long preparate = 0;
};

esito_finestra esegui_finestra(copione c, std::unique_ptr<calcolatore_righe> calcolatore, int larghezza = 121,
                               int altezza = 97) {
    QWidget w;
    finestra_registrata s(w, larghezza, altezza);
    esito_finestra f;
    esegui_copione(s, c, std::move(calcolatore), f.e);
    f.e.bip = s.bip_suonati();
    f.viste = std::move(s.viste);
    f.immagine = s.immagine();
    f.generatore = s.stato_generatore();
    f.preparate = s.righe_preparate();
    return f;
}

}  // namespace

class test_finestra_veloce : public QObject {
    Q_OBJECT
private slots:
    void passate_data() { righe_passate(); }
    void passate();
    void righe_larghe_data();
    void righe_larghe();
};

// The picture byte for byte, the generator, grid and state as the plain
// pass leaves them on the ordinary path.
void test_finestra_veloce::passate() {
    QFETCH(int, caso);
    QFETCH(qint64, variante);
    QFETCH(int, threads);
    static std::map<int, esito_finestra> semplici;
    const copione c = casi_passata[caso].c;
    const esito_finestra& atteso =
        riferimento(semplici, caso, [c] { return esegui_finestra(c, calcolatore_semplice()); });
    QCOMPARE(atteso.preparate, 0L);
    const variante_forzata forzata(variante);
    const esito_finestra avuto = esegui_finestra(c, calcolatore_veloce(threads));
    QCOMPARE(stesso_esito(atteso.e, avuto.e), QString());
    QCOMPARE(avuto.generatore, atteso.generatore);
    QVERIFY(avuto.immagine == atteso.immagine);
    const auto diversa = std::mismatch(atteso.viste.begin(), atteso.viste.end(), avuto.viste.begin(), avuto.viste.end());
    QVERIFY2(diversa.first == atteso.viste.end(),
             qPrintable(QString("the picture differs at yield %1").arg(diversa.first - atteso.viste.begin() + 1)));
    // with threads of the computer's own, rows really do come prepared
    if (threads != 1 && threads_disponibili() > 1) QVERIFY(avuto.preparate > 0);
}

void test_finestra_veloce::righe_larghe_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<int>("threads");
    // an undisturbed pass, and one whose generator is moved by someone else at a yield
    std::vector<int> casi;
    for (int i = 0; i < static_cast<int>(std::size(casi_passata)); ++i) {
        const std::string nome = casi_passata[i].nome;
        if (nome == "an undisturbed pass" || nome == "a random value taken at a yield") casi.push_back(i);
    }
    QCOMPARE(casi.size(), std::size_t{2});
    for (const int caso : casi)
        for (const auto& [larghezza, altezza] : {std::pair{1400, 40}, std::pair{3840, 16}})
            for (const int t : {2, 0}) {
                const std::string nome = std::string(casi_passata[caso].nome) + ", " + std::to_string(larghezza) +
                                         " x " + std::to_string(altezza) + ", " + nome_threads(t);
                QTest::newRow(nome.c_str()) << caso << larghezza << altezza << t;
            }
}

// Rows of several pieces each (the widths of a large window and of a 4K one),
// whose extras the last piece's finisher makes: the same picture at every
// yield, generator, grid and state as the plain pass.
void test_finestra_veloce::righe_larghe() {
    QFETCH(int, caso);
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(int, threads);
    const copione c = casi_passata[caso].c;
    const esito_finestra atteso = esegui_finestra(c, calcolatore_semplice(), larghezza, altezza);
    const esito_finestra avuto = esegui_finestra(c, calcolatore_veloce(threads), larghezza, altezza);
    QCOMPARE(stesso_esito(atteso.e, avuto.e), QString());
    QCOMPARE(avuto.generatore, atteso.generatore);
    QVERIFY(avuto.immagine == atteso.immagine);
    QVERIFY(avuto.viste == atteso.viste);
    if (threads_disponibili() > 1) QVERIFY(avuto.preparate > 0);
}

QTEST_MAIN(test_finestra_veloce)
#include "test_finestra_veloce.moc"
