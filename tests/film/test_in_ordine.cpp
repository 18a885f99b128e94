// SPDX-License-Identifier: GPL-3.0-or-later
// Frames made several at once and handed on in order: each frame once, in
// order, never too far ahead, and the first failure ending the work.

#include <QTest>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "tools/film/in_ordine.h"

using namespace quintavelo;

namespace {

// Work of uneven length, so that frames finish out of order.
unsigned lavoro(int k) {
    // Unsigned arithmetic wraps by definition, so the result depends on k alone and the receiving
    // side can compute it again to check it.
    unsigned x = static_cast<unsigned>(k) * 2654435761u;
    // Between 2000 and 201999 rounds; frame 0 gets the minimum of 2000.
    const int giri = 2000 + static_cast<int>((x >> 7) % 200000);
    for (int i = 0; i < giri; ++i) x = x * 1664525u + 1013904223u;
    return x;
}

}  // namespace

class test_in_ordine : public QObject {
    Q_OBJECT
private slots:
    void in_ordine_e_mai_troppo_avanti_data();
    void in_ordine_e_mai_troppo_avanti();
    void fallimento_del_calcolo();
    void fallimento_della_consegna();
    void memoria_esaurita();
};

void test_in_ordine::in_ordine_e_mai_troppo_avanti_data() {
    QTest::addColumn<int>("primo");
    QTest::addColumn<int>("ultimo");
    QTest::addColumn<int>("paralleli");
    QTest::addColumn<int>("anticipo");
    QTest::newRow("0..199 on 8, 12 ahead") << 0 << 199 << 8 << 12;
    // The lead of 1 is smaller than the 3 threads. The accepted bound is the larger of the two, so
    // up to 3 frames may be under way.
    QTest::newRow("40..59 on 3, ahead as many as run") << 40 << 59 << 3 << 1;
    QTest::newRow("one frame on 8") << 7 << 7 << 8 << 16;
    QTest::newRow("one thread") << 0 << 30 << 1 << 4;
}

void test_in_ordine::in_ordine_e_mai_troppo_avanti() {
    QFETCH(int, primo);
    QFETCH(int, ultimo);
    QFETCH(int, paralleli);
    QFETCH(int, anticipo);
    std::atomic<int> consegnati{0}, presi{0};
    std::atomic<int> massimo_avanti{0};
    std::mutex m;
    std::set<std::thread::id> fili;
    QList<int> visti;
    const esito e = in_ordine<unsigned>(
        primo, ultimo, paralleli, anticipo,
        [&](int k, unsigned& fatto) {
            // Frames started, this one included, less frames delivered: with 5 started and 2
            // delivered the distance is 3.
            const int avanti = ++presi - consegnati;
            // Raises the maximum without a lock. A failed exchange reloads v with the current
            // value, and the loop ends once v is at least avanti.
            for (int v = massimo_avanti; avanti > v && !massimo_avanti.compare_exchange_weak(v, avanti);) {
            }
            {
                // The set is filled from several threads and has no protection of its own.
                const std::lock_guard<std::mutex> l(m);
                fili.insert(std::this_thread::get_id());
            }
            fatto = lavoro(k);
            return esito{};
        },
        [&](int k, unsigned& fatto) {
            // Recomputing the value shows that the result belongs to frame k and was not mixed up
            // with that of a frame made at the same time.
            if (fatto != lavoro(k)) return fallito(QString("frame %1 with another's result").arg(k));
            // The list has no lock: the test relies on deliveries coming one at a time.
            visti << k;
            ++consegnati;
            return esito{};
        });
    QVERIFY2(e, qPrintable(e.errore));
    QList<int> attesi;
    for (int k = primo; k <= ultimo; ++k) attesi << k;
    QCOMPARE(visti, attesi);
    QVERIFY(massimo_avanti <= std::max(anticipo, paralleli));
    QVERIFY(!fili.count(std::this_thread::get_id()));  // computed on its own threads
}

void test_in_ordine::fallimento_del_calcolo() {
    std::atomic<int> dopo{0};
    QList<int> visti;
    const esito e = in_ordine<int>(
        0, 999, 4, 8,
        [&](int k, int& fatto) {
            if (k == 50) return fallito("frame 50 failed");
            // Frame 50 is never delivered, so the lead of 8 holds back the rest; a start at frame
            // 59 or later is counted as an error.
            if (k > 50 + 8) ++dopo;
            fatto = k;
            return esito{};
        },
        [&](int k, int&) {
            visti << k;
            return esito{};
        });
    QVERIFY(!e);
    QCOMPARE(e.errore, QString("frame 50 failed"));
    QList<int> attesi;  // every frame before the failure, in order
    for (int k = 0; k < 50; ++k) attesi << k;
    QCOMPARE(visti, attesi);
    QCOMPARE(dopo.load(), 0);  // nothing taken more than the lead ahead of the failure
}

void test_in_ordine::fallimento_della_consegna() {
    std::atomic<int> massimo{0};
    QList<int> visti;
    const esito e = in_ordine<int>(
        0, 999, 4, 6,
        [&](int k, int&) {
            for (int v = massimo; k > v && !massimo.compare_exchange_weak(v, k);) {
            }
            return esito{};
        },
        [&](int k, int&) {
            // The frame is noted before its delivery fails, so frames 0 to 20 make the 21 entries
            // expected below.
            visti << k;
            return k == 20 ? fallito("disk full") : esito{};
        });
    QCOMPARE(e.errore, QString("disk full"));
    QCOMPARE(visti.size(), 21);
    // While frame 20 is being delivered, 20 frames are done, and a lead of 6 allows only 20 to 25
    // to have been started.
    QVERIFY(massimo < 20 + 6);
}

void test_in_ordine::memoria_esaurita() {
    // The return type is spelled out because it cannot be deduced from an empty brace list. An
    // exception leaving a thread's function would end the program, so the allocation failure has
    // to come back as an ordinary error.
    const esito e = in_ordine<int>(
        0, 9, 2, 2, [](int k, int&) -> esito { if (k == 3) throw std::bad_alloc(); return {}; },
        [](int, int&) { return esito{}; });
    QCOMPARE(e.errore, QString("not enough memory"));
}

QTEST_GUILESS_MAIN(test_in_ordine)
#include "test_in_ordine.moc"
