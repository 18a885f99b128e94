// SPDX-License-Identifier: GPL-3.0-or-later
// The scheme options, "COLORE", and the zebra and multicolour panels.

#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardPaths>

#include "finestra_prova.h"
#include "window/tassello_colore.h"

using namespace quintavelo;
using namespace quintavelo::prova;

namespace {

// The field of the set that a slider edits.
std::int16_t insieme_parametri::*campo_del_cursore(const QString& cursore) {
    // Pointers to members let a data row name a slider and have the test patch that one field in
    // an expected set. The fields listed share the type std::int16_t; the speeds are double and
    // are reached another way in velocita.
    const std::pair<const char*, std::int16_t insieme_parametri::*> campi[] = {
        {"reg_rp", &insieme_parametri::rp}, {"reg_vp", &insieme_parametri::vp}, {"reg_bp", &insieme_parametri::bp},
        {"reg_rd", &insieme_parametri::rd}, {"reg_vd", &insieme_parametri::vd}, {"reg_bd", &insieme_parametri::bd},
        {"reg_ri", &insieme_parametri::ri}, {"reg_vi", &insieme_parametri::vi}, {"reg_bi", &insieme_parametri::bi},
        {"sel_perm", &insieme_parametri::perm}, {"reg_sat", &insieme_parametri::sat},
        {"reg_lum", &insieme_parametri::lum}};
    for (const auto& [n, c] : campi)
        if (cursore == QLatin1String(n)) return c;
    // qFatal ends the whole run, so a misspelt name in a data row cannot go on with a wrong field.
    // It does not return, which is why no value follows it.
    qFatal("no slider %s", qPrintable(cursore));
}

}  // namespace

// QtTest runs the private slots in order and calls a slot once for each row that its _data partner
// adds. The tests build their own window, so a change to the parameters in one row cannot reach
// the next.
class test_pannelli : public QObject {
    Q_OBJECT
private slots:
    // Must run before a window is built, so that paths asked of QStandardPaths lead to test
    // locations and not to the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void schemi_data();
    void schemi();
    void colore_apre_data();
    void colore_apre();
    void colore_zebra_dai_campi();
    void colore_multi_dai_campi();
    void cursori_data();
    void cursori();
    void passi_dei_cursori_data();
    void passi_dei_cursori();
    void cursore_fuori_intervallo_data();
    void cursore_fuori_intervallo();
    void velocita_data();
    void velocita();
    void display_bloccati();
};

// The option chosen first puts COLORE in the opposite state, so the row sees a real change: ZEBRA
// starts from QBCOL +, which has disabled the button, and QBCOL - starts from MULTICOLOR SIN,
// which has left it enabled.
void test_pannelli::schemi_data() {
    QTest::addColumn<QString>("prima");  // the option chosen before
    QTest::addColumn<QString>("opzione");
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("colore");
    QTest::newRow("QBCOL + disables COLORE") << "scegli_zebra" << "scegli_qbpos" << 2 << false;
    QTest::newRow("QBCOL - disables COLORE") << "scegli_mulsin" << "scegli_qbneg" << 3 << false;
    QTest::newRow("ZEBRA enables COLORE again") << "scegli_qbpos" << "scegli_zebra" << 1 << true;
    QTest::newRow("MULTICOLOR SIN enables COLORE") << "scegli_qbneg" << "scegli_mulsin" << 4 << true;
    QTest::newRow("MULTICOLOR COS enables COLORE") << "scegli_qbpos" << "scegli_mulcos" << 5 << true;
}

void test_pannelli::schemi() {
    QFETCH(QString, prima);
    QFETCH(QString, opzione);
    QFETCH(int, modo);
    QFETCH(bool, colore);
    // setChecked emits toggled but not clicked, so the second pass covers an option selected by
    // code, while the first covers the mouse. Each pass takes a new window, since the image and
    // the beep count are checked at the end.
    for (bool da_utente : {true, false}) {
        finestra_prova f;
        auto* a = f.c<QRadioButton>(prima.toLatin1());
        auto* b = f.c<QRadioButton>(opzione.toLatin1());
        if (da_utente) {
            QTest::mouseClick(a, Qt::LeftButton);
            QTest::mouseClick(b, Qt::LeftButton);
        } else {
            a->setChecked(true);
            b->setChecked(true);
        }
        QVERIFY(b->isChecked());
        QCOMPARE(f.p().modo, modo);
        QCOMPARE(f.c<QPushButton>("colore")->isEnabled(), colore);
        // the panel shown stays, nothing is drawn
        QVERIFY(f.c("Frame_coord")->isVisible());
        QVERIFY(!f.c("Frame_zebra")->isVisible() && !f.c("Frame_multi")->isVisible());
        // A finished render beeps once, so a count of 0 would also catch a render whose pixels all
        // came out black.
        QCOMPARE(f.bip(), 0);
        QVERIFY(tutta_nera(f.immagine()));
    }
}

// The options give schemes 1 to 5. The values 7, 0 and -2 lie outside and can stand in the set
// only when something other than an option wrote them; above the range COLORE still opens a panel,
// at 0 and below it does not.
void test_pannelli::colore_apre_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("pannello");  // the sub-panel shown afterwards
    QTest::newRow("scheme 1 opens the zebra panel") << 1 << "Frame_zebra";
    QTest::newRow("scheme 4 opens the multicolour panel") << 4 << "Frame_multi";
    QTest::newRow("scheme 5 opens the multicolour panel") << 5 << "Frame_multi";
    QTest::newRow("scheme 7 from a file opens the multicolour panel") << 7 << "Frame_multi";
    QTest::newRow("scheme 3 does nothing") << 3 << "Frame_coord";
    QTest::newRow("scheme 0 from a file does nothing") << 0 << "Frame_coord";
    QTest::newRow("scheme -2 from a file does nothing") << -2 << "Frame_coord";
}

void test_pannelli::colore_apre() {
    QFETCH(int, modo);
    QFETCH(QString, pannello);
    finestra_prova f;
    // Writing the field leaves the options and the button alone. Choosing scheme 3 by its option
    // would disable COLORE, and the click would then say nothing about how the scheme number is
    // handled.
    f.p().modo = static_cast<std::int16_t>(modo);  // COLORE still enabled, as after such a load
    QTest::mouseClick(f.c("colore"), Qt::LeftButton);
    // The expected name equals one of the three, so the loop also proves that the other two
    // sub-panels are hidden.
    for (const char* n : {"Frame_coord", "Frame_zebra", "Frame_multi"})
        QCOMPARE(f.c(n)->isVisible(), pannello == QLatin1String(n));
    QVERIFY(f.c("frame_com")->isVisible());
    QCOMPARE(f.bip(), 0);
    // COORD brings the coordinate panel back
    QTest::mouseClick(f.c("coord"), Qt::LeftButton);
    QVERIFY(f.c("Frame_coord")->isVisible());
    QVERIFY(!f.c("Frame_zebra")->isVisible() && !f.c("Frame_multi")->isVisible());
}

void test_pannelli::colore_zebra_dai_campi() {
    finestra_prova f;
    // fields changed without the sliders, as a load or the engine could
    insieme_parametri& p = f.p();
    // Nine different values in the order of the names below, so a swapped channel or slider shows
    // up: the fourth field, rd, holds 40, and at i = 3 reg_rd is expected at 10 * 4.
    p.rp = 10, p.vp = 20, p.bp = 30, p.rd = 40, p.vd = 50, p.bd = 60, p.ri = 70, p.vi = 80, p.bi = 90;
    QTest::mouseClick(f.c("colore"), Qt::LeftButton);
    const char* const nomi[] = {"reg_rp", "reg_vp", "reg_bp", "reg_rd", "reg_vd", "reg_bd", "reg_ri", "reg_vi", "reg_bi"};
    for (int i = 0; i < 9; ++i) QCOMPARE(f.c<QSlider>(nomi[i])->value(), 10 * (i + 1));
    QCOMPARE(f.c<tassello_colore>("vis_pari")->colore(), QColor(10, 20, 30));
    QCOMPARE(f.c<tassello_colore>("vis_disp")->colore(), QColor(40, 50, 60));
    QCOMPARE(f.c<tassello_colore>("vis_ins")->colore(), QColor(70, 80, 90));
    QCOMPARE(p.bi, 90);
}

void test_pannelli::colore_multi_dai_campi() {
    finestra_prova f;
    // The scheme has to be chosen before COLORE is pressed, because a new window starts with the
    // scheme that opens the zebra panel.
    QTest::mouseClick(f.c("scegli_mulcos"), Qt::LeftButton);
    // The sliders move before the fields are written. Moving a slider writes its value into the
    // set, so the other order would replace the 20 put into lum below.
    f.c<QSlider>("reg_lum")->setValue(150);
    f.c<QSlider>("reg_sat")->setValue(35);
    insieme_parametri& p = f.p();
    p.vel1 = 1.0 / 3;
    p.vel2 = -0.25;
    p.vel3 = 1e20;
    p.perm = 4;
    p.lum = 20;  // the displays show the sliders, which are not set here
    QTest::mouseClick(f.c("colore"), Qt::LeftButton);
    QVERIFY(f.c("Frame_multi")->isVisible());
    // A blank stands in the place of a plus sign, no zero precedes the point, and a third is cut
    // to fifteen digits. A value as large as 1e20 is written with an exponent.
    QCOMPARE(f.campo("vis_vel1")->text(), QStringLiteral(" .333333333333333"));
    QCOMPARE(f.campo("vis_vel2")->text(), QStringLiteral("-.25"));
    QCOMPARE(f.campo("vis_vel3")->text(), QStringLiteral(" 1E+20"));
    QCOMPARE(p.vel1, 0.333333333333333);  // read back from its own text
    QCOMPARE(p.vel2, -0.25);
    // The label here follows the field and not the slider: perm is 4 and reads 231, while sel_perm
    // still stands at 1.
    QCOMPARE(f.campo("vis_perm")->text(), QStringLiteral("231"));
    QCOMPARE(f.campo("vis_lum")->text(), QStringLiteral(" 150"));
    QCOMPARE(f.campo("vis_sat")->text(), QStringLiteral(" 35"));
    QCOMPARE(p.lum, 20);
    QCOMPARE(f.c<QSlider>("sel_perm")->value(), 1);
    // opened again with the same texts: speed and text still agree
    p.vel1 = 0.33333333333333331;
    QTest::mouseClick(f.c("coord"), Qt::LeftButton);
    QTest::mouseClick(f.c("colore"), Qt::LeftButton);
    QCOMPARE(p.vel1, 0.333333333333333);
}

// The colour rows change one channel of a swatch that starts white for vis_pari and vis_disp and
// black for vis_ins. So reg_vd at 0 leaves 255, 0, 255, which is #ff00ff, and reg_vi at 64 gives
// #004000, 64 being 40 in hexadecimal.
void test_pannelli::cursori_data() {
    QTest::addColumn<QString>("cursore");
    QTest::addColumn<int>("valore");
    QTest::addColumn<QString>("mostrato_in");  // swatch repainted, or the display
    QTest::addColumn<QString>("mostra");    // its colour name, or the display's text
    QTest::newRow("VERDE DISPARI to 0 paints the odd swatch magenta")
        << "reg_vd" << 0 << "vis_disp" << "#ff00ff";
    QTest::newRow("ROSSO PARI to 128") << "reg_rp" << 128 << "vis_pari" << "#80ffff";
    QTest::newRow("BLU PARI to 0") << "reg_bp" << 0 << "vis_pari" << "#ffff00";
    QTest::newRow("ROSSO INSIEME to 255 paints the oval red") << "reg_ri" << 255 << "vis_ins" << "#ff0000";
    QTest::newRow("VERDE INSIEME to 64") << "reg_vi" << 64 << "vis_ins" << "#004000";
    QTest::newRow("BLU INSIEME to 200") << "reg_bi" << 200 << "vis_ins" << "#0000c8";
    QTest::newRow("ROSSO DISPARI to 1") << "reg_rd" << 1 << "vis_disp" << "#01ffff";
    QTest::newRow("VERDE PARI to 254") << "reg_vp" << 254 << "vis_pari" << "#fffeff";
    QTest::newRow("BLU DISPARI to 5") << "reg_bd" << 5 << "vis_disp" << "#ffff05";
    // The labels rise with the position when read as numbers: 123 at 1, 213 at 3, 321 at 6.
    QTest::newRow("PERMUTAZIONI at 6 shows 321") << "sel_perm" << 6 << "vis_perm" << "321";
    QTest::newRow("PERMUTAZIONI at 1 shows 123") << "sel_perm" << 1 << "vis_perm" << "123";
    QTest::newRow("PERMUTAZIONI at 3 shows 213") << "sel_perm" << 3 << "vis_perm" << "213";
    QTest::newRow("SATURAZIONE to 0") << "reg_sat" << 0 << "vis_sat" << " 0";
    QTest::newRow("SATURAZIONE to 200") << "reg_sat" << 200 << "vis_sat" << " 200";
    QTest::newRow("LUMINOSITA' to 55") << "reg_lum" << 55 << "vis_lum" << " 55";
}

void test_pannelli::cursori() {
    QFETCH(QString, cursore);
    QFETCH(int, valore);
    QFETCH(QString, mostrato_in);
    QFETCH(QString, mostra);
    finestra_prova f;
    // from 2 first, so that 1 too is a change
    if (cursore == QLatin1String("sel_perm")) f.c<QSlider>("sel_perm")->setValue(2);
    // A slider emits valueChanged only when its position changes, so a row that asked for the
    // starting value would test nothing.
    f.c<QSlider>(cursore.toLatin1())->setValue(valore);

    insieme_parametri atteso = parametri_predefiniti();
    // The whole set is compared, not just the field, so a slider that also wrote into a
    // neighbour's field would fail here.
    atteso.*campo_del_cursore(cursore) = static_cast<std::int16_t>(valore);
    QCOMPARE(f.p(), atteso);
    // findChild returns null when no line edit has the name. That is how one column can name
    // either a display, compared by its text, or a swatch, compared by its colour.
    if (auto* display = f.w->findChild<QLineEdit*>(mostrato_in))
        QCOMPARE(display->text(), mostra);
    else
        QCOMPARE(f.c<tassello_colore>(mostrato_in.toLatin1())->colore(), QColor(mostra));
    // nothing is drawn until DISEGNA or AGGIORNA
    QCOMPARE(f.bip(), 0);
    QVERIFY(tutta_nera(f.immagine()));
}

// The keys are cast to int because QtTest wants a row's value to have the type of its column; the
// test turns them back into Qt::Key. Steps that would pass an end are cut there: 253 + 5 gives
// 255, and 199 + 5 gives 200.
void test_pannelli::passi_dei_cursori_data() {
    QTest::addColumn<QString>("cursore");
    QTest::addColumn<int>("da");
    QTest::addColumn<int>("tasto");
    QTest::addColumn<int>("a");
    QTest::newRow("a zebra slider's small step is 1") << "reg_rp" << 100 << int(Qt::Key_Right) << 101;
    QTest::newRow("a zebra slider's large step is 5") << "reg_vd" << 100 << int(Qt::Key_PageUp) << 105;
    QTest::newRow("a zebra slider stops at 255") << "reg_bi" << 253 << int(Qt::Key_PageUp) << 255;
    QTest::newRow("a zebra slider stops at 0") << "reg_bp" << 0 << int(Qt::Key_Left) << 0;
    QTest::newRow("the permutation's large step is 1") << "sel_perm" << 2 << int(Qt::Key_PageUp) << 3;
    QTest::newRow("the permutation stops at 6") << "sel_perm" << 6 << int(Qt::Key_Right) << 6;
    QTest::newRow("saturation's large step is 5") << "reg_sat" << 100 << int(Qt::Key_PageDown) << 95;
    QTest::newRow("luminance stops at 200") << "reg_lum" << 199 << int(Qt::Key_PageUp) << 200;
}

void test_pannelli::passi_dei_cursori() {
    QFETCH(QString, cursore);
    QFETCH(int, da);
    QFETCH(int, tasto);
    QFETCH(int, a);
    finestra_prova f;
    auto* s = f.c<QSlider>(cursore.toLatin1());
    s->setValue(da);
    QTest::keyClick(s, Qt::Key(tasto));
    QCOMPARE(s->value(), a);
}

void test_pannelli::cursore_fuori_intervallo_data() {
    QTest::addColumn<QString>("cursore");
    QTest::addColumn<int>("valore");       // in the set, as only a file brings it
    QTest::addColumn<int>("posizione");    // where the slider stands
    QTest::addColumn<QString>("mostrato_in");  // swatch or display
    QTest::addColumn<QString>("mostra");       // its colour name or text
    QTest::addColumn<int>("tasto");        // then pressed on the slider
    QTest::addColumn<int>("dopo");         // the parameter afterwards
    QTest::newRow("ROSSO INSIEME 300 stands at 255; the oval takes 300 as 255; Left writes 254")
        << "reg_ri" << 300 << 255 << "vis_ins" << "#ff0000" << int(Qt::Key_Left) << 254;
    QTest::newRow("BLU INSIEME -4 stands at 0; Right writes 1")
        << "reg_bi" << -4 << 0 << "vis_ins" << "#000000" << int(Qt::Key_Right) << 1;
    // The slider cannot go beyond 255, so showing 300 does not move it and no signal comes.
    // PageDown then steps from the position, not from the field: 255 - 5 = 250.
    QTest::newRow("ROSSO PARI 300 with the slider already at 255 keeps 300; PageDown writes 250")
        << "reg_rp" << 300 << 255 << "vis_pari" << "#ffffff" << int(Qt::Key_PageDown) << 250;
    QTest::newRow("PERMUTAZIONI 9 stands at 6 with no label; Left writes 5")
        << "sel_perm" << 9 << 6 << "vis_perm" << "" << int(Qt::Key_Left) << 5;
    QTest::newRow("LUMINOSITA' 250 stands at 200 and shows 250; PageDown writes 195")
        << "reg_lum" << 250 << 200 << "vis_lum" << " 250" << int(Qt::Key_PageDown) << 195;
    QTest::newRow("SATURAZIONE -1 stands at 0 and shows -1; Right writes 1")
        << "reg_sat" << -1 << 0 << "vis_sat" << "-1" << int(Qt::Key_Right) << 1;
    // The slider already stands at its end, so the key changes nothing, no signal comes and the
    // field keeps its 250. The next row does the same at the lower end.
    QTest::newRow("a key that cannot move LUMINOSITA' past 200 keeps 250")
        << "reg_lum" << 250 << 200 << "vis_lum" << " 250" << int(Qt::Key_PageUp) << 250;
    QTest::newRow("a key that cannot move VERDE DISPARI below 0 keeps -7")
        << "reg_vd" << -7 << 0 << "vis_disp" << "#ff00ff" << int(Qt::Key_Left) << -7;
}

// A parameter outside its slider's range must survive being shown, and survive opening its panel.
// It gives way only when a key really moves the slider.
void test_pannelli::cursore_fuori_intervallo() {
    QFETCH(QString, cursore);
    QFETCH(int, valore);
    QFETCH(int, posizione);
    QFETCH(QString, mostrato_in);
    QFETCH(QString, mostra);
    QFETCH(int, tasto);
    QFETCH(int, dopo);
    finestra_prova f;
    std::int16_t insieme_parametri::*campo = campo_del_cursore(cursore);
    auto* s = f.c<QSlider>(cursore.toLatin1());
    insieme_parametri atteso = parametri_predefiniti();
    atteso.*campo = static_cast<std::int16_t>(valore);
    // Reads the display's text or the swatch's colour as #rrggbb, so both kinds compare as
    // strings. It looks the widget up at each call, as it is used before and after the panel
    // opens.
    const auto mostrato = [&] {
        if (auto* display = f.w->findChild<QLineEdit*>(mostrato_in)) return display->text();
        return f.c<tassello_colore>(mostrato_in.toLatin1())->colore().name();
    };

    f.p() = atteso;
    // Assigning the set does not move the controls; this call does. Moving a slider to its end
    // could write that end back, 255 over 300, which the comparison with atteso below rules out.
    f.w->mostra_parametri();
    QCOMPARE(s->value(), posizione);
    QCOMPARE(f.p(), atteso);  // nothing written back
    QCOMPARE(mostrato(), mostra);
    // opening its panel sets the zebra sliders again and fills the displays
    if (s->parentWidget() == f.c("Frame_zebra")) {
        QTest::mouseClick(f.c("colore"), Qt::LeftButton);
    } else {
        // These sliders sit in the multicolour panel, which COLORE opens only under a multicolour
        // scheme. Choosing it changes modo, so the expected set has to follow.
        QTest::mouseClick(f.c("scegli_mulsin"), Qt::LeftButton);
        atteso.modo = 4;
        QTest::mouseClick(f.c("colore"), Qt::LeftButton);
        atteso.vel1 = f.p().vel1, atteso.vel2 = f.p().vel2, atteso.vel3 = f.p().vel3;  // read back as shown
    }
    QVERIFY(s->isVisible());
    QCOMPARE(s->value(), posizione);
    QCOMPARE(f.p(), atteso);
    QCOMPARE(mostrato(), mostra);

    // the user moves it: from then on the slider's value
    QTest::keyClick(s, Qt::Key(tasto));
    atteso.*campo = static_cast<std::int16_t>(dopo);
    QCOMPARE(f.p(), atteso);
    // When the key cannot move the slider, dopo is still the value outside its range, which no
    // position can equal, so there is nothing to compare.
    if (dopo != valore) QCOMPARE(s->value(), dopo);
}

// valori holds one speed for each key typed, since the field is read after every change. Typing
// 2.5 passes through "2", "2." and "2.5", giving 2, 2 and 2.5; a lone "-" and "-." read as 0.
void test_pannelli::velocita_data() {
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("tasti");
    QTest::addColumn<QList<double>>("valori");
    QTest::newRow("2.5 into VELOCITA' 1") << "vis_vel1" << "2.5" << QList<double>{2, 2, 2.5};
    QTest::newRow("-.7 into VELOCITA' 2") << "vis_vel2" << "-.7" << QList<double>{0, 0, -0.7};
    QTest::newRow("x9 into VELOCITA' 3 reads 0") << "vis_vel3" << "x9" << QList<double>{0, 0};
}

void test_pannelli::velocita() {
    QFETCH(QString, campo);
    QFETCH(QString, tasti);
    QFETCH(QList<double>, valori);
    finestra_prova f;
    QTest::mouseClick(f.c("scegli_mulsin"), Qt::LeftButton);
    QTest::mouseClick(f.c("colore"), Qt::LeftButton);
    QLineEdit* e = f.campo(campo.toLatin1());
    // The last character of the field's name picks the speed, and any ending other than 1 or 2
    // means vel3.
    double insieme_parametri::*vel = campo.endsWith('1')   ? &insieme_parametri::vel1
                                     : campo.endsWith('2') ? &insieme_parametri::vel2
                                                           : &insieme_parametri::vel3;
    // emptied: that speed is 0 at once
    e->clear();
    QCOMPARE(f.p().*vel, 0.0);
    // The index runs over the keys, so a row needs at least as many speeds as characters.
    for (int i = 0; i < tasti.size(); ++i) {
        QTest::keyClick(e, tasti.at(i).toLatin1());
        QCOMPARE(f.p().*vel, valori.at(i));
    }
    QCOMPARE(f.bip(), 0);
}

void test_pannelli::display_bloccati() {
    finestra_prova f;
    QTest::mouseClick(f.c("scegli_mulsin"), Qt::LeftButton);
    QTest::mouseClick(f.c("colore"), Qt::LeftButton);
    // hasFocus is true only in an active window, so the test waits for activation before it sets
    // the focus.
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    // The displays must refuse typing and deleting yet still take the focus, which a disabled
    // widget could not do.
    for (const char* n : {"vis_perm", "vis_sat", "vis_lum", "Text20"}) {
        QLineEdit* e = f.campo(n);
        const QString prima = e->text();
        e->setFocus();
        QVERIFY2(e->hasFocus(), n);
        QTest::keyClicks(e, "99");
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(e->text(), prima);
        // its text can be selected
        e->selectAll();
        QCOMPARE(e->selectedText(), prima);
    }
    // Apart from the scheme chosen above the set must equal the defaults, so neither the refused
    // keys nor the opening of the panel may leave a trace in it.
    QCOMPARE(f.p(), [] {
        insieme_parametri p = parametri_predefiniti();
        p.modo = 4;
        return p;
    }());
}

// Supplies main with a QApplication. The moc file is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(test_pannelli)
#include "test_pannelli.moc"
