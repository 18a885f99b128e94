// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What FFmpeg's own tools read in a movie: ffprobe's view of its first video
// stream, every frame decoded and counted.

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace quintavelo::prova {

inline bool con_ffmpeg() {
    return !QStandardPaths::findExecutable("ffprobe").isEmpty() && !QStandardPaths::findExecutable("ffmpeg").isEmpty();
}

// codec_name, width, height, pix_fmt, nb_read_frames, r_frame_rate.
inline QMap<QString, QString> sonda(const QString& file) {
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                        "stream=codec_name,width,height,pix_fmt,nb_read_frames,r_frame_rate", "-of", "default=nw=1",
                        file});
    p.waitForFinished(120000);
    QMap<QString, QString> v;
    for (const QByteArray& riga : p.readAllStandardOutput().split('\n'))
        if (const qsizetype u = riga.indexOf('='); u > 0) v[QString(riga.left(u))] = QString(riga.mid(u + 1)).trimmed();
    return v;
}

}  // namespace quintavelo::prova
