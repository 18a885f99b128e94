#include "files/sistema.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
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
volatile std::sig_atomic_t preso = 0;
int attivi = 0;  // nested writes share one set of handlers

void prendi(int s) { preso = s; }

}  // namespace

segnali_rimandati::segnali_rimandati() {
    if (attivi++ > 0) return;
    preso = 0;
    struct ::sigaction a {};
    a.sa_handler = prendi;
    sigemptyset(&a.sa_mask);
    a.sa_flags = 0;  // no SA_RESTART: a blocked open or write returns with EINTR
    for (int i = 0; i < 4; ++i) {
        ::sigaction(fatali[i], nullptr, &prima_[i]);
        if (prima_[i].sa_handler != SIG_IGN) ::sigaction(fatali[i], &a, nullptr);  // an ignored signal stays ignored
    }
}

segnali_rimandati::~segnali_rimandati() {
    if (--attivi > 0) return;
    for (int i = 0; i < 4; ++i) ::sigaction(fatali[i], &prima_[i], nullptr);
    if (const int s = preso) {
        preso = 0;
        ::raise(s);
    }
}

bool segnali_rimandati::arrivato() { return preso != 0; }

int s_open(const char* p, int flag, mode_t modo) {
    if (guasta("open")) return -1;
    int fd;
    do fd = ::open(p, flag, modo);
    while (fd < 0 && errno == EINTR && !segnali_rimandati::arrivato());
    return fd;
}
ssize_t s_read(int fd, void* buf, std::size_t n) { return guasta("read") ? -1 : ::read(fd, buf, n); }
ssize_t s_write(int fd, const void* buf, std::size_t n) { return guasta("write") ? -1 : ::write(fd, buf, n); }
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
