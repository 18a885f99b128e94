// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a long render has come, on a terminal.

#include <chrono>

namespace quintavelo {

// On a terminal, work that has run for more than a second shows, a few
// times a second, how far it has come and how long it still needs, on one
// line that is wiped when the work ends; short work and work whose standard
// error is not a terminal show nothing.
class avanzamento_render {
public:
    // What the work counts: the rows of a render, or the frames of a journey.
    enum class unita { righe, fotogrammi };
    explicit avanzamento_render(unita u = unita::righe);
    ~avanzamento_render() { cancella(); }
    avanzamento_render(const avanzamento_render&) = delete;
    avanzamento_render& operator=(const avanzamento_render&) = delete;

    // fatte of the work's totali rows (or frames) are done.
    void mostra(long long fatte, long long totali);
    // Wipes the line, before anything else goes to standard error.
    void cancella();
    // New work starts: its time is measured from now.
    void ricomincia();

private:
    unita unita_;
    bool terminale_;
    std::chrono::milliseconds attesa_;
    std::chrono::steady_clock::time_point inizio_, ultima_;
    int larghezza_ = 0;  // of the line shown, 0 while none is
};

}  // namespace quintavelo
