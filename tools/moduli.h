// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's modules: the parts that need large libraries of their own
// (Qt's image writers, FFmpeg's codecs), loaded only by a run that asks for
// them, so that every other run starts without mapping those libraries.

#include <QByteArray>

namespace quintavelo {

// The handle of the module nome (kept open for the process), looked for
// beside the program (the build) and in <libdir>/quintavelo/moduli beside
// its bin folder (an install); null with the loader's reason in motivo.
void* apri_modulo(const char* nome, QByteArray& motivo);

}  // namespace quintavelo
