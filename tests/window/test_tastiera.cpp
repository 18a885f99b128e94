// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard: keys reach only controls that are shown, the focus comes
// back to its control when the command panel shows again, and Tab runs
// through the shown controls in the window's order.

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardPaths>
#include <algorithm>

#include "finestra_prova.h"

using namespace quintavelo;
using namespace quintavelo::prova;

namespace {

// Presses and keys as a user's, routed by the window system: a press goes
// to the control under it, a key to the control that holds the focus.
void premi(const finestra_prova& f, QWidget* w) {
    QTest::mouseClick(f.w->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(f.w.get(), w->rect().center()));
}
void premi_immagine(const finestra_prova& f) {
    // a corner of the client area that no panel covers
    QTest::mouseClick(f.w->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
}
void tasto(const finestra_prova& f, Qt::Key k) {
    QTest::keyClick(f.w->windowHandle(), k);
}

// What keys could change: the set, the beeps and every control's state.
struct istantanea {
    insieme_parametri p;
    int bip;
    QStringList stato;
    explicit istantanea(const finestra_prova& f) : p(f.p()), bip(f.bip()) {
        for (QLineEdit* e : f.w->findChildren<QLineEdit*>()) stato << e->objectName() + '=' + e->text();
        for (QSlider* s : f.w->findChildren<QSlider*>()) stato << s->objectName() + '=' + QString::number(s->value());
        for (QRadioButton* o : f.w->findChildren<QRadioButton*>())
            stato << o->objectName() + '=' + QString::number(o->isChecked());
    }
    bool operator==(const istantanea&) const = default;
};

QString fuoco() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(none)");
}

}  // namespace

class test_tastiera : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void tasti_con_pannello_nascosto_data();
    void tasti_con_pannello_nascosto();
    void fuoco_restituito_non_sceglie_l_opzione();
    void tab_tocca_solo_l_opzione_scelta_del_gruppo_data();
    void tab_tocca_solo_l_opzione_scelta_del_gruppo();
};

void test_tastiera::tasti_con_pannello_nascosto_data() {
    QTest::addColumn<QStringList>("premuti");  // controls pressed in turn; the last one takes the focus
    QTest::addColumn<int>("tasto_premuto");
    QTest::newRow("Space after DISEGNA does not press the hidden DISEGNA again")
        << QStringList{"disegna"} << int(Qt::Key_Space);
    QTest::newRow("a digit after a plain press does not reach the hidden CENTRO X")
        << QStringList{"vis_centrox"} << int(Qt::Key_7);
    QTest::newRow("Space after AGGIORNA does not press the hidden AGGIORNA again")
        << QStringList{"aggiorna"} << int(Qt::Key_Space);
    QTest::newRow("Backspace after a plain press does not reach the hidden INGRANDIM")
        << QStringList{"vis_ingr"} << int(Qt::Key_Backspace);
    QTest::newRow("an arrow after a plain press does not move the hidden options")
        << QStringList{"scegli_qbneg"} << int(Qt::Key_Left);
    QTest::newRow("an arrow after a plain press does not move a hidden zebra slider")
        << QStringList{"colore", "reg_vd"} << int(Qt::Key_Left);
    QTest::newRow("a digit after a plain press does not reach a hidden speed field")
        << QStringList{"scegli_mulsin", "colore", "vis_vel2"} << int(Qt::Key_4);
}

void test_tastiera::tasti_con_pannello_nascosto() {
    QFETCH(QStringList, premuti);
    QFETCH(int, tasto_premuto);
    const auto k = Qt::Key(tasto_premuto);
    finestra_prova f(483, 414);
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    QWidget* frame_com = f.c("frame_com");
    for (const QString& n : premuti) {
        if (!frame_com->isVisible()) premi_immagine(f);  // a pass hid it
        premi(f, f.c(n.toLatin1()));
    }
    QWidget* ultimo = f.c(premuti.last().toLatin1());
    if (frame_com->isVisible()) premi_immagine(f);
    QVERIFY(!frame_com->isVisible());
    const istantanea prima(f);
    tasto(f, k);
    tasto(f, Qt::Key_Tab);
    QVERIFY(istantanea(f) == prima);
    QVERIFY(!frame_com->isVisible());
    // the window holds the focus, and Tab finds nothing shown to move it to
    QCOMPARE(fuoco(), f.w->objectName());

    // shown again: the focus is back and the same key acts
    premi_immagine(f);
    QVERIFY(frame_com->isVisible());
    QCOMPARE(fuoco(), ultimo->objectName());
    tasto(f, k);
    QVERIFY(!(istantanea(f) == prima));
}

void test_tastiera::fuoco_restituito_non_sceglie_l_opzione() {
    finestra_prova f(483, 414);
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    auto* zebra = f.c<QRadioButton>("scegli_zebra");
    auto* qbpos = f.c<QRadioButton>("scegli_qbpos");
    premi(f, qbpos);
    QCOMPARE(f.p().modo, 2);
    premi_immagine(f);
    // the scheme changes while the panel is hidden, as a load's would
    zebra->setChecked(true);
    premi_immagine(f);
    QCOMPARE(QApplication::focusWidget(), qbpos);
    QVERIFY(zebra->isChecked());
    QVERIFY(!qbpos->isChecked());
    QCOMPARE(f.p().modo, 1);
    QVERIFY(f.c("colore")->isEnabled());
    // a press on it still selects it
    premi(f, qbpos);
    QVERIFY(qbpos->isChecked());
    QCOMPARE(f.p().modo, 2);
}

void test_tastiera::tab_tocca_solo_l_opzione_scelta_del_gruppo_data() {
    QTest::addColumn<QStringList>("premuti");  // before the first Tab
    QTest::addColumn<QStringList>("ordine");   // the focus from the control that holds it, Tab by Tab
    const QStringList coordinate = {"Text1", "Text2", "Text3", "Text4", "vis_ingr", "vis_centrox", "vis_centroy",
                                    "vis_zreal", "vis_zimm", "Text5"};
    const QStringList pulsanti = {"disegna", "aggiorna", "salva", "carica"};
    QTest::newRow("coordinate panel: of the five options only the selected ZEBRA")
        << QStringList{} << QStringList{"scegli_zebra", "coord", "colore"} + pulsanti + coordinate;
    QTest::newRow("coordinate panel: only the selected QBCOL -, after Text5; the disabled COLORE is passed")
        << QStringList{"scegli_qbneg", "coord"}
        << QStringList{"coord"} + pulsanti + coordinate + QStringList{"scegli_qbneg"};
    QTest::newRow("zebra panel: sliders, then their labels")
        << QStringList{"colore"}
        << QStringList{"colore"} + pulsanti +
               QStringList{"reg_rp", "reg_vp", "reg_bp", "reg_rd", "reg_vd", "reg_bd", "reg_ri", "reg_vi", "reg_bi",
                           "Text11", "Text12", "Text13", "Text14", "Text15", "Text16", "Text17", "Text18", "Text19",
                           "coord"};
    QTest::newRow("multicolour panel: labels, speeds, sliders, displays")
        << QStringList{"scegli_mulcos", "colore"}
        << QStringList{"colore"} + pulsanti +
               QStringList{"Text20", "Text21", "Text22", "Text23", "Text24", "Text25", "vis_vel1", "vis_vel2",
                           "vis_vel3", "sel_perm", "reg_sat", "reg_lum", "vis_perm", "vis_sat", "vis_lum", "coord"};
}

void test_tastiera::tab_tocca_solo_l_opzione_scelta_del_gruppo() {
    QFETCH(QStringList, premuti);
    QFETCH(QStringList, ordine);
    finestra_prova f(483, 414);
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    for (const QString& n : premuti) premi(f, f.c(n.toLatin1()));
    const insieme_parametri p = f.p();
    QCOMPARE(fuoco(), ordine.first());
    const auto giro = [&](Qt::Key k) {
        QStringList visti{fuoco()};
        for (int i = 0; i < 100; ++i) {
            tasto(f, k);
            if (fuoco() == visti.first()) break;
            visti << fuoco();
        }
        return visti;
    };
    QCOMPARE(giro(Qt::Key_Tab), ordine);
    QStringList indietro = ordine.mid(1);
    std::reverse(indietro.begin(), indietro.end());
    QCOMPARE(giro(Qt::Key_Backtab), QStringList{ordine.first()} + indietro);
    // reaching the selected option changed nothing
    QCOMPARE(f.p(), p);
}

QTEST_MAIN(test_tastiera)
#include "test_tastiera.moc"
