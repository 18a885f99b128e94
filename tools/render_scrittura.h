// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The renderer's last phase: every file written as one set.

#include <vector>

#include "files/scrittura.h"

namespace quintavelo {

// FIFOs, terminals and devices are written in place; "-" is standard output.
inline constexpr regole_scrittura regole_uscite{.speciali_in_posto = true, .trattino_uscita = true};

// Writes the files all or nothing (after a failure every old file stands as
// it was); the exit status, 0 or 1, with any warning and error reported.
int scrivi_uscite(const std::vector<uscita_file>& file);

// After a write that failed because its reader went away (| head): ends
// the program as the standard tools end, by SIGPIPE, with no message; the
// write path has put every file back already. Otherwise returns.
void fine_se_uscita_chiusa(const esito& e);

}  // namespace quintavelo
