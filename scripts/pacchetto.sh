#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from an existing build folder (default build/),
# checks it with lintian (any error or warning fails), installs it with apt,
# renders a small view with the installed program in a scratch folder, asks
# xdg-mime what a .qvl file is and what opens it, and removes the package
# again, checking that every one of its files is gone and the file type with
# them. A quintavelo package installed before is purged first. Needs root (or
# sudo); CI runs it after the test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
cartella_build=$(realpath "${1:-build}")
[ -f "$cartella_build/CPackConfig.cmake" ] || { echo "pacchetto.sh: no configured build in $cartella_build" >&2; exit 1; }

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
apt_get() { $sudo apt-get -y -q -o Acquire::Retries=3 "$@"; }

# lintian, and xdg-mime with the tool it asks about file types (mimetype,
# which reads the shared MIME database; without it xdg-mime asks file(1),
# which knows nothing of installed types)
servono=()
for p in lintian xdg-utils libfile-mimeinfo-perl desktop-file-utils shared-mime-info; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || servono+=("$p")
done
if [ ${#servono[@]} -gt 0 ]; then
  apt_get install --no-install-recommends "${servono[@]}" || { apt_get update && apt_get install --no-install-recommends "${servono[@]}"; }
fi

lavoro=$(mktemp -d)
chmod 755 "$lavoro"  # apt reads the package as its own user
installato=0
pulisci() {
  [ "$installato" -eq 0 ] || apt_get purge quintavelo >/dev/null || true
  rm -rf "$lavoro"
}
trap pulisci EXIT

echo "== package: build"
(cd "$cartella_build" && cpack -G DEB -B "$lavoro/pacchetto") >"$lavoro/cpack.log" 2>&1 || { cat "$lavoro/cpack.log"; exit 1; }
deb=$(find "$lavoro/pacchetto" -maxdepth 1 -name 'quintavelo_*.deb' -print -quit)
[ -n "$deb" ] || { cat "$lavoro/cpack.log"; echo "pacchetto.sh: cpack made no quintavelo_*.deb" >&2; exit 1; }
dpkg-deb --field "$deb" Package Version Depends
contenuto=$(dpkg-deb --contents "$deb")
for f in usr/bin/quintavelo usr/bin/quintavelo-render usr/share/applications/org.quintavelo.quintavelo.desktop \
         usr/share/metainfo/org.quintavelo.quintavelo.metainfo.xml usr/share/mime/packages/org.quintavelo.quintavelo.xml \
         usr/share/thumbnailers/org.quintavelo.quintavelo.thumbnailer usr/share/quintavelo/translations/quintavelo_it.qm \
         usr/share/man/man1/quintavelo.1.gz usr/share/man/man1/quintavelo-render.1.gz \
         usr/share/doc/quintavelo/copyright usr/share/doc/quintavelo/changelog.gz; do
  grep -q " \./$f\$" <<<"$contenuto" || { echo "pacchetto.sh: $f missing from $(basename "$deb")" >&2; exit 1; }
done
dpkg-deb --field "$deb" Depends | grep -q libqt6gui6 || { echo "pacchetto.sh: no library dependencies" >&2; exit 1; }

echo "== package: lintian"
# tags it overrides are listed in the README, each with its reason
silenzioso=1
lintian --fail-on error,warning "$deb" >"$lavoro/lintian.log" 2>&1 || silenzioso=0
if [ "$silenzioso" -eq 0 ] || grep -qE '^[EW]: ' "$lavoro/lintian.log"; then
  cat "$lavoro/lintian.log" >&2
  echo "pacchetto.sh: lintian is not silent on $(basename "$deb")" >&2; exit 1
fi

echo "== package: install"
# a copy left by an earlier run would hide what this package installs
if dpkg-query -W -f='${Status}' quintavelo 2>/dev/null | grep -q 'install ok installed'; then apt_get purge quintavelo; fi
installato=1
apt_get install "$deb" || { apt_get update && apt_get install "$deb"; }
file_pacchetto=$(dpkg-query -L quintavelo)

echo "== package: run"
mkdir "$lavoro/prova"
(cd "$lavoro/prova" && /usr/bin/quintavelo-render --size 8x8 --save prova.qvl --picture prova.png)
# an 8 x 8 picture at 24 bits a pixel: 54 bytes of header and 8 rows of 24 bytes
[ -s "$lavoro/prova/prova.qvl" ] && [ "$(stat -c %s "$lavoro/prova/prova.bmp")" -eq 246 ] \
  && file "$lavoro/prova/prova.png" | grep -q 'PNG image data, 8 x 8' \
  || { echo "pacchetto.sh: the installed renderer wrote no 8 x 8 pictures" >&2; ls -l "$lavoro/prova" >&2; exit 1; }
versione=$(/usr/bin/quintavelo-render --version)
[ "$versione" = "quintavelo-render $(dpkg-deb --field "$deb" Version)" ] \
  || { echo "pacchetto.sh: the installed renderer says \"$versione\"" >&2; exit 1; }

echo "== package: file type"
# as a user with nothing of their own yet: a scratch home and data folder
casa="$lavoro/casa"
mkdir -p "$casa/.local/share" "$casa/.config"
chiedi() {
  env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
    HOME="$casa" XDG_DATA_HOME="$casa/.local/share" XDG_CONFIG_HOME="$casa/.config" xdg-mime query "$@"
}
tipo=$(chiedi filetype "$lavoro/prova/prova.qvl")
[ "$tipo" = application/x-quintavelo ] || { echo "pacchetto.sh: xdg-mime says a .qvl file is \"$tipo\"" >&2; exit 1; }
predefinito=$(chiedi default application/x-quintavelo)
[ "$predefinito" = org.quintavelo.quintavelo.desktop ] \
  || { echo "pacchetto.sh: xdg-mime says \"$predefinito\" opens a .qvl file" >&2; exit 1; }

# the thumbnailer's command as a file manager runs it, 128 pixels asked for
comando=$(sed -n 's/^Exec=//p' /usr/share/thumbnailers/org.quintavelo.quintavelo.thumbnailer)
comando=${comando//%i/$lavoro/prova/prova.qvl}
comando=${comando//%o/$lavoro/prova/miniatura.png}
comando=${comando//%s/128}
(cd "$lavoro" && $comando) && file "$lavoro/prova/miniatura.png" | grep -q 'PNG image data, 128 x 107' \
  || { echo "pacchetto.sh: the thumbnailer made no 128-pixel PNG: $comando" >&2; exit 1; }
# the installed renderer finds its translation
italiano=$(LC_ALL=it_IT.UTF-8 LANGUAGE= /usr/bin/quintavelo-render --size 1x1 2>&1 || true)
case $italiano in "DIMENSIONE NON VALIDA"*) ;; *) echo "pacchetto.sh: the installed renderer says \"$italiano\" in Italian" >&2; exit 1 ;; esac

echo "== package: remove"
apt_get remove quintavelo
installato=0
if dpkg-query -W -f='${Status}' quintavelo 2>/dev/null | grep -q 'install ok installed'; then
  echo "pacchetto.sh: quintavelo still installed" >&2; exit 1
fi
rimasti=0
while IFS= read -r f; do
  if [ -f "$f" ] || [ -L "$f" ]; then echo "pacchetto.sh: left behind: $f" >&2; rimasti=1; fi
done <<<"$file_pacchetto"
[ "$rimasti" -eq 0 ] || exit 1
tipo=$(chiedi filetype "$lavoro/prova/prova.qvl")
[ "$tipo" != application/x-quintavelo ] || { echo "pacchetto.sh: the file type outlived the package" >&2; exit 1; }
echo "== package: built, installed, ran and removed $(basename "$deb")"
