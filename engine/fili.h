// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program's helper threads share when they start: their signals
// and their name.

#include <thread>

#ifdef __linux__
#include <pthread.h>
#include <signal.h>
#endif

namespace quintavelo {

// While it lives, threads started from this one begin with every signal
// blocked: a signal sent to the process never reaches one of these helpers
// (threads started elsewhere, Qt's among them, may still take it).
class segnali_bloccati {
public:
    segnali_bloccati() {
#ifdef __linux__
        sigset_t tutti;
        sigfillset(&tutti);
        pthread_sigmask(SIG_SETMASK, &tutti, &prima_);
#endif
    }
    ~segnali_bloccati() {
#ifdef __linux__
        pthread_sigmask(SIG_SETMASK, &prima_, nullptr);
#endif
    }
    segnali_bloccati(const segnali_bloccati&) = delete;
    segnali_bloccati& operator=(const segnali_bloccati&) = delete;

private:
#ifdef __linux__
    sigset_t prima_;
#endif
};

// Names t (at most 15 characters), so that a list of threads tells them apart.
inline void nomina_filo([[maybe_unused]] std::thread& t, [[maybe_unused]] const char* nome) {
#ifdef __linux__
    pthread_setname_np(t.native_handle(), nome);
#endif
}

}  // namespace quintavelo
