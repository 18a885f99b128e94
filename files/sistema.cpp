// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/sistema.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <unistd.h>

#include "files/scrittura.h"

namespace quintavelo {

namespace {

std::function<int(const char*, const QByteArray&)>& guasto() {
    static std::function<int(const char*, const QByteArray&)> g;
    return g;
}

std::mutex& mutex_file() {
    static std::mutex m;
    return m;
}

QByteArray& file_corrente() {
    static QByteArray f;
    return f;
}

// Whether the seam makes this call fail (errno then set).
bool guasta(const char* chiamata) {
    if (!guasto()) return false;
    QByteArray file;
    {
        const std::lock_guard<std::mutex> l(mutex_file());
        file = file_corrente();
    }
    const int e = guasto()(chiamata, file);
    if (e == 0) return false;
    errno = e;
    return true;
}

}  // namespace

void imposta_guasti(std::function<int(const char* chiamata, const QByteArray& file)> g) { guasto() = std::move(g); }

namespace sistema {

void per_file(const QByteArray& nome) {
    const std::lock_guard<std::mutex> l(mutex_file());
    file_corrente() = nome;
}

namespace {

constexpr int fatali[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int massimo_temporanei = 32;

// What the handler may read without a lock: slots written once, each
// published by the release store of n_temporanei that counts it.
struct voce {
    int cartella;
    char nome[NAME_MAX + 1];
};
voce temporanei[massimo_temporanei];
std::atomic<int> n_temporanei{0};

// Who owns the temporary files: the write (until it places them), or a
// handler that is removing them before the process ends.
enum : int { in_scrittura, in_posa, in_rimozione };
std::atomic<int> stato{in_scrittura};
std::atomic<int> preso{0};  // a signal noted while the files were placed
static_assert(std::atomic<int>::is_always_lock_free, "the handler needs lock-free atomics");
struct ::sigaction prima[4];

void prendi(int s) {
    const int errno_prima = errno;
    int k = 0;
    while (fatali[k] != s) ++k;
    int atteso = in_scrittura;
    if (stato.compare_exchange_strong(atteso, in_rimozione)) {
        // only async-signal-safe calls here: unlinkat, sigaction, raise
        const int n = n_temporanei.load(std::memory_order_acquire);
        for (int i = 0; i < n; ++i) ::unlinkat(temporanei[i].cartella, temporanei[i].nome, 0);
        ::sigaction(s, &prima[k], nullptr);
        ::raise(s);  // blocked while this handler runs: delivered, as before, once it returns
    } else {
        int nessuno = 0;
        preso.compare_exchange_strong(nessuno, s);
    }
    errno = errno_prima;
}

}  // namespace

guardia_segnali::guardia_segnali() {
    n_temporanei.store(0);
    preso.store(0);
    stato.store(in_scrittura);
    struct ::sigaction a {};
    a.sa_handler = prendi;
    sigfillset(&a.sa_mask);  // one at a time
    a.sa_flags = SA_RESTART;
    for (int i = 0; i < 4; ++i) {
        ::sigaction(fatali[i], nullptr, &prima[i]);
        if (prima[i].sa_handler != SIG_IGN) ::sigaction(fatali[i], &a, nullptr);  // an ignored signal stays ignored
    }
}

guardia_segnali::~guardia_segnali() {
    // a handler still to come only notes its signal
    int atteso = in_scrittura;
    stato.compare_exchange_strong(atteso, in_posa);
    for (int i = 0; i < 4; ++i)
        if (prima[i].sa_handler != SIG_IGN) ::sigaction(fatali[i], &prima[i], nullptr);
    n_temporanei.store(0);
    if (const int s = preso.exchange(0)) ::raise(s);
}

void guardia_segnali::registra(int cartella, const QByteArray& nome) {
    const int n = n_temporanei.load(std::memory_order_relaxed);
    // not registered: removed by a later save instead (see pulisci_vecchi)
    if (n == massimo_temporanei || nome.size() > NAME_MAX) return;
    temporanei[n].cartella = cartella;
    std::memcpy(temporanei[n].nome, nome.constData(), static_cast<std::size_t>(nome.size()) + 1);
    n_temporanei.store(n + 1, std::memory_order_release);  // only now may the handler look at it
}

bool guardia_segnali::posa() {
    int atteso = in_scrittura;
    return stato.compare_exchange_strong(atteso, in_posa);
}

namespace {

template <class F>
int senza_interruzioni(F chiamata) {
    int r;
    do r = chiamata();
    while (r < 0 && errno == EINTR);
    return r;
}

}  // namespace

int s_open(const char* p, int flag, mode_t modo) { return s_openat(AT_FDCWD, p, flag, modo); }
int s_openat(int cartella, const char* nome, int flag, mode_t modo) {
    if (guasta((flag & O_TMPFILE) == O_TMPFILE ? "openat(O_TMPFILE)" : "openat")) return -1;
    return senza_interruzioni([&] { return ::openat(cartella, nome, flag, modo); });
}
ssize_t s_read(int fd, void* buf, std::size_t n) { return guasta("read") ? -1 : ::read(fd, buf, n); }
ssize_t s_write(int fd, const void* buf, std::size_t n) { return guasta("write") ? -1 : ::write(fd, buf, n); }
ssize_t s_pwrite(int fd, const void* buf, std::size_t n, off_t offset) {
    return guasta("pwrite") ? -1 : ::pwrite(fd, buf, n, offset);
}
int s_fstat(int fd, struct stat* st) { return guasta("fstat") ? -1 : ::fstat(fd, st); }
int s_stat(const char* p, struct stat* st) { return guasta("stat") ? -1 : ::stat(p, st); }
int s_fstatat(int cartella, const char* nome, struct stat* st) {
    return guasta("fstatat") ? -1 : ::fstatat(cartella, nome, st, AT_SYMLINK_NOFOLLOW);
}
ssize_t s_readlinkat(int cartella, const char* nome, char* buf, std::size_t n) {
    return guasta("readlinkat") ? -1 : ::readlinkat(cartella, nome, buf, n);
}
int s_fchmod(int fd, mode_t modo) { return guasta("fchmod") ? -1 : ::fchmod(fd, modo); }
int s_fchown(int fd, uid_t uid, gid_t gid) { return guasta("fchown") ? -1 : ::fchown(fd, uid, gid); }
int s_fdatasync(int fd) { return guasta("fdatasync") ? -1 : ::fdatasync(fd); }
int s_fsync(int fd) { return guasta("fsync") ? -1 : ::fsync(fd); }
int s_close(int fd) {
    if (guasta("close")) {
        ::close(fd);  // a failed close still frees the descriptor
        return -1;
    }
    return ::close(fd);
}
int s_linkat_fd(int fd, int cartella, const char* nome) {
    if (guasta("linkat")) return -1;
    char proc[40];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, proc, cartella, nome, AT_SYMLINK_FOLLOW);
}
int s_linkat(int da_cartella, const char* da, int a_cartella, const char* a) {
    return guasta("linkat") ? -1 : ::linkat(da_cartella, da, a_cartella, a, 0);
}
int s_renameat2(int da_cartella, const char* da, int a_cartella, const char* a, unsigned flag) {
    const char* nome = flag == RENAME_EXCHANGE ? "renameat2(RENAME_EXCHANGE)"
                       : flag == RENAME_NOREPLACE ? "renameat2(RENAME_NOREPLACE)"
                                                  : "renameat2";
    return guasta(nome) ? -1 : ::renameat2(da_cartella, da, a_cartella, a, flag);
}
int s_renameat(int da_cartella, const char* da, int a_cartella, const char* a) {
    return guasta("renameat") ? -1 : ::renameat(da_cartella, da, a_cartella, a);
}
int s_unlinkat(int cartella, const char* nome) { return guasta("unlinkat") ? -1 : ::unlinkat(cartella, nome, 0); }

}  // namespace sistema
}  // namespace quintavelo
