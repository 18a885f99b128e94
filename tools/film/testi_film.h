// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The zoom movies' texts, written in English as testi_film::tr("...") and
// translated with Qt's tools (see tools/README.md, "Texts and translations").

#include <QCoreApplication>

namespace quintavelo {

struct testi_film {
    Q_DECLARE_TR_FUNCTIONS(film)
};

}  // namespace quintavelo
