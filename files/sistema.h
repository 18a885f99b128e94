// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system calls of the file paths, each asking the test seam first (see
// imposta_guasti), and the messages for their errors.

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
// The handler's list is one for the process: one write at a time, as the
// program's commands are.
class guardia_segnali {
public:
    guardia_segnali();
    ~guardia_segnali();
    guardia_segnali(const guardia_segnali&) = delete;
    guardia_segnali& operator=(const guardia_segnali&) = delete;
    // A temporary file to remove if the process is ended meanwhile; named
    // before it is created, so none is ever missed.
    void registra(const QByteArray& temporaneo);
    // The last name registered turned out to be someone else's file.
    void ritira();
    void posa();
};

int s_open(const char* percorso, int flag, mode_t modo);
ssize_t s_read(int fd, void* buf, std::size_t n);
ssize_t s_write(int fd, const void* buf, std::size_t n);
ssize_t s_pwrite(int fd, const void* buf, std::size_t n, off_t offset);
int s_fstat(int fd, struct stat* st);
int s_stat(const char* percorso, struct stat* st);
int s_lstat(const char* percorso, struct stat* st);
ssize_t s_readlink(const char* percorso, char* buf, std::size_t n);
int s_fchmod(int fd, mode_t modo);
int s_fchown(int fd, uid_t uid, gid_t gid);
int s_fdatasync(int fd);
int s_fsync(int fd);
int s_close(int fd);
int s_renameat2(const char* da, const char* a, unsigned flag);
int s_rename(const char* da, const char* a);
int s_unlink(const char* percorso);

}  // namespace sistema
}  // namespace quintavelo
