// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Outcome of a file operation, file names as bytes, and the one write path
// that every file the program writes goes through.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace quintavelo {

// ok, or one line in the program's style naming the file and the problem.
// avviso: the work is done, but there is something the user should know.
struct esito {
    bool ok = true;
    QString errore;
    QString avviso;
    // the failure was a closed output: its reader went away (EPIPE)
    bool uscita_chiusa = false;
    explicit operator bool() const { return ok; }
};

inline esito fallito(QString errore) { return {false, std::move(errore), {}}; }

// A file's name as the system has it: its bytes, never decoded, so every
// name that can be saved can be loaded back, valid UTF-8 or not.
class percorso_file {
public:
    percorso_file() = default;
    percorso_file(const QString& nome);  // through QFile::encodeName
    percorso_file(const char* byte) : byte_(byte) {}
    static percorso_file da_byte(QByteArray byte) {
        percorso_file p;
        p.byte_ = std::move(byte);
        return p;
    }
    const QByteArray& byte() const { return byte_; }
    bool vuoto() const { return byte_.isEmpty(); }
    // As the user would read it in a message: on one line, control
    // characters and bytes that are not UTF-8 escaped ("\n", "\x1b").
    QString mostrato() const;
    friend bool operator==(const percorso_file&, const percorso_file&) = default;

private:
    QByteArray byte_;
};

// Where a streamed output's content goes: an open file, empty, at offset 0.
struct destinazione {
    int fd = -1;
    // A regular file (the temporary): pwrite at any offset, from several
    // threads at once. Otherwise (a FIFO, a terminal, standard output):
    // sequential writes only.
    bool a_offset = false;
    // A failure errno cannot name (an encoder's), in the program's words:
    // shown in place of the errno's reason. Set it from one thread.
    QString motivo;
};

// Writes an output's whole content into d: 0, or the errno of the failure.
// It runs inside the write, so a failure leaves every old file as it was;
// it must not write files through scrivi_insieme itself (one at a time).
using produttore = std::function<int(destinazione& d)>;

// Bytes from outside (a name, an argument) as a message may show them: see
// percorso_file::mostrato.
QString mostrabile(const QByteArray& byte);

// One file to write: its whole content, or the function that writes it.
struct uscita_file {
    percorso_file percorso;
    QByteArray dati;
    produttore produci = {};  // when set, it writes the content and dati is not used
};

// All n bytes at the descriptor's position (or at offset), short writes and
// EINTR taken care of: 0 or an errno. Through the test seam, for producers.
int scrivi_tutto(int fd, const char* dati, std::size_t n);
int scrivi_a(int fd, const char* dati, std::size_t n, long long offset);

struct regole_scrittura {
    // A target that exists and is not a regular file (a FIFO, a terminal, a
    // device) is written in place; otherwise it is refused.
    bool speciali_in_posto = false;
    // "-" is standard output.
    bool trattino_uscita = false;
};

// Writes every file, all or nothing: regular files first, in the order
// given, each whole into an unnamed (or hidden) temporary file beside it,
// synced and closed; then the special targets (see regole_scrittura) in
// place, in the order given; then the files take their places, and only
// once all stand do the old ones go. After a failure every old file stands
// as it was, after success every file is new, and no temporary file is
// left behind; stale ones of earlier saves of the same names that were
// killed are removed. A symbolic link is written through and stays a link
// (in a sticky folder open to everyone, only a link of the folder's owner
// or of the user is followed); a replaced file keeps its permission bits,
// but not its set-id bits if its owner or group changes. Two entries naming
// the same file are refused before anything is written. One write at a
// time in the process: a second caller waits.
esito scrivi_insieme(const std::vector<uscita_file>& file, regole_scrittura regole = {});
// The checks scrivi_insieme makes before it writes anything, on their own:
// for a command that wants to refuse its outputs before long work.
esito controlla_uscite(const std::vector<percorso_file>& percorsi, regole_scrittura regole = {});
esito scrivi_file(const percorso_file& percorso, const QByteArray& dati, regole_scrittura regole = {});

// Whether two names reach the same file (through links, "..", hard links),
// also when that file does not exist yet.
bool stesso_file(const percorso_file& a, const percorso_file& b);

// Test seam: asked before each system call of the write path with the
// call's name ("openat", "openat(O_TMPFILE)", "write", "fdatasync", "close",
// "linkat", "renameat2(RENAME_EXCHANGE)", "unlinkat", ...) and the file it
// is for (the name as given, or the folder's name for calls on a folder);
// a non-zero answer makes that call fail with that errno. Empty: no faults.
void imposta_guasti(std::function<int(const char* chiamata, const QByteArray& file)> guasto);
// The same for a seam that asks only the call's name.
template <class F>
    requires(std::is_invocable_r_v<int, F, const char*> && !std::is_invocable_v<F, const char*, const QByteArray&>)
void imposta_guasti(F guasto) {
    imposta_guasti([g = std::move(guasto)](const char* chiamata, const QByteArray&) { return g(chiamata); });
}

}  // namespace quintavelo
