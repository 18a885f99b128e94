// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pseudo-terminal of the test's own: a program's standard error goes to its
// far side (lato), and the test reads what a terminal would show.

#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace quintavelo::prova {

class terminale {
public:
    terminale() {
        principale_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (principale_ < 0 || grantpt(principale_) != 0 || unlockpt(principale_) != 0) return;
        if (const char* nome = ptsname(principale_)) lato_ = QString::fromLocal8Bit(nome);
        fcntl(principale_, F_SETFL, fcntl(principale_, F_GETFL) | O_NONBLOCK);
    }
    ~terminale() {
        if (principale_ >= 0) close(principale_);
    }
    terminale(const terminale&) = delete;
    terminale& operator=(const terminale&) = delete;

    bool valido() const { return !lato_.isEmpty(); }
    const QString& lato() const { return lato_; }
    // Everything written so far.
    QByteArray leggi() {
        QByteArray t;
        char buf[4096];
        for (ssize_t n; (n = read(principale_, buf, sizeof buf)) > 0;) t.append(buf, n);
        return t;
    }

private:
    int principale_ = -1;
    QString lato_;
};

}  // namespace quintavelo::prova
