// SPDX-License-Identifier: GPL-3.0-or-later
// Number text: the written form, the reading, the round trip, and "." as the
// decimal point under any locale.

#include <QLocale>
#include <QTest>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "files/numeri.h"

using namespace quintavelo;

namespace {

// The double nearest to x rounded to 15 significant digits, worked out on
// its own: to_chars rounds, from_chars reads back. Where the rounding passes
// the largest double, the text keeps the digit below: 1.79769313486231E+308.
double arrotondato_15(double x) {
    char buf[40];
    const auto fine = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14).ptr;
    double y = 0;
    if (std::from_chars(buf, fine, y).ec == std::errc::result_out_of_range) y = std::copysign(1.79769313486231e308, x);
    return y;
}

// What a strict reader makes of a text: false when it lies beyond the
// double range (from_chars refuses it rather than give an infinity).
bool finito_per_lettore_rigoroso(const std::string& t) {
    const char* inizio = t.data() + (t[0] == ' ');
    double y = 0;
    const auto r = std::from_chars(inizio, t.data() + t.size(), y);
    return r.ec == std::errc{} && std::isfinite(y);
}

bool forma_valida(const std::string& t) {
    if (t.empty() || (t[0] != ' ' && t[0] != '-')) return false;
    for (std::size_t i = 1; i < t.size(); ++i)
        if (!std::strchr("0123456789.E+-", t[i])) return false;
    return t.size() <= 22;
}

}  // namespace

class test_numeri : public QObject {
    Q_OBJECT
private slots:
    void testo_di_double_data();
    void testo_di_double();
    void testo_di_interi();
    void valore_di_testo_data();
    void valore_di_testo();
    void andata_e_ritorno_data();
    void andata_e_ritorno();
    void andata_e_ritorno_a_tappeto();
    void punto_con_locale_a_virgola();
};

void test_numeri::testo_di_double_data() {
    QTest::addColumn<double>("valore");
    QTest::addColumn<QString>("testo");
    auto riga = [](const char* testo, double v) { QTest::addRow("%s -> '%s'", qPrintable(QString::number(v, 'g', 17)), testo) << v << QString(testo); };
    riga(" 1", 1);
    riga("-.5", -0.5);
    riga(" 0", 0);
    riga(" .5", 0.5);
    riga(" 4.3", 4.3);
    riga(" 3", 3);
    riga("-1.45", -1.45);
    riga(" 100000", 100000);
    riga(" .3", 0.1 + 0.2);
    riga(" .666666666666667", 2.0 / 3.0);
    riga("-.743643887037151", -0.743643887037151);
    riga(" 1E+20", 1e20);
    riga(" 1E-20", 1e-20);
    riga(" 1E+100", 1e100);
    riga("-2.5E-07", -2.5e-7);
    // switch to exponent form: plain from 1E-4 up to below 1E15
    riga(" .0001", 1e-4);
    riga(" .000123456789012346", 1.234567890123456e-4);
    riga(" 9.99999999999999E-05", 9.99999999999999e-5);
    riga(" .0001", 9.9999999999999995e-5);  // rounds up onto the boundary
    riga(" 999999999999999", 999999999999999.0);
    riga(" 1E+15", 1e15);
    riga(" 1E+15", 9.999999999999995e14);  // rounds up to a power of ten
    riga("-1E+15", -999999999999999.5);
    riga(" 123456789012345", 123456789012345.0);
    // exact ties go to the even digit
    riga(" 100000000000000", 100000000000000.5);
    riga(" 100000000000002", 100000000000001.5);
    riga(" 1E+15", 1000000000000005.0);
    riga(" 1.00000000000002E+15", 1000000000000015.0);
    riga(" 1.00000000000002E+15", 1000000000000025.0);
    // the ends of the double range
    // the largest double would round past itself: the last digit goes toward zero
    riga(" 1.79769313486231E+308", DBL_MAX);
    riga("-1.79769313486231E+308", -DBL_MAX);
    riga(" 1.79769313486231E+308", 1.7976931348623150e308);
    riga(" 1.79769313486231E+308", 1.79769313486231e308);
    riga(" 1.7976931348623E+308", 1.7976931348623e308);
    riga(" 9.99999999999999E+307", 9.99999999999999e307);  // one exponent lower nothing changes
    riga(" 2.2250738585072E-308", DBL_MIN);
    riga(" 4.94065645841247E-324", std::numeric_limits<double>::denorm_min());
    riga("-4.94065645841247E-324", -std::numeric_limits<double>::denorm_min());
    // values no text field can hold come out finite
    riga(" 0", -0.0);
    riga(" 1.79769313486231E+308", std::numeric_limits<double>::infinity());
    riga("-1.79769313486231E+308", -std::numeric_limits<double>::infinity());
    riga(" 0", std::numeric_limits<double>::quiet_NaN());
}

void test_numeri::testo_di_double() {
    QFETCH(double, valore);
    QFETCH(QString, testo);
    QCOMPARE(QString::fromStdString(num_testo(valore)), testo);
}

void test_numeri::testo_di_interi() {
    QCOMPARE(num_testo(std::int16_t{100}), " 100");
    QCOMPARE(num_testo(std::int16_t{255}), " 255");
    QCOMPARE(num_testo(std::int16_t{0}), " 0");
    QCOMPARE(num_testo(std::int16_t{-7}), "-7");
    QCOMPARE(num_testo(std::int16_t{-32768}), "-32768");
    QCOMPARE(num_testo(std::int16_t{32767}), " 32767");
    QCOMPARE(num_testo(std::int32_t{200}), " 200");
    QCOMPARE(num_testo(std::int32_t{-2147483647 - 1}), "-2147483648");
    QCOMPARE(num_testo(std::int32_t{2147483647}), " 2147483647");
}

void test_numeri::valore_di_testo_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<double>("valore");
    auto riga = [](const char* testo, double v) { QTest::addRow("'%s' -> %s", testo, qPrintable(QString::number(v, 'g', 17))) << QString(testo) << v; };
    riga("", 0);
    riga("   ", 0);
    riga("abc", 0);
    riga("-", 0);
    riga(".", 0);
    riga("-0", 0);
    riga("-0.", 0);
    riga("-0.5", -0.5);
    riga(" .5", 0.5);
    riga("-.5", -0.5);
    riga("5.", 5);
    riga("12abc", 12);
    riga("3.5x", 3.5);
    riga("1,5", 1);
    riga("1.5.2", 1.5);
    riga(" 1E+20", 1e20);
    riga("2e3", 2000);
    riga("+3", 3);
    riga("+-3", 0);
    riga("1E", 1);
    riga("1e+", 1);
    riga("1E+2x", 100);
    riga(".5E-1", 0.05);
    riga("00012.500", 12.5);
    riga(" -.743643887037151", -0.743643887037151);
    riga("0.1000000000000000055511151231257827021181583404541015625", 0.1);
    riga("4.94065645841247E-324", std::numeric_limits<double>::denorm_min());
    riga("2.4703282292062328E-324", std::numeric_limits<double>::denorm_min());
    // other programs may write a text just past the largest double
    riga("1.79769313486232E+308", DBL_MAX);
    riga("1.79769313486231E+308", 1.79769313486231e308);  // 29 steps below the largest
    // beyond the double range: the largest finite double with its sign, or 0
    riga("1E999", DBL_MAX);
    riga("-1E999", -DBL_MAX);
    riga("1E99999999999999999999999", DBL_MAX);
    riga("1E-999", 0);
    riga("-2E-324", 0);
    riga("0E999999", 0);
}

void test_numeri::valore_di_testo() {
    QFETCH(QString, testo);
    QFETCH(double, valore);
    const double v = val_testo(testo.toStdString());
    // exactly: QCOMPARE would compare doubles only to 12 digits
    QVERIFY2(v == valore, qPrintable(QString::number(v, 'g', 17)));
    QVERIFY(!std::signbit(v) || valore != 0);  // a zero is +0
}

void test_numeri::andata_e_ritorno_data() {
    QTest::addColumn<double>("valore");
    for (double v : {1.0, -0.5, 4.3, 0.1 + 0.2, 2.0 / 3.0, -0.743643887037151, 1e20, 1e-20, 0.1, 1e15, 9.999999999999995e14,
                     1e-4, 9.9999999999999995e-5, DBL_MAX, -DBL_MAX, DBL_MIN, std::numeric_limits<double>::denorm_min(),
                     1.7976931348623150e308, 123456789.123456789})
        QTest::addRow("%s", qPrintable(QString::number(v, 'g', 17))) << v;
}

void test_numeri::andata_e_ritorno() {
    QFETCH(double, valore);
    const std::string t = num_testo(valore);
    const double letto = val_testo(t);
    QVERIFY2(letto == arrotondato_15(valore), qPrintable(QString::number(letto, 'g', 17)));
    QCOMPARE(num_testo(letto), t);
}

// Powers of ten and of two with their neighbours, subnormals and random bit
// patterns: the text is well formed, reads back as the 15-digit rounding and
// writes again as the same text.
void test_numeri::andata_e_ritorno_a_tappeto() {
    std::vector<double> valori;
    auto con_vicini = [&](double v) {
        if (!std::isfinite(v)) return;
        double a = v, b = v;
        for (int k = 0; k < 3; ++k) {
            a = std::nextafter(a, 0.0);
            b = std::nextafter(b, DBL_MAX);
            valori.insert(valori.end(), {a, b});
        }
        valori.push_back(v);
    };
    for (int e = -325; e <= 309; ++e) {
        con_vicini(std::pow(10.0, e));
        con_vicini(5 * std::pow(10.0, e - 16));  // a 5 in the 16th digit
        con_vicini(9.999999999999995 * std::pow(10.0, e));
    }
    for (int e = -1074; e <= 1023; ++e) con_vicini(std::ldexp(1.0, e));
    con_vicini(DBL_MAX);
    std::mt19937_64 gen(20240611);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = gen();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) valori.push_back(v);
    }
    for (int i = 0; i < 2000; ++i) valori.push_back(std::ldexp(static_cast<double>(gen() >> 12), -1074));  // subnormals

    for (double v : valori) {
        for (double x : {v, -v}) {
            const std::string t = num_testo(x);
            if (!forma_valida(t) || !finito_per_lettore_rigoroso(t))
                QFAIL(qPrintable(QString("bad text '%1' for %2").arg(t.c_str()).arg(x, 0, 'g', 17)));
            const double letto = val_testo(t);
            if (letto != arrotondato_15(x) || num_testo(letto) != t)
                QFAIL(qPrintable(QString("'%1' for %2 reads %3").arg(t.c_str()).arg(x, 0, 'g', 17).arg(letto, 0, 'g', 17)));
        }
    }
}

void test_numeri::punto_con_locale_a_virgola() {
    const QLocale prima;
    if (!std::setlocale(LC_ALL, "it_IT.UTF-8")) QSKIP("locale it_IT.UTF-8 not installed");
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QCOMPARE(*std::localeconv()->decimal_point, ',');

    QCOMPARE(num_testo(-1.45), "-1.45");
    QCOMPARE(num_testo(0.5), " .5");
    QCOMPARE(num_testo(1e20), " 1E+20");
    QCOMPARE(num_testo(std::int16_t{1000}), " 1000");
    QCOMPARE(num_testo(std::int32_t{-20000}), "-20000");
    QCOMPARE(val_testo("-1.45"), -1.45);
    QCOMPARE(val_testo(" .5"), 0.5);
    QCOMPARE(val_testo("1,5"), 1.0);
    QCOMPARE(val_testo(num_testo(2.0 / 3.0)), 0.666666666666667);

    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(prima);
}

QTEST_GUILESS_MAIN(test_numeri)
#include "test_numeri.moc"
