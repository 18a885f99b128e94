#include <QtTest>

#include "engine/motore.h"
#include "superficie_prova.h"

using namespace quintavelo;

class test_motore : public QObject {
    Q_OBJECT
private slots:
    void predefiniti();
};

void test_motore::predefiniti() {
    prova::superficie_prova s(480, 400);
    motore m(s);
    m.inizializza();
    QCOMPARE(m.parametri.ingr, 1.0);
}

QTEST_GUILESS_MAIN(test_motore)
#include "test_motore.moc"
