// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The consumer at the far end of a FIFO, as a shell's would be: it opens the
// FIFO for reading, which waits for a writer, and reads until the writer closes.

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace quintavelo::prova {

class lettore_fifo {
public:
    explicit lettore_fifo(QByteArray percorso) : percorso_(std::move(percorso)), filo_([this] { leggi(); }) {}
    ~lettore_fifo() { finisci(); }

    // Everything read, once the writer has closed the FIFO. A writer that
    // never came is stood in for, so the reader is never left waiting.
    const QByteArray& finisci() {
        if (!filo_.joinable()) return letto_;
        // until the reader has the FIFO open, a writer cannot open it
        while (!finito_) {
            if (const int fd = ::open(percorso_.constData(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                ::close(fd);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        filo_.join();
        return letto_;
    }

private:
    void leggi() {
        const int fd = ::open(percorso_.constData(), O_RDONLY);
        if (fd < 0) {
            finito_ = true;
            return;
        }
        char buf[65536];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) letto_.append(buf, n);
        ::close(fd);
        finito_ = true;
    }

    QByteArray percorso_;
    QByteArray letto_;
    std::atomic<bool> finito_{false};
    std::thread filo_;  // last: starts once the members above stand
};

}  // namespace quintavelo::prova
