// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's texts (usage, help, errors, progress), written in English
// as testi_render::tr("...") and translated with Qt's tools: see
// tools/README.md, "Texts and translations".

#include <QCoreApplication>

namespace quintavelo {

struct testi_render {
    Q_DECLARE_TR_FUNCTIONS(quintavelo_render)
};

}  // namespace quintavelo
