// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system calls of the file paths, each asking the test seam first (see
// imposta_guasti), and the messages for their errors.

#include <QByteArray>
#include <QString>
#include <csignal>
#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

namespace quintavelo {

// The problem an errno stands for, in the program's words.
QString motivo_errno(int e, bool lettura);

namespace sistema {

// While it lives, a signal that would end the process (Ctrl-C, SIGTERM,
// SIGHUP, SIGQUIT) first removes the temporary files registered with it and
// then takes its course, even while a FIFO's open waits for a reader. Once
// the files start taking their places (posa), such a signal is only noted
// and raised again at the end, when every file is in place or put back.
// The handler may run on any thread: the hand-over between it and posa is
// one atomic claim, and whoever loses it does nothing. The handler's list
// is one for the process: one write at a time (scrivi_insieme sees to it).
class guardia_segnali {
public:
    guardia_segnali();
    ~guardia_segnali();
    guardia_segnali(const guardia_segnali&) = delete;
    guardia_segnali& operator=(const guardia_segnali&) = delete;
    // A temporary file (a name in the folder open as cartella) to remove if
    // the process is ended meanwhile; named before it is created, so none is
    // ever missed. The descriptor must stay open while the guard lives.
    void registra(int cartella, const QByteArray& nome);
    // Claims the placing of the files. false: a signal's handler has claimed
    // the temporary files first, and the process is being ended by it.
    bool posa();
};

// The file the calls that follow are for, as the seam is told it (the
// target's name as given, or a folder's). Kept until the next call.
void per_file(const QByteArray& nome);

int s_open(const char* percorso, int flag, mode_t modo);
int s_openat(int cartella, const char* nome, int flag, mode_t modo);
ssize_t s_read(int fd, void* buf, std::size_t n);
ssize_t s_write(int fd, const void* buf, std::size_t n);
ssize_t s_pwrite(int fd, const void* buf, std::size_t n, off_t offset);
int s_fstat(int fd, struct stat* st);
int s_stat(const char* percorso, struct stat* st);
int s_fstatat(int cartella, const char* nome, struct stat* st);  // never follows a link
ssize_t s_readlinkat(int cartella, const char* nome, char* buf, std::size_t n);
int s_fchmod(int fd, mode_t modo);
int s_fchown(int fd, uid_t uid, gid_t gid);
int s_fdatasync(int fd);
int s_fsync(int fd);
int s_close(int fd);
// The unnamed file open as fd given the name nome in the folder.
int s_linkat_fd(int fd, int cartella, const char* nome);
int s_linkat(int da_cartella, const char* da, int a_cartella, const char* a);
int s_renameat2(int da_cartella, const char* da, int a_cartella, const char* a, unsigned flag);
int s_renameat(int da_cartella, const char* da, int a_cartella, const char* a);
int s_unlinkat(int cartella, const char* nome);

}  // namespace sistema
}  // namespace quintavelo
