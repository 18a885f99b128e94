// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/sistema.h"

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

#include "files/scrittura.h"

namespace quintavelo {

namespace {

std::function<int(const char*)>& guasto() {
    static std::function<int(const char*)> g;
    return g;
}

// Whether the seam makes this call fail (errno then set).
bool guasta(const char* chiamata) {
    if (!guasto()) return false;
    const int e = guasto()(chiamata);
    if (e == 0) return false;
    errno = e;
    return true;
}

}  // namespace

void imposta_guasti(std::function<int(const char*)> g) { guasto() = std::move(g); }

namespace sistema {

namespace {

constexpr int fatali[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int massimo_temporanei = 32;
// Plain storage the handler can read without taking a lock or allocating.
char temporanei[massimo_temporanei][PATH_MAX];
volatile std::sig_atomic_t n_temporanei = 0;
volatile std::sig_atomic_t in_posa = 0;
volatile std::sig_atomic_t preso = 0;
struct ::sigaction prima[4];

void prendi(int s) {
    int k = 0;
    while (fatali[k] != s) ++k;
    if (in_posa) {
        preso = s;
        return;
    }
    // only async-signal-safe calls here: unlink, sigaction, raise
    for (int i = 0; i < n_temporanei; ++i) ::unlink(temporanei[i]);
    ::sigaction(s, &prima[k], nullptr);
    ::raise(s);  // blocked while this handler runs: delivered, as before, once it returns
}

}  // namespace

guardia_segnali::guardia_segnali() {
    n_temporanei = 0;
    in_posa = 0;
    preso = 0;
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
    for (int i = 0; i < 4; ++i) ::sigaction(fatali[i], &prima[i], nullptr);
    n_temporanei = 0;
    in_posa = 0;
    if (const int s = preso) {
        preso = 0;
        ::raise(s);
    }
}

void guardia_segnali::registra(const QByteArray& temporaneo) {
    const int n = n_temporanei;
    if (n == massimo_temporanei || temporaneo.size() >= PATH_MAX) return;
    std::memcpy(temporanei[n], temporaneo.constData(), static_cast<std::size_t>(temporaneo.size()) + 1);
    n_temporanei = n + 1;  // only now may the handler look at it
}

void guardia_segnali::ritira() {
    if (n_temporanei > 0) n_temporanei = n_temporanei - 1;
}

void guardia_segnali::posa() { in_posa = 1; }

int s_open(const char* p, int flag, mode_t modo) {
    if (guasta("open")) return -1;
    int fd;
    do fd = ::open(p, flag, modo);
    while (fd < 0 && errno == EINTR);
    return fd;
}
ssize_t s_read(int fd, void* buf, std::size_t n) { return guasta("read") ? -1 : ::read(fd, buf, n); }
ssize_t s_write(int fd, const void* buf, std::size_t n) { return guasta("write") ? -1 : ::write(fd, buf, n); }
ssize_t s_pwrite(int fd, const void* buf, std::size_t n, off_t offset) {
    return guasta("pwrite") ? -1 : ::pwrite(fd, buf, n, offset);
}
int s_fstat(int fd, struct stat* st) { return guasta("fstat") ? -1 : ::fstat(fd, st); }
int s_stat(const char* p, struct stat* st) { return guasta("stat") ? -1 : ::stat(p, st); }
int s_lstat(const char* p, struct stat* st) { return guasta("lstat") ? -1 : ::lstat(p, st); }
ssize_t s_readlink(const char* p, char* buf, std::size_t n) { return guasta("readlink") ? -1 : ::readlink(p, buf, n); }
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
int s_renameat2(const char* da, const char* a, unsigned flag) {
    return guasta("renameat2") ? -1 : ::renameat2(AT_FDCWD, da, AT_FDCWD, a, flag);
}
int s_rename(const char* da, const char* a) { return guasta("rename") ? -1 : ::rename(da, a); }
int s_unlink(const char* p) { return guasta("unlink") ? -1 : ::unlink(p); }

}  // namespace sistema
}  // namespace quintavelo
