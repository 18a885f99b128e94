# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder gives
# quintavelo_VERSION_ARCH.deb with everything `cmake --install` puts in place
# under /usr. Included from the top level, after every install rule.
set(CPACK_PACKAGE_NAME quintavelo)
set(CPACK_PACKAGE_VENDOR "QUINTAVELO")
set(CPACK_PACKAGE_CONTACT "${QUINTAVELO_MANUTENTORE_PACCHETTO}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "explorer of the escape-time picture of z <- z^2 + c")
# lines under 80 columns, as terminals show them
set(CPACK_PACKAGE_DESCRIPTION
    "QUINTAVELO shows a region of the complex plane at a chosen centre and\n\
magnification, every pixel coloured by the escape time of z <- z^2 + c.\n\
Steer with the mouse, choose among five colouring schemes, keep views as\n\
small parameter files, which the file manager opens and shows as thumbnails.\n\
quintavelo-render draws a saved view at any size from the command line,\n\
without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps; what it cannot see are the plug-ins
# the window needs to open on a display and the fonts it falls back to.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
# the condensed face the window prefers, and Qt's Italian texts for its dialogs
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-extra, qt6-translations-l10n")
# more picture formats for quintavelo-render --picture (TIFF, WebP, ...)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-image-formats-plugins")
set(CPACK_STRIP_FILES ON)
include(CPack)
